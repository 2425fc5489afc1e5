// Reads arbitrary bytes as a profile file. Whatever reads without an error
// must survive a save: the written text reads back to the same content.

#include "core/ProfileFile.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* AData, std::size_t ASize) {
  const QByteArray input = QByteArray::fromRawData(reinterpret_cast<const char*>(AData), static_cast<qsizetype>(ASize));
  TSKWProfile first(QStringLiteral("Fuzz"), false);
  if (!ReadProfileJson(input, first).Ok()) return 0;

  const QByteArray written = WriteProfileJson(first);
  TSKWProfile second(QStringLiteral("Fuzz"), false);
  const TResult<bool> reread = ReadProfileJson(written, second);
  if (!reread.Ok()) {
    std::fprintf(stderr, "the written profile does not read back: %s\n%s\n", qPrintable(reread.Error().Message),
                 written.constData());
    std::abort();
  }
  if (!second.SameContent(first)) {
    std::fprintf(stderr, "the written profile reads back different:\n%s\n--- re-written:\n%s\n", written.constData(),
                 WriteProfileJson(second).constData());
    std::abort();
  }
  return 0;
}
