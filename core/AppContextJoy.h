#pragma once

#include <QString>

// Name and build of the running program.
class bwkTAppContextJoy {
public:
  // Context 1000 is this program; any other number leaves the names empty.
  explicit bwkTAppContextJoy(int AContextID);

  int Context() const { return FContext; }
  QString ShortName() const { return FShortName; }
  // major.minor.release.build, from the project version.
  QString Build() const { return FBuild; }
  QString FullName() const { return FFullName; }
  QString Email() const { return FEmail; }
  QString Website() const { return FWebsite; }
  // Help's web pages.
  QString ForumsUrl() const { return FForumsUrl; }
  QString KnowledgeBaseUrl() const { return FKnowledgeBaseUrl; }
  // The main window's caption: ShortName, a blank and Build.
  QString Caption() const { return FShortName + QLatin1Char(' ') + FBuild; }

  static constexpr int StickweaveContext = 1000;

private:
  int FContext;
  QString FShortName, FBuild, FFullName, FEmail, FWebsite, FForumsUrl, FKnowledgeBaseUrl;
};
