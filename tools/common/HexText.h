#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// Payloads of the companion tools are written as hexadecimal text: two digits per byte, no blanks,
// no "$". Pure functions, callable from any thread.

// The bytes of AText, two digits per byte in either letter case; nullopt when the length is odd or
// any character is not a hexadecimal digit. Empty text is an empty payload.
std::optional<QByteArray> HexTextToBytes(const QString& AText);

// Two upper-case digits per byte, in payload order ("0AFF" for 0x0A 0xFF); empty for no bytes.
QString BytesToHexText(const QByteArray& ABytes);

// A destination or bind address with its port, as given on a command line.
struct TEndpoint {
  QString Host;
  quint16 Port = 0;
};

// Reads "HOST:PORT" or "[IPV6]:PORT"; when ADefaultHost is not empty, a bare "PORT" is accepted too.
// The port must be 1 to 65535. nullopt for anything else.
std::optional<TEndpoint> ParseEndpoint(const QString& AText, const QString& ADefaultHost = {});
