#include "app/Engine.h"
#include "ui/AboutDialog.h"
#include "ui/Magnifier.h"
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

// One run of the window over the settings AKeys; AStep runs once start-up is
// done. The settings are what its shutdown stored.
void RunWindow(const QString& ARoot, TManualMainThread& AMainThread, QMap<QString, QMap<QString, QVariant>>& AKeys,
               const std::function<void(TfrmMain&)>& AStep = {}) {
  TSimPlatform sim(ARoot);
  sim.Settings->Keys = AKeys;
  TEngine engine(sim.Platform, AMainThread);
  {
    TfrmMain window(engine);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    engine.tmrStartupTimerTimer();
    if (AStep) AStep(window);
    window.close();
  }
  AKeys = sim.Settings->Keys;
}

// The settings keep the frame's position (where move() puts it, so a window
// comes back where it was and not a frame lower or higher each run) and the
// client size; a maximised window keeps the normal place beneath it.
TEST_F(WindowViewTest, PlacementRoundTripsThroughTheSettings) {
  const QString key = QStringLiteral("\\Software\\") + Engine.Context().FullName();
  struct TCase {
    const char* Name;
    bool Maximized;
    bool ToggleStayOnTop;
  };
  const TCase cases[] = {{"normal", false, false}, {"stay on top toggled", false, true}, {"maximised", true, false}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    QMap<QString, QMap<QString, QVariant>> keys;
    keys[key] = {{"IsFirstRun", 0},      {"frmMainLeft", 30},       {"frmMainTop", 40},
                 {"frmMainWidth", 900}, {"frmMainHeight", 660},   {"frmMainMaximized", c.Maximized ? 1 : 0}};
    const auto step = [&c](TfrmMain& AWindow) {
      EXPECT_EQ(AWindow.isMaximized(), c.Maximized);
      if (c.ToggleStayOnTop) {
        AWindow.Action(QStringLiteral("actViewStayOnTop"))->trigger();
        AWindow.Action(QStringLiteral("actViewStayOnTop"))->trigger();
      }
    };
    RunWindow(Root.path(), MainThread, keys, step);
    const QMap<QString, QVariant> first = keys[key];
    QPoint framePlace;
    RunWindow(Root.path(), MainThread, keys, [&](TfrmMain& AWindow) {
      step(AWindow);
      if (!c.Maximized) framePlace = AWindow.frameGeometry().topLeft();
    });
    for (const char* name : {"frmMainLeft", "frmMainTop", "frmMainWidth", "frmMainHeight", "frmMainMaximized"})
      EXPECT_EQ(keys[key].value(QLatin1String(name)).toInt(), first.value(QLatin1String(name)).toInt()) << name;
    if (!c.Maximized) {
      EXPECT_EQ(framePlace, QPoint(first.value("frmMainLeft").toInt(), first.value("frmMainTop").toInt()));
    }
    EXPECT_EQ(first.value("frmMainHeight").toInt(), 660);
    EXPECT_EQ(first.value("frmMainTop").toInt(), 40);
    EXPECT_EQ(first.value("frmMainMaximized").toInt(), c.Maximized ? 1 : 0);
  }
}

// A place on no screen (a monitor unplugged since) comes back on the screen,
// wholly where it fits (this screen is narrower than the window's minimum).
TEST_F(WindowViewTest, APlaceOffEveryScreenComesBackOnTheScreen) {
  const QString key = QStringLiteral("\\Software\\") + Engine.Context().FullName();
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  const QPoint places[] = {{5000, 4000}, {-3000, 100}, {100, area.bottom() - 50}};
  for (const QPoint& place : places) {
    SCOPED_TRACE(QStringLiteral("%1,%2").arg(place.x()).arg(place.y()).toStdString());
    QMap<QString, QMap<QString, QVariant>> keys;
    keys[key] = {{"IsFirstRun", 0}, {"frmMainLeft", place.x()}, {"frmMainTop", place.y()}, {"frmMainWidth", 900}, {"frmMainHeight", 650}};
    RunWindow(Root.path(), MainThread, keys, [&area](TfrmMain& AWindow) {
      const QRect frame = AWindow.frameGeometry();
      EXPECT_TRUE(area.contains(frame.topLeft())) << frame.x() << "," << frame.y();
      if (frame.width() <= area.width()) {
        EXPECT_LE(frame.right(), area.right());
      }
      EXPECT_LE(frame.bottom(), area.bottom());
    });
  }
}

// The start-up timer's first step brings the window to the front.
TEST_F(WindowViewTest, StartUpTimerRaisesAndActivatesTheWindow) {
  TfrmMain window(Engine);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  QWidget other;
  other.show();
  other.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
  ASSERT_FALSE(window.isActiveWindow());
  Engine.tmrStartupTimerTimer();
  EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
}

// Every tab of the left, input and output page controls shows whole: no
// scroll arrows, no tab cut off, at the first-run layout and at 1024 x 720,
// with this machine's default font and with larger ones (fonts and their
// sizes differ from one installation to the next).
TEST_F(WindowViewTest, EveryTabOfTheLeftPagesIsVisible) {
  struct TFontRestore {
    const QFont Font = QApplication::font();
    ~TFontRestore() { QApplication::setFont(Font); }
  } restore;
  const QFont& original = restore.Font;
  for (const qreal points : {original.pointSizeF(), 11.0, 13.0}) {
    SCOPED_TRACE(QStringLiteral("%1 %2 pt").arg(original.family()).arg(points).toStdString());
    QFont font = original;
    font.setPointSizeF(points);
    QApplication::setFont(font);
    TSimPlatform sim(Root.path());
    TEngine engine(sim.Platform, MainThread);
    TfrmMain window(engine);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_TRUE(engine.Settings().IsFirstRun);
    const auto expectAllTabsVisible = [&window] {
      for (const char* name : {"pcMain", "pcInput", "pcOutput"}) {
        SCOPED_TRACE(name);
        auto* pages = window.findChild<QTabWidget*>(QLatin1String(name));
        ASSERT_NE(pages, nullptr);
        for (int i = 0; i < pages->count(); ++i) pages->setCurrentIndex(i);  // every page shown once
        pages->setCurrentIndex(0);
        QCoreApplication::processEvents();
        QTabBar* bar = pages->tabBar();
        for (const QToolButton* arrow : bar->findChildren<QToolButton*>()) EXPECT_FALSE(arrow->isVisible()) << "scroll arrows";
        // The part of the bar that is on screen: clipped by every parent up to the window.
        QRect visible = bar->rect();
        for (QWidget* w = bar; w != &window; w = w->parentWidget())
          visible = visible.intersected(w->rect().translated(-bar->mapTo(w, QPoint(0, 0))));
        for (int i = 0; i < pages->count(); ++i) {
          const QRect tab = bar->tabRect(i);
          EXPECT_TRUE(visible.contains(tab)) << pages->tabText(i).toStdString();
          EXPECT_GE(tab.width(), bar->fontMetrics().horizontalAdvance(pages->tabText(i))) << pages->tabText(i).toStdString();
        }
      }
    };
    {
      SCOPED_TRACE("first-run layout");
      expectAllTabsVisible();
    }
    window.Action(QStringLiteral("actToolsWindowSize1024x720"))->trigger();
    ASSERT_EQ(window.size(), QSize(1024, 720));
    {
      SCOPED_TRACE("1024 x 720");
      expectAllTabsVisible();
    }
  }
}

TEST_F(WindowViewTest, MagnifierFollowsThePointerOnlyWhileShown) {
  TfrmMain window(Engine);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  QAction* magnifier = window.Action(QStringLiteral("actViewMagnifier"));
  ASSERT_TRUE(magnifier->isEnabled());
  magnifier->trigger();
  auto* shown = window.findChild<TMagnifier*>();
  ASSERT_NE(shown, nullptr);
  EXPECT_TRUE(shown->isVisible());
  EXPECT_TRUE(shown->Following());
  EXPECT_TRUE(shown->windowFlags().testFlag(Qt::FramelessWindowHint));
  EXPECT_TRUE(shown->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  // This platform cannot read the screen, and the window says so.
  EXPECT_TRUE(TMagnifier::CannotGrabReason().contains(QStringLiteral("offscreen")));
  const QImage drawn = shown->grab().toImage();
  EXPECT_NE(drawn.pixelColor(drawn.width() / 2, drawn.height() / 2), drawn.pixelColor(4, drawn.height() / 2))
      << "neither text nor frame drawn";

  magnifier->trigger();
  EXPECT_FALSE(shown->isVisible());
  EXPECT_FALSE(shown->Following()) << "no timer while hidden";
  magnifier->trigger();
  EXPECT_TRUE(shown->Following());
  window.hide();
  EXPECT_FALSE(shown->isVisible()) << "goes with its window";
  EXPECT_FALSE(shown->Following());
}

// The window goes beside the square it shows, never over it (it would show
// itself), mirrored at the screen's right and bottom edges.
TEST(Magnifier, PlacedBesideTheGrabbedSquareAndOnTheScreen) {
  const QRect screen(0, 0, 1400, 900);
  const QSize size(2 * TMagnifier::Radius * TMagnifier::Zoom, 2 * TMagnifier::Radius * TMagnifier::Zoom);
  struct TCase {
    const char* Name;
    QPoint Pointer;
  };
  const TCase cases[] = {{"middle", {700, 450}},   {"top left corner", {0, 0}},  {"right edge", {1399, 300}},
                         {"bottom edge", {300, 899}}, {"bottom right", {1399, 899}}, {"near the right", {1200, 100}}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const QRect placed(TMagnifier::PlaceFor(c.Pointer, size, screen), size);
    const QRect grabbed(c.Pointer - QPoint(TMagnifier::Radius, TMagnifier::Radius),
                        QSize(2 * TMagnifier::Radius, 2 * TMagnifier::Radius));
    EXPECT_TRUE(screen.contains(placed)) << placed.x() << "," << placed.y();
    EXPECT_FALSE(placed.intersects(grabbed)) << placed.x() << "," << placed.y();
  }
}

}  // namespace

#include "WindowViewTest.moc"
