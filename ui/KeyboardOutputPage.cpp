/*
 * Builds the keyboard output page: a memo of keyboard driver activity whose reset callback resets
 * the keyboard driver link, and a button that opens the keystroke editor. The editor starts from
 * the last text and delays kept in the settings, and its test callback sends text through the
 * engine.
 */
#include "ui/KeyboardOutputPage.h"

#include "app/Engine.h"
#include "ui/DriverParts.h"
#include "ui/PanelParts.h"
#include "ui/ScriptDialogs.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

TKeyboardOutputPage::TKeyboardOutputPage(TEngine& AEngine, QWidget* AParent) : QWidget(AParent), FEngine(AEngine) {
  memKeyboard = new TDriverLogMemo(this, QStringLiteral("memKeyboard"), [this] { FEngine.DriverLinks().ResetKeyboard(); });
  btnKeystrokeEditor = new QPushButton(QStringLiteral("Keystroke Editor..."), this);
  btnKeystrokeEditor->setObjectName(QStringLiteral("btnKeystrokeEditor"));
  connect(btnKeystrokeEditor, &QPushButton::clicked, this, &TKeyboardOutputPage::OpenKeystrokeEditor);

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(btnKeystrokeEditor);
  buttons->addStretch();
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->addLayout(buttons);
  layout->addWidget(NewGroup(this, QStringLiteral("Activity"), memKeyboard), 1);
}

void TKeyboardOutputPage::OpenKeystrokeEditor() {
  bwkTSettings& s = FEngine.Settings();
  // "Test" types into the profile's target, as a script line would.
  TfrmKeyboardDriverText dialog(window(), s.RecentKeyboardTesterText, s.RecentKeyboardTestDownDelay,
                                s.RecentKeyboardTestInterkeyDelay, [this](const QString& AText, int ADown, int AInterkey) {
                                  FEngine.SendKeyboardText(AText, ADown, AInterkey);
                                });
  if (dialog.exec() != QDialog::Accepted) return;
  // The settings are written only when the editor is accepted; cancelling keeps the earlier values
  // even after tests were typed.
  s.RecentKeyboardTesterText = dialog.Text();
  s.RecentKeyboardTestDownDelay = dialog.DownDelay();
  s.RecentKeyboardTestInterkeyDelay = dialog.InterkeyDelay();
}
