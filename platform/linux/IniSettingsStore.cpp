/*
 * Keeps one settings file as an in-memory map of names to values. Open turns the key into a file
 * path and loads the file through QSettings' INI reader into FValues; a file that is unparseable
 * or too large is instead renamed aside, and the store starts empty. The Read methods look values
 * up in that map, and the Write methods change it only while a path is set. Flush writes the whole
 * map out as IniText and replaces the file through WriteFileReplacing. The escaping helpers below
 * write text that QSettings reads back as the same keys and values.
 */
#include "platform/linux/IniSettingsStore.h"

#include "platform/SafeWrite.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

namespace {

// ASCII hex digits only; used to tell whether a character after a "\x" escape would be taken into
// it.
bool IsHexDigit(QChar AChar) {
  return (AChar >= QLatin1Char('0') && AChar <= QLatin1Char('9')) || (AChar >= QLatin1Char('a') && AChar <= QLatin1Char('f')) ||
         (AChar >= QLatin1Char('A') && AChar <= QLatin1Char('F'));
}

// A key as Qt's reader expects it: letters, digits, "_-." as they are, "/" as
// "\", every other character as %XX or %UXXXX.
QByteArray EscapedKey(const QString& AKey) {
  QByteArray out;
  for (const QChar c : AKey) {
    const char16_t u = c.unicode();
    // QSettings reads "\" in a key as its group separator "/", so "a b/c" is written as "a%20b\c".
    if (u == u'/') {
      out += '\\';
    } else if ((u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') || u == u'_' ||
               u == u'-' || u == u'.') {
      out += static_cast<char>(u);
    } else if (u <= 0xFF) {
      // Latin-1 characters get two digits, e.g. a space gives "%20".
      out += '%' + QByteArray::number(u, 16).rightJustified(2, '0').toUpper();
    } else {
      // Others get four digits, e.g. U+20AC gives "%U20AC".
      out += "%U" + QByteArray::number(u, 16).rightJustified(4, '0').toUpper();
    }
  }
  return out;
}

// A string value, always quoted so that commas, semicolons and blanks at
// either end stay part of it; UTF-8 like the rest of the file. Qt's reader
// takes every hex digit after "\x", so a hex digit right after such an
// escape is escaped too. A leading "@" would mark a typed value: it is doubled.
QByteArray QuotedString(const QString& AValue) {
  QString out(QLatin1Char('"'));
  // E.g. "@x" is written as "@@x" inside the quotes.
  if (AValue.startsWith(QLatin1Char('@'))) out += QLatin1Char('@');
  bool afterHexEscape = false;
  for (const QChar c : AValue) {
    const char16_t u = c.unicode();
    // Decided before afterHexEscape is reset. E.g. U+0001 followed by "a" is written "\x1\x61";
    // left unescaped, the "a" would make the reader see "\x1a".
    const bool escapeAsHex = u < 0x20 || u == 0x7F || (afterHexEscape && IsHexDigit(c));
    afterHexEscape = false;
    if (u == u'"') {
      out += QStringLiteral("\\\"");
    } else if (u == u'\\') {
      out += QStringLiteral("\\\\");
    } else if (u == u'\n') {
      out += QStringLiteral("\\n");
    } else if (u == u'\r') {
      out += QStringLiteral("\\r");
    } else if (u == u'\t') {
      out += QStringLiteral("\\t");
    } else if (escapeAsHex) {
      // Lowercase hex with no padding, e.g. U+007F gives "\x7f".
      out += QStringLiteral("\\x") + QString::number(u, 16);
      afterHexEscape = true;
    } else {
      out += c;
    }
  }
  out += QLatin1Char('"');
  return out.toUtf8();
}

QByteArray ValueText(const QVariant& AValue) {
  switch (AValue.typeId()) {
    // Written bare; the reader returns it as a string, which ReadInteger accepts.
    case QMetaType::Int: return QByteArray::number(AValue.toInt());
    case QMetaType::QStringList: {
      // A list read from the file goes back as the list it was.
      QByteArrayList items;
      // Each item is quoted and the items are joined by commas, so QSettings reads them back as a
      // list.
      for (const QString& item : AValue.toStringList()) items << QuotedString(item);
      return items.join(", ");
    }
    // Any other type is written as its string form, quoted.
    default: return QuotedString(AValue.toString());
  }
}

}  // namespace

TIniSettingsStore::TIniSettingsStore(QString AFolder) : FFolder(std::move(AFolder)) {}
TIniSettingsStore::~TIniSettingsStore() = default;

// Only the part after the last backslash names the file; "/" in that part becomes "_", so the file
// always stays directly in AFolder.
QString TIniSettingsStore::FileFor(const QString& AFolder, const QString& AKey) {
  // "\Software\Stickweave 5.5.0.1" -> "Stickweave 5.5.0.1.conf"
  QString name = AKey.section(QLatin1Char('\\'), -1);
  name.replace(QLatin1Char('/'), QLatin1Char('_'));
  return AFolder + QLatin1Char('/') + name + QStringLiteral(".conf");
}

QByteArray TIniSettingsStore::IniText(const QMap<QString, QVariant>& AValues) {
  // Every key goes under [General], which QSettings reads back as keys with no group.
  QByteArray text("[General]\n");
  for (auto it = AValues.cbegin(); it != AValues.cend(); ++it) text += EscapedKey(it.key()) + '=' + ValueText(it.value()) + '\n';
  return text;
}

bool TIniSettingsStore::SetAside(const QString& APath, const QString& AReason) {
  // On failure FPath stays empty, so no later Flush can write over the unreadable file. On success
  // FValues is empty, and the next Flush writes a fresh file at the old path.
  const QString aside = SetAsideName(APath, QDateTime::currentDateTime());
  if (!QFile::rename(APath, aside)) {
    FProblem = QStringLiteral("read(%1): %2 and it could not be set aside").arg(APath, AReason);
    return false;
  }
  FProblem = QStringLiteral("read(%1): %2; it was kept as %3").arg(APath, AReason, aside);
  FPath = APath;
  return true;
}

bool TIniSettingsStore::Open(const QString& AKey) {
  // Reset first, so a failed Open leaves no path: writes are dropped and Flush returns false.
  FProblem.clear();
  FPath.clear();
  FValues.clear();
  const QString path = FileFor(FFolder, AKey);
  const QFileInfo info(path);
  // Taken before mkpath. A missing file means there is nothing to read yet.
  FIsNew = !info.exists();
  // This also succeeds when the folder already exists.
  if (!QDir().mkpath(FFolder)) {
    FProblem = QStringLiteral("mkdir(%1): cannot create the settings folder").arg(FFolder);
    return false;
  }
  // The new file is only created by Flush.
  if (FIsNew) {
    FPath = path;
    return true;
  }
  // E.g. a folder at this path is refused without being renamed.
  if (!info.isFile()) {
    FProblem = QStringLiteral("open(%1): not a regular file").arg(path);
    return false;
  }
  if (info.size() > MaxFileSize) return SetAside(path, QStringLiteral("the file is larger than %1 bytes").arg(MaxFileSize));
  // Opening the file once first puts the system's reason into the message, which QSettings' status
  // enum cannot give.
  QFile probe(path);
  if (!probe.open(QIODevice::ReadOnly)) {
    FProblem = QStringLiteral("open(%1): %2").arg(path, probe.errorString());
    return false;
  }
  probe.close();
  const QSettings settings(path, QSettings::IniFormat);
  // A parse error is set aside, while any other error leaves the file untouched.
  if (settings.status() == QSettings::FormatError) return SetAside(path, QStringLiteral("the file is corrupt"));
  if (settings.status() != QSettings::NoError) {
    FProblem = QStringLiteral("read(%1): access error").arg(path);
    return false;
  }
  // Values are kept as QSettings parsed them: a QString for a plain value, a QStringList for an
  // unquoted list.
  for (const QString& key : settings.allKeys()) FValues.insert(key, settings.value(key));
  FPath = path;
  return true;
}

std::optional<bool> TIniSettingsStore::ReadBool(const QString& AName) const {
  const std::optional<int> value = ReadInteger(AName);
  if (!value) return std::nullopt;
  // Any nonzero integer reads as true; text such as "yes" gives nullopt.
  return *value != 0;
}

std::optional<int> TIniSettingsStore::ReadInteger(const QString& AName) const {
  const auto it = FValues.constFind(AName);
  if (it == FValues.cend()) return std::nullopt;
  // Int comes from WriteInteger and QString from the file; a list gives nullopt.
  if (it->typeId() != QMetaType::QString && it->typeId() != QMetaType::Int) return std::nullopt;
  bool ok = false;
  // Trimmed first, so " 12 " gives 12, while "1.5" fails and gives nullopt.
  const int result = it->toString().trimmed().toInt(&ok);
  if (!ok) return std::nullopt;
  return result;
}

std::optional<QString> TIniSettingsStore::ReadString(const QString& AName) const {
  const auto it = FValues.constFind(AName);
  if (it == FValues.cend()) return std::nullopt;
  // An unquoted value with commas reads as a list; join it back.
  if (it->typeId() == QMetaType::QStringList) return it->toStringList().join(QStringLiteral(", "));
  if (it->typeId() != QMetaType::QString) return std::nullopt;
  return it->toString();
}

void TIniSettingsStore::WriteBool(const QString& AName, bool AValue) { WriteInteger(AName, AValue ? 1 : 0); }

void TIniSettingsStore::WriteInteger(const QString& AName, int AValue) {
  // Ignored while no path is set, e.g. after an Open that failed.
  if (!FPath.isEmpty()) FValues.insert(AName, AValue);
}

void TIniSettingsStore::WriteString(const QString& AName, const QString& AValue) {
  if (!FPath.isEmpty()) FValues.insert(AName, AValue);
}

bool TIniSettingsStore::Flush() {
  // Returns false here without setting FProblem.
  if (FPath.isEmpty()) return false;
  const TResult<void> written = WriteFileReplacing(FPath, IniText(FValues));
  // FValues is kept, so a later Flush writes it again.
  if (!written) FProblem = written.Error().Message;
  return written.Ok();
}
