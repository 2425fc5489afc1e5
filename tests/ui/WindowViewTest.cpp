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

}  // namespace

#include "WindowViewTest.moc"
