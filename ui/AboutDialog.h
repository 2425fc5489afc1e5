#pragma once

#include <QDialog>

class bwkTAppContextJoy;
class QLabel;

// Help > "About...": the program's icon, name and build, the support e-mail
// and web addresses as links, the Qt version it runs on and its licence.
class TfrmAbout final : public QDialog {
  Q_OBJECT
public:
  TfrmAbout(QWidget* AParent, const bwkTAppContextJoy& AContext);

  QLabel* imgIcon = nullptr;
  QLabel* lblName = nullptr;
  QLabel* lblBuild = nullptr;
  QLabel* lblEmail = nullptr;
  QLabel* lblWebsite = nullptr;
  QLabel* lblQt = nullptr;
  QLabel* lblLicence = nullptr;
};
