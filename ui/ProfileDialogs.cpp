/*
 * Builds five modal profile dialogs from Qt widgets: a target picker listing window titles, a
 * folder chooser that can create folders, a legacy import panel that logs its progress, backup
 * settings, and a profile selector. Each constructor creates its widgets, lays them out and wires
 * the buttons to accept or reject. The caller runs exec and then reads the result through the
 * getters. The import and backup dialogs reuse the folder chooser through
 * bwkTDialogInputPath::Show, which hands back a folder only on Ok. The backup dialog writes
 * straight into the caller's bwkTSettings, so those settings must outlive it.
 */
#include "ui/ProfileDialogs.h"

#include "app/ProfileOperations.h"
#include "core/Settings.h"
#include "ui/DialogParts.h"
#include "ui/InputStringDialog.h"
#include "ui/SimpleMessage.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileSystemModel>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

// ---------------------------------------------------------------- target

TfrmProfileTarget::TfrmProfileTarget(QWidget* AParent, const QString& AProfileName, const QString& ATargetApp,
                                     int ATargetDelay, QStringList AWindowTitles)
    : QDialog(AParent), FOldTarget(ATargetApp) {
  setObjectName(QStringLiteral("frmProfileTarget"));
  setWindowTitle(QStringLiteral("Editing Profile Target for: ") + AProfileName);
  lbWindows = new QListWidget(this);
  lbWindows->setObjectName(QStringLiteral("lbWindows"));
  seDelay = new QSpinBox(this);
  seDelay->setObjectName(QStringLiteral("seDelay"));
  // QSpinBox clamps setValue to this range, so a stored delay above 60000 opens as 60000 and
  // TargetDelay returns it that way.
  seDelay->setRange(0, 60000);
  seDelay->setValue(ATargetDelay);
  auto* ok = new QPushButton(QStringLiteral("Ok"), this);
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(QStringLiteral("Target Application (window title):"), this));
  layout->addWidget(lbWindows, 1);
  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("Target App Activation Delay (ms)"), seDelay);
  layout->addLayout(form);
  layout->addLayout(ButtonRow({ok, cancel}));
  resize(520, 420);

  // The titles are taken now and listed a second later.
  tmrFill = new QTimer(this);
  // Single-shot, so the list is filled once. If the user accepts within that first second the list
  // is still empty, and TargetApp falls back to the old target.
  tmrFill->setSingleShot(true);
  tmrFill->setInterval(1000);
  // The titles are moved into the lambda, so after this line only the timer's handler holds them.
  connect(tmrFill, &QTimer::timeout, this, [this, titles = std::move(AWindowTitles)] {
    lbWindows->addItems(titles);
    // Exact, case-sensitive match: the old target is preselected only when a window title equals
    // it character for character; otherwise no row is selected.
    const auto found = lbWindows->findItems(FOldTarget, Qt::MatchExactly);
    if (!found.isEmpty()) lbWindows->setCurrentItem(found.first());
  });
  tmrFill->start();
}

QString TfrmProfileTarget::TargetApp() const {
  const QListWidgetItem* item = lbWindows->currentItem();
  // A current item that is not selected does not count, so the old target is returned in that case
  // just as when the list is empty.
  return item != nullptr && item->isSelected() ? item->text() : FOldTarget;
}

int TfrmProfileTarget::TargetDelay() const { return seDelay->value(); }

// ---------------------------------------------------------------- folder box

TfrmBWKInputBoxPath::TfrmBWKInputBoxPath(QWidget* AParent, const QStringList& ATexts, const QString& AFolder)
    : QDialog(AParent) {
  setObjectName(QStringLiteral("TfrmBWKInputBoxPath"));
  setWindowTitle(ATexts.value(0));
  setWindowFlag(Qt::WindowStaysOnTopHint, true);
  auto* text = new QPlainTextEdit(ATexts.mid(1).join(QLatin1Char('\n')), this);
  text->setReadOnly(true);
  text->setMaximumHeight(72);
  FModel = new QFileSystemModel(this);
  // Only directories are listed, without the . and .. entries, so a file can never be the
  // selection.
  FModel->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
  // The model's root is the file system root, so every absolute folder lies under it and
  // FModel->index(path) can locate it both here and in CreateFolder.
  FModel->setRootPath(QStringLiteral("/"));
  tvFolders = new QTreeView(this);
  tvFolders->setObjectName(QStringLiteral("tvFolders"));
  tvFolders->setModel(FModel);
  // Column 0 holds the name; the size, type and date columns are hidden along with the header,
  // which leaves a plain folder tree.
  for (int column = 1; column < FModel->columnCount(); ++column) tvFolders->hideColumn(column);
  tvFolders->header()->hide();
  // A missing AFolder, or one that is not a directory, leaves the tree with no current folder
  // until the user clicks one.
  if (QFileInfo(AFolder).isDir()) {
    const QModelIndex index = FModel->index(AFolder);
    tvFolders->setCurrentIndex(index);
    tvFolders->scrollTo(index);
  }
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
  auto* newFolder = new QPushButton(QStringLiteral("New Folder..."), this);
  auto* ok = new QPushButton(QStringLiteral("Ok"), this);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(newFolder, &QPushButton::clicked, this, [this] {
    QString name;
    // CreateFolder runs only when the input box returns true. Its result is ignored, so a failed
    // creation leaves the selection as it was.
    if (bwkTDialogInputString::Show(this, {QStringLiteral("Create Folder"), QStringLiteral("Enter a name for the new folder")},
                                    name, false, false,
                                    QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_()")))
      CreateFolder(name);
  });
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(text);
  layout->addWidget(tvFolders, 1);
  auto* row = new QHBoxLayout;
  row->addWidget(cancel);
  row->addStretch();
  row->addWidget(newFolder);
  row->addWidget(ok);
  layout->addLayout(row);
  resize(480, 520);
}

QString TfrmBWKInputBoxPath::Folder() const { return FModel->filePath(tvFolders->currentIndex()).trimmed(); }

bool TfrmBWKInputBoxPath::CreateFolder(const QString& AName) {
  const QString parent = Folder();
  // No selected folder, an empty name, a name containing '/' or exactly ".." each return false
  // before anything is created.
  if (parent.isEmpty() || AName.isEmpty() || AName.contains(QLatin1Char('/')) || AName == QStringLiteral("..")) return false;
  const QString path = parent + QLatin1Char('/') + AName;
  // mkpath creates missing parents and also succeeds when the folder already exists, so an
  // existing name simply selects that folder. For example, "/data" with "logs" gives "/data/logs",
  // which is made current and scrolled into view.
  if (!QDir().mkpath(path)) return false;
  const QModelIndex index = FModel->index(path);
  tvFolders->setCurrentIndex(index);
  tvFolders->scrollTo(index);
  return true;
}

bool bwkTDialogInputPath::Show(QWidget* AOwner, const QStringList& ATexts, QString& AFolder) {
  TfrmBWKInputBoxPath box(AOwner, ATexts, AFolder);
  // Folder() is read after exec returns. An empty path is treated like Cancel, and AFolder is then
  // left untouched.
  if (box.exec() != QDialog::Accepted || box.Folder().isEmpty()) return false;
  AFolder = box.Folder();
  return true;
}

// ---------------------------------------------------------------- import

TfrmImportLegacy::TfrmImportLegacy(QWidget* AParent, TProfileOperations& AProfiles, const QString& AStartFolder)
    : QDialog(AParent) {
  setObjectName(QStringLiteral("frmImportLegacy"));
  setWindowTitle(QStringLiteral("Import Legacy *.skw Profiles"));
  edtFolder = new QLineEdit(AStartFolder, this);
  edtFolder->setObjectName(QStringLiteral("edtFolder"));
  edtFolder->setPlaceholderText(AStartFolder);
  edtFolder->setToolTip(AStartFolder);
  auto* browse = new QPushButton(QStringLiteral("Browse..."), this);
  btnImport = new QPushButton(QStringLiteral("Import Now"), this);
  btnImport->setObjectName(QStringLiteral("btnImport"));
  auto* close = new QPushButton(QStringLiteral("Close"), this);
  memLog = new QPlainTextEdit(this);
  memLog->setObjectName(QStringLiteral("memImportLog"));
  memLog->setReadOnly(true);
  connect(browse, &QPushButton::clicked, this, [this] {
    QString folder = edtFolder->text();
    if (bwkTDialogInputPath::Show(this,
                                  {QStringLiteral("Select .skw file directory"),
                                   QStringLiteral("Select the directory in that contains the .skw files."),
                                   QStringLiteral("Each .skw file in this directory will be converted and copied into "
                                                  "Stickweave.  The original .skw file will not be modified or deleted.")},
                                  folder))
      edtFolder->setText(folder);
  });
  connect(btnImport, &QPushButton::clicked, this, [this, &AProfiles] {
    if (edtFolder->text().trimmed().isEmpty()) return;
    // The folder text is passed untrimmed. Every line ImportLegacyFolder reports through the
    // callback is appended to memLog, and the log is never cleared, so it keeps the lines of every
    // import run in this dialog.
    AProfiles.ImportLegacyFolder(edtFolder->text(), [this](const QString& ALine) { memLog->appendPlainText(ALine); });
  });
  // Close accepts while Escape rejects, so the caller can tell the two apart from exec's result.
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
  auto* layout = new QVBoxLayout(this);
  auto* folderRow = new QHBoxLayout;
  folderRow->addWidget(new QLabel(QStringLiteral("Folder:"), this));
  folderRow->addWidget(edtFolder, 1);
  folderRow->addWidget(browse);
  layout->addLayout(folderRow);
  layout->addWidget(memLog, 1);
  layout->addLayout(ButtonRow({btnImport, close}));
  resize(640, 420);
}

void TfrmImportLegacy::keyPressEvent(QKeyEvent* AEvent) {
  if (AEvent->key() == Qt::Key_Escape) {
    reject();  // Escape closes without refreshing the profiles
    return;
  }
  QDialog::keyPressEvent(AEvent);
}

// ---------------------------------------------------------------- backup

TfrmProfilesBackup::TfrmProfilesBackup(QWidget* AParent, bwkTSettings& ASettings, std::function<void()> ABackupNow)
    : QDialog(AParent) {
  setObjectName(QStringLiteral("frmProfilesBackup"));
  setWindowTitle(QStringLiteral("Profiles Backup"));
  cbBackupProfiles = new QCheckBox(QStringLiteral("Backup Profiles on shutdown"), this);
  cbBackupProfiles->setChecked(ASettings.BackupProfilesEnabled);
  cbBackupLogs = new QCheckBox(QStringLiteral("Backup Log on shutdown"), this);
  cbBackupLogs->setChecked(ASettings.BackupLogsEnabled);
  edtFolder = new QLineEdit(ASettings.BackupDir, this);
  edtFolder->setObjectName(QStringLiteral("edtBackupFolder"));
  edtFolder->setReadOnly(true);
  auto* browse = new QPushButton(QStringLiteral("Browse..."), this);
  auto* now = new QPushButton(QStringLiteral("Backup Now"), this);
  now->setObjectName(QStringLiteral("btnBackupNow"));
  auto* close = new QPushButton(QStringLiteral("Close"), this);
  connect(browse, &QPushButton::clicked, this, [this, &ASettings] {
    // Browse starts from the stored BackupDir, not from the text field. It stores the choice into
    // ASettings at once, while the two check boxes wait for Close.
    QString folder = ASettings.BackupDir;
    if (bwkTDialogInputPath::Show(this,
                                  {QStringLiteral("Select Backup Directory"),
                                   QStringLiteral("Select the directory in which all profiles will be saved."),
                                   QStringLiteral("The filenames will be automatically created based on profile names and "
                                                  "datetimestamps.")},
                                  folder)) {
      while (folder.size() > 1 && folder.endsWith(QLatin1Char('/'))) folder.chop(1);
      // Trailing slashes are chopped first, but a lone "/" is kept: "/mnt/bk//" becomes "/mnt/bk",
      // and "/" stays "/".
      ASettings.BackupDir = folder;
      edtFolder->setText(folder);
    }
  });
  // A copy of ABackupNow runs on every click, with no confirmation and no change to the dialog.
  connect(now, &QPushButton::clicked, this, [ABackupNow] { ABackupNow(); });
  // The check boxes reach ASettings only here. Escape or the title bar's close button rejects and
  // drops their changes, while a folder picked with Browse stays stored.
  connect(close, &QPushButton::clicked, this, [this, &ASettings] {
    ASettings.BackupProfilesEnabled = cbBackupProfiles->isChecked();
    ASettings.BackupLogsEnabled = cbBackupLogs->isChecked();
    accept();
  });
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(cbBackupProfiles);
  layout->addWidget(cbBackupLogs);
  auto* folderRow = new QHBoxLayout;
  folderRow->addWidget(edtFolder, 1);
  folderRow->addWidget(browse);
  layout->addLayout(folderRow);
  layout->addLayout(ButtonRow({now, close}));
  resize(520, 180);
}

// ---------------------------------------------------------------- select profile

TfrmSelectProfile::TfrmSelectProfile(QWidget* AParent, const QStringList& AProfiles, const QString& APreselect)
    : QDialog(AParent) {
  setObjectName(QStringLiteral("TfrmSelectProfile"));
  setWindowTitle(QStringLiteral("Select Profile"));
  lbProfiles = new QListWidget(this);
  lbProfiles->addItems(AProfiles);
  btnOk = new QPushButton(QStringLiteral("Ok"), this);
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
  const auto found = lbProfiles->findItems(APreselect, Qt::MatchExactly);
  // APreselect is chosen when an exact match is found, otherwise the first row. An empty list has
  // no row 0, so nothing becomes current.
  lbProfiles->setCurrentRow(found.isEmpty() ? 0 : lbProfiles->row(found.first()));
  // FPreselected is read back from the list instead of copied from APreselect. When APreselect is
  // missing, the first profile therefore becomes the one Ok refuses.
  FPreselected = Selected();
  // Ok stays disabled until a different, non-empty profile is current. For example, with profiles
  // A, B, C and APreselect B, Ok is off on B and on for A or C.
  const auto update = [this] { btnOk->setEnabled(!Selected().isEmpty() && Selected() != FPreselected); };
  connect(lbProfiles, &QListWidget::currentRowChanged, this, update);
  connect(lbProfiles, &QListWidget::itemDoubleClicked, this, [this] { accept(); });
  connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  // Called once by hand because setCurrentRow ran before currentRowChanged was connected.
  update();
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(lbProfiles, 1);
  layout->addLayout(ButtonRow({btnOk, cancel}));
  resize(360, 400);
}

// Returns an empty string when the list has no current item, as with an empty profile list.
QString TfrmSelectProfile::Selected() const {
  const QListWidgetItem* item = lbProfiles->currentItem();
  return item != nullptr ? item->text() : QString();
}
