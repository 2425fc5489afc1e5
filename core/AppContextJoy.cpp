/*
 * Fills the names, build text and help addresses only for context StickweaveContext; for any other
 * ID they all stay empty.
 */
#include "core/AppContextJoy.h"

bwkTAppContextJoy::bwkTAppContextJoy(int AContextID) : FContext(AContextID) {
  if (AContextID != StickweaveContext) return;
  FShortName = QStringLiteral("Stickweave");
  FBuild = QStringLiteral(STICKWEAVE_VERSION);
  FFullName = FShortName + QLatin1Char(' ') + FBuild;
  FEmail = QStringLiteral("support@stickweave.org");
  FWebsite = QStringLiteral("https://stickweave.org");
  // Both help pages are derived from FWebsite, so they follow any change to it.
  FForumsUrl = FWebsite + QStringLiteral("/forums");
  FKnowledgeBaseUrl = FWebsite + QStringLiteral("/kb");
}
