// Saves profiles in a loop until killed: the crash-safety test kills it at
// random moments and then loads every profile it left.
#include "core/SKWProfile.h"

#include <QCoreApplication>
#include <QStringList>

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments();
  if (args.size() < 2) return 2;
  const QString folder = args[1];
  for (int round = 0;; ++round) {
    for (int p = 0; p < 3; ++p) {
      TSKWProfile profile(QStringLiteral("P%1").arg(p), true);
      profile.FullPath = folder + QStringLiteral("/P%1.skwjson").arg(p);
      profile.TargetApp = QStringLiteral("round %1").arg(round);
      // Large enough that a save takes a while, so kills land inside saves.
      for (int m = 0; m < 200; ++m) {
        const int index = profile.AddMacro(QStringLiteral("Macro %1").arg(m), true);
        for (int l = 0; l < 5; ++l)
          profile.AddScriptItem(index, -1, QStringLiteral("PAUSE") + QChar(1) + QString::number(round + l), true);
      }
      if (!profile.Save().Ok()) return 1;
    }
  }
}
