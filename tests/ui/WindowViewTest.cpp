#include "app/Engine.h"
#include "ui/AboutDialog.h"
#include "ui/MainWindow.h"
#include "tests/fixtures/ModalDialogs.h"
#include "tests/fixtures/QtPrinters.h"
#include "tests/fixtures/SimEngine.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QWindow>

namespace {

class WindowViewTest : public TSimEngineTest {
protected:
  // Settings as a previous run left them, read by the next Create().
  void Store(const QString& AName, const QVariant& AValue) {
    Sim.Settings->Keys[QStringLiteral("\\Software\\") + Engine.Context().FullName()][AName] = AValue;
  }
};

// Records the addresses QDesktopServices is asked to open.
class TOpenedUrls : public QObject {
  Q_OBJECT
public:
  QList<QUrl> Opened;
public slots:
  void Open(const QUrl& AUrl) { Opened << AUrl; }
};

TEST_F(WindowViewTest, AboutShowsIconNameBuildLinksQtAndLicence) {
  TfrmMain window(Engine);
  QPixmap red(64, 64);
  red.fill(Qt::red);
  window.setWindowIcon(QIcon(red));
  TOpenedUrls urls;
  QDesktopServices::setUrlHandler(QStringLiteral("https"), &urls, "Open");
  QDesktopServices::setUrlHandler(QStringLiteral("mailto"), &urls, "Open");
  QString title, name, build, qt, licence, email, website;
  QImage icon;
  WhenOpen<TfrmAbout>([&](TfrmAbout* AAbout) {
    title = AAbout->windowTitle();
    icon = AAbout->imgIcon->pixmap().toImage();
    name = AAbout->lblName->text();
    build = AAbout->lblBuild->text();
    qt = AAbout->lblQt->text();
    licence = AAbout->lblLicence->text();
    email = AAbout->lblEmail->text();
    website = AAbout->lblWebsite->text();
    for (QLabel* link : {AAbout->lblEmail, AAbout->lblWebsite}) {
      const QString href = link->text().section(QLatin1Char('"'), 1, 1);
      emit link->linkActivated(href);
    }
    AAbout->findChild<QAbstractButton*>(QStringLiteral("btnOk"))->click();
  });
  window.Action(QStringLiteral("actHelpAbout"))->trigger();
  QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
  QDesktopServices::unsetUrlHandler(QStringLiteral("mailto"));

  const bwkTAppContextJoy& context = Engine.Context();
  EXPECT_EQ(title, QStringLiteral("About"));
  ASSERT_FALSE(icon.isNull());
  EXPECT_EQ(icon.pixelColor(icon.width() / 2, icon.height() / 2), QColor(Qt::red)) << "the program's own icon";
  EXPECT_EQ(name, QStringLiteral("Stickweave"));
  EXPECT_EQ(build, QStringLiteral("Build ") + QStringLiteral(STICKWEAVE_VERSION));
  EXPECT_EQ(qt, QStringLiteral("Qt ") + QString::fromLatin1(qVersion()));
  EXPECT_TRUE(licence.contains(QStringLiteral("MIT"))) << licence.toStdString();
  EXPECT_TRUE(email.contains(QStringLiteral(">") + context.Email() + QStringLiteral("<"))) << email.toStdString();
  EXPECT_TRUE(website.contains(QStringLiteral(">") + context.Website() + QStringLiteral("<"))) << website.toStdString();
  EXPECT_EQ(urls.Opened, (QList<QUrl>{QUrl(QStringLiteral("mailto:") + context.Email()), QUrl(context.Website())}));
}

// Both the widget's record and the native window's own flag.
bool KeptOnTop(const QWidget& AWindow) {
  const bool widget = AWindow.windowFlags().testFlag(Qt::WindowStaysOnTopHint);
  const bool native = AWindow.windowHandle() != nullptr && AWindow.windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint);
  EXPECT_EQ(widget, native) << "the widget and its native window disagree";
  return widget && native;
}

// Every modal dialog of the program, whichever action opens it, takes the
// window off the top while it is open; with a second box over the first the
// window comes back only once the last one closes. The native window is the
// same throughout: nothing is recreated.
TEST_F(WindowViewTest, StayOnTopIsDroppedWhileAnyModalDialogIsOpen) {
  TfrmMain window(Engine);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  Engine.Profiles().EnsureProfile();
  window.RefreshProfileViews();
  const WId native = window.winId();
  QAction* stayOnTop = window.Action(QStringLiteral("actViewStayOnTop"));
  ASSERT_FALSE(stayOnTop->isChecked());
  stayOnTop->trigger();
  EXPECT_TRUE(stayOnTop->isChecked());
  EXPECT_TRUE(Engine.Settings().StayOnTop);
  EXPECT_TRUE(KeptOnTop(window));

  for (const char* name : {"actHelpAbout", "actOutputDrivers", "actInput3DxWare", "actProfileEditTarget",
                           "actTriggerConfigUDPServer"}) {
    SCOPED_TRACE(name);
    bool onTopWhileOpen = true, opened = false;
    WhenOpen<QDialog>([&](QDialog* ADialog) {
      opened = true;
      onTopWhileOpen = KeptOnTop(window);
      ADialog->reject();
    });
    window.Action(QLatin1String(name))->trigger();
    EXPECT_TRUE(opened);
    EXPECT_FALSE(onTopWhileOpen);
    EXPECT_TRUE(KeptOnTop(window)) << "on top again afterwards";
  }

  bool onTopOverTwo = true, onTopOverOne = true;
  WhenOpen<TfrmAbout>([&](TfrmAbout* AAbout) {
    WhenOpen<QMessageBox>([&, AAbout](QMessageBox* ABox) {
      onTopOverTwo = KeptOnTop(window);
      ABox->accept();
      QTimer::singleShot(20, AAbout, [&, AAbout] {
        onTopOverOne = KeptOnTop(window);
        AAbout->accept();
      });
    });
    QMessageBox::information(AAbout, QStringLiteral("Second"), QStringLiteral("Over the first"));
  });
  window.Action(QStringLiteral("actHelpAbout"))->trigger();
  EXPECT_FALSE(onTopOverTwo);
  EXPECT_FALSE(onTopOverOne) << "the About box is still open";
  EXPECT_TRUE(KeptOnTop(window));
  EXPECT_EQ(window.winId(), native);
  EXPECT_TRUE(window.isVisible());

  // Off: a dialog leaves it off.
  stayOnTop->trigger();
  EXPECT_FALSE(Engine.Settings().StayOnTop);
  WhenOpen<TfrmAbout>([](TfrmAbout* AAbout) { AAbout->accept(); });
  window.Action(QStringLiteral("actHelpAbout"))->trigger();
  EXPECT_FALSE(KeptOnTop(window));
  EXPECT_EQ(window.winId(), native);
}

// A window that was on top at the last shutdown is on top from its first showing.
TEST_F(WindowViewTest, StayOnTopFromTheSettingsAtFirstShowing) {
  Store(QStringLiteral("StayOnTop"), 1);
  TfrmMain window(Engine);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  EXPECT_TRUE(window.Action(QStringLiteral("actViewStayOnTop"))->isChecked());
  EXPECT_TRUE(KeptOnTop(window));
}

}  // namespace

#include "WindowViewTest.moc"
