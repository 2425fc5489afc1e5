// Imports arbitrary text as a legacy profile file. An import either fails
// with a message or gives a profile that saves and reads back the same; the
// trigger texts of whatever was imported are built too.

#include "core/LegacyImport.h"
#include "core/ProfileFile.h"
#include "core/TriggerText.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* AData, std::size_t ASize) {
  static const QDateTime Now(QDate(2026, 3, 14), QTime(9, 30, 5, 123), Qt::UTC);
  const QString text = QString::fromUtf8(reinterpret_cast<const char*>(AData), static_cast<qsizetype>(ASize));
  auto imported = ImportLegacyProfile(text, Now);
  if (!imported.Ok()) {
    if (imported.Error().Message.isEmpty()) std::abort();
    return 0;
  }
  TSKWProfile& profile = *imported.Value();

  const QByteArray written = WriteProfileJson(profile);
  TSKWProfile back(profile.Name, false);
  const TResult<bool> reread = ReadProfileJson(written, back);
  if (!reread.Ok() || !back.SameContent(profile)) {
    std::fprintf(stderr, "the imported profile does not read back the same: %s\n%s\n",
                 reread.Ok() ? "content differs" : qPrintable(reread.Error().Message), written.constData());
    std::abort();
  }

  profile.PopulateTriggerSummary();
  const QStringList lines = TriggerSummaryExportLines(profile.TriggerSummary);
  if (lines.size() != profile.TriggerSummary.Count()) std::abort();
  for (const QString& line : lines)
    if (!line.contains(QLatin1Char(','))) std::abort();
  return 0;
}
