#pragma once

#include <QDialog>
#include <QStringList>

#include <functional>

class QCheckBox;
class QFileSystemModel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTimer;
class QTreeView;
struct bwkTSettings;
class TProfileOperations;

// "Editing Profile Target for: <name>": the visible windows' titles (listed
// one second after opening) and the activation delay.
class TfrmProfileTarget final : public QDialog {
  Q_OBJECT
public:
  TfrmProfileTarget(QWidget* AParent, const QString& AProfileName, const QString& ATargetApp, int ATargetDelay,
                    QStringList AWindowTitles);
  // The chosen title: the selected one, or the old target when none is selected.
  QString TargetApp() const;
  int TargetDelay() const;
  QListWidget* lbWindows;
  QSpinBox* seDelay;
  QTimer* tmrFill;

private:
  QString FOldTarget;
};

// The folder box: a folder tree with "New Folder...".
class bwkTDialogInputPath {
public:
  // ATexts[0] is the caption, the rest the explanation. True with AFolder
  // set (trimmed) on "Ok".
  static bool Show(QWidget* AOwner, const QStringList& ATexts, QString& AFolder);
};

class TfrmBWKInputBoxPath final : public QDialog {
  Q_OBJECT
public:
  TfrmBWKInputBoxPath(QWidget* AParent, const QStringList& ATexts, const QString& AFolder);
  QString Folder() const;
  // Creates AName (and missing parents) inside the selected folder; false when invalid or failed.
  bool CreateFolder(const QString& AName);
  QTreeView* tvFolders;
  QFileSystemModel* FModel;
};

// "Import Legacy *.skw Profiles".
class TfrmImportLegacy final : public QDialog {
  Q_OBJECT
public:
  TfrmImportLegacy(QWidget* AParent, TProfileOperations& AProfiles, const QString& AStartFolder);
  QLineEdit* edtFolder;
  QPlainTextEdit* memLog;
  QPushButton* btnImport;

protected:
  void keyPressEvent(QKeyEvent* AEvent) override;
};

// "Profiles Backup".
class TfrmProfilesBackup final : public QDialog {
  Q_OBJECT
public:
  TfrmProfilesBackup(QWidget* AParent, bwkTSettings& ASettings, std::function<void()> ABackupNow);
  QCheckBox* cbBackupProfiles;
  QCheckBox* cbBackupLogs;
  QLineEdit* edtFolder;
};

// "Select Profile": OK only while the selection differs from the preselected one.
class TfrmSelectProfile final : public QDialog {
  Q_OBJECT
public:
  TfrmSelectProfile(QWidget* AParent, const QStringList& AProfiles, const QString& APreselect);
  QString Selected() const;
  QListWidget* lbProfiles;
  QPushButton* btnOk;

private:
  QString FPreselected;
};
