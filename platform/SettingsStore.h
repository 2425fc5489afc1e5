#pragma once

#include <QString>

#include <optional>

// Persistent key/value store of the application settings, one per build
// (the key "\Software\Stickweave <build>"). Main thread only.
class ISettingsStore {
public:
  virtual ~ISettingsStore() = default;

  // Opens (creating when missing) the store named AKey. False when it can be
  // neither opened nor created; then nothing is read or written.
  virtual bool Open(const QString& AKey) = 0;
  // Why the last Open failed or why the stored data was unreadable and set
  // aside; empty when all went well.
  virtual QString Problem() const = 0;
  // True when the last Open found no stored settings at all: a first start.
  // False when they exist, even when they could not be read.
  virtual bool IsNew() const = 0;

  // A value that is absent, or present with the wrong type, reads as nullopt.
  virtual std::optional<bool> ReadBool(const QString& AName) const = 0;
  virtual std::optional<int> ReadInteger(const QString& AName) const = 0;
  virtual std::optional<QString> ReadString(const QString& AName) const = 0;

  virtual void WriteBool(const QString& AName, bool AValue) = 0;
  virtual void WriteInteger(const QString& AName, int AValue) = 0;
  virtual void WriteString(const QString& AName, const QString& AValue) = 0;
  // Writes everything to permanent storage; false with Problem() on failure.
  virtual bool Flush() = 0;
};
