/*
 * Tests the skin system. ParseSkin reads "Role = colour" lines, Disabled-group roles, an optional
 * Name and a [StyleSheet] section whose {Role} placeholders are filled from the palette. LoadSkins
 * reads folders in order, lets a later same-named skin replace an earlier one, reports unreadable
 * files as problems and falls back to a compiled-in "Material Dark". TSkinManager applies a skin
 * plus a TThemeShift to the application palette, style sheet and tooltips, and this changes state
 * for the whole process, so tests reapply the default skin when they finish. ThemeWindowTest runs
 * the main window over a copy of the shipped themes, with XDG_DATA_HOME pointing at a temporary
 * user folder. It covers stored theme settings, the install layout and the theme bar.
 */
#include "app/Engine.h"
#include "core/AppContextJoy.h"
#include "ui/MainWindow.h"
#include "ui/Skin.h"
#include "ui/SkinManager.h"
#include "ui/SkinStyle.h"
#include "ui/ThemeBar.h"
#include "tests/fixtures/SimEngine.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QStyleOptionViewItem>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The build supplies this path to the shipped themes folder as a macro.
const QString ShippedThemes = QStringLiteral(STICKWEAVE_THEMES);

// These eight roles are enough for a skin to parse. With WindowText missing, a file is refused.
const char* const MinimalSkin =
    "Window = #202020\nWindowText = #f0f0f0\nBase = #101010\nText = #f0f0f0\n"
    "Button = #303030\nButtonText = #f0f0f0\nHighlight = #2060c0\nHighlightedText = #ffffff\n";

// ASSERT_TRUE here ends only this helper on failure, and the calling test carries on.
void WriteFile(const QString& APath, const QByteArray& AText) {
  QFile file(APath);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(AText);
}

TEST(Skin, ReadsRolesDisabledColoursAndStyleSheet) {
  // This adds a comment line, a Name, a Disabled-group colour, a named colour written without
  // spaces, and a sheet that uses two placeholders.
  const TSkinParse parsed = ParseSkin(QString::fromLatin1(MinimalSkin) +
                                          "# a comment\nName = Night\nDisabled.Text = #777777\nLink=red\n"
                                          "[StyleSheet]\nQToolTip { border: 1px solid {Highlight}; color: {Disabled.Text}; }\n",
                                      QStringLiteral("file name"));
  ASSERT_TRUE(parsed.Skin) << parsed.Error.toStdString();
  const TSkin& skin = *parsed.Skin;
  EXPECT_EQ(skin.Name, QStringLiteral("Night"));
  EXPECT_EQ(skin.Palette.color(QPalette::Active, QPalette::Window), QColor(0x20, 0x20, 0x20));
  // A plain role line sets the inactive group as well as the active one.
  EXPECT_EQ(skin.Palette.color(QPalette::Inactive, QPalette::Highlight), QColor(0x20, 0x60, 0xc0));
  EXPECT_EQ(skin.Palette.color(QPalette::Active, QPalette::Text), QColor(0xf0, 0xf0, 0xf0));
  EXPECT_EQ(skin.Palette.color(QPalette::Disabled, QPalette::Text), QColor(0x77, 0x77, 0x77));
  EXPECT_EQ(skin.Palette.color(QPalette::Active, QPalette::Link), QColor(Qt::red));
  // An empty shift leaves the colours as they are. The placeholders become hex names, and the
  // sheet's trailing newline is dropped.
  EXPECT_EQ(ShiftedStyleSheet(skin, ShiftedPalette(skin, {})), QStringLiteral("QToolTip { border: 1px solid #2060c0; color: #777777; }"));

  // One shift recolours the palette and the style sheet alike.
  const TThemeShift shift{180, 0, 0};
  const QColor shifted = ShiftColor(QColor(0x20, 0x60, 0xc0), shift);
  EXPECT_EQ(ShiftedPalette(skin, shift).color(QPalette::Highlight), shifted);
  EXPECT_TRUE(ShiftedStyleSheet(skin, ShiftedPalette(skin, shift)).contains(shifted.name()));
  EXPECT_EQ(ShiftedPalette(skin, shift).color(QPalette::Window), QColor(0x20, 0x20, 0x20));  // greys stay grey

  // Without a Name line, the skin takes its name from the second argument.
  EXPECT_EQ(ParseSkin(QString::fromLatin1(MinimalSkin), QStringLiteral("From File")).Skin->Name, QStringLiteral("From File"));
}

TEST(Skin, SaysWhyAFileIsNoSkin) {
  struct TCase {
    const char* Text;
    const char* Error;
  };
  const QString minimal = QString::fromLatin1(MinimalSkin);
  // Faults within a line carry "line N:". A role missing from the whole file is reported without a
  // line, as the last case shows, where Window alone parses but WindowText is absent.
  const TCase cases[] = {
      {"Window #202020", "line 1: expected \"Role = colour\""},
      {"Windoww = #202020", "line 1: unknown colour role \"Windoww\""},
      {"Window = #2020", "line 1: \"#2020\" is no colour"},
      {"Name =", "line 1: the name is empty"},
      {"Window = #202020", "no colour for WindowText"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Text);
    const TSkinParse parsed = ParseSkin(QString::fromLatin1(c.Text), QStringLiteral("x"));
    EXPECT_FALSE(parsed.Skin);
    EXPECT_EQ(parsed.Error, QLatin1String(c.Error));
  }
  // A placeholder naming no role refuses the whole skin.
  const TSkinParse badSheet = ParseSkin(minimal + "[StyleSheet]\nQLabel { color: {Hilite}; }", QStringLiteral("x"));
  EXPECT_EQ(badSheet.Error, QStringLiteral("the style sheet names the unknown colour role \"Hilite\""));
}

TEST(Skin, LoadsFoldersLeavingOutBrokenFilesAndUsersWin) {
  QTemporaryDir shipped, user;
  // The shipped folder holds two good skins, one with a bad line, one with a non-UTF-8 byte, and a
  // non-.skin file. The user skin reuses the Material Light name and sets Window a second time.
  WriteFile(shipped.filePath("Material Dark.skin"), QByteArray("Name = Material Dark\n") + MinimalSkin);
  WriteFile(shipped.filePath("Material Light.skin"), QByteArray("Name = Material Light\n") + MinimalSkin);
  WriteFile(shipped.filePath("Broken.skin"), "Window = #202020\nWindowText: #fff\n");
  WriteFile(shipped.filePath("Latin1.skin"), "Name = Caf\xe9\n");
  WriteFile(shipped.filePath("notes.txt"), "not a skin");
  WriteFile(user.filePath("light.skin"), QByteArray("Name = Material Light\n") + MinimalSkin + "Window = #fafafa\n");

  QStringList problems;
  // The missing third folder adds no problem.
  const std::vector<TSkin> skins = LoadSkins({shipped.path(), user.path(), shipped.filePath("missing")}, problems);
  QStringList names;
  for (const TSkin& skin : skins) names << skin.Name;
  // The broken files are left out, and notes.txt is not read at all.
  EXPECT_EQ(names, (QStringList{"Material Dark", "Material Light"}));
  // The user folder comes later, so its same-named skin replaces the shipped one, and File records
  // where it came from.
  EXPECT_EQ(skins[1].File, user.filePath("light.skin"));
  // When a role repeats in a file, its last line counts.
  EXPECT_EQ(skins[1].Palette.color(QPalette::Window), QColor(0xfa, 0xfa, 0xfa));
  EXPECT_EQ(problems, (QStringList{
                          "**Skin file " + shipped.filePath("Broken.skin") + " left out: line 2: expected \"Role = colour\"",
                          "**Skin file " + shipped.filePath("Latin1.skin") + " left out: not UTF-8 text",
                      }));

  // Without a "Material Dark" file the compiled-in one stands in.
  QTemporaryDir empty;
  problems.clear();
  // A folder without Material Dark yields only the compiled-in skin, which has no File and raises
  // no problem.
  const std::vector<TSkin> fallback = LoadSkins({empty.path()}, problems);
  ASSERT_EQ(fallback.size(), 1u);
  EXPECT_EQ(fallback[0].Name, QStringLiteral("Material Dark"));
  EXPECT_TRUE(fallback[0].File.isEmpty());
  EXPECT_TRUE(problems.isEmpty());
}

TEST(Skin, CompiledInDefaultIsTheShippedFile) {
  QStringList problems;
  const std::vector<TSkin> skins = LoadSkins({ShippedThemes}, problems);
  EXPECT_TRUE(problems.isEmpty()) << problems.join('\n').toStdString();
  const auto dark = std::find_if(skins.begin(), skins.end(), [](const TSkin& S) { return S.Name == "Material Dark"; });
  ASSERT_NE(dark, skins.end());
  EXPECT_FALSE(dark->File.isEmpty());
  // The compiled-in skin has to match the shipped file in both palette and sheet.
  EXPECT_EQ(dark->Palette, BuiltInSkin().Palette);
  EXPECT_EQ(dark->StyleSheet, BuiltInSkin().StyleSheet);
}

TEST(Skin, ManagerDressesApplicationStyleSheetAndTooltips) {
  QTemporaryDir folder;
  WriteFile(folder.filePath("sheet.skin"), QByteArray("Name = Sheet\n") + MinimalSkin +
                                               "ToolTipBase = #4080c0\n[StyleSheet]\nQLabel { color: {Highlight}; }\n");
  TSkinManager manager;
  manager.Load({folder.path()});
  const TThemeShift shift{90, 0, 0};
  manager.Apply(QStringLiteral("Sheet"), shift);
  // The application sheet is the skin's sheet with the shifted Highlight filled in.
  EXPECT_EQ(qApp->styleSheet(), "QLabel { color: " + ShiftColor(QColor(0x20, 0x60, 0xc0), shift).name() + "; }");
  EXPECT_EQ(QToolTip::palette().color(QPalette::ToolTipBase), ShiftColor(QColor(0x40, 0x80, 0xc0), shift));
  // An unknown name falls back to Material Dark. Since this manager loaded only "Sheet", that skin
  // is the compiled-in one.
  manager.Apply(QStringLiteral("No such skin"), {});
  EXPECT_EQ(manager.Current().Name, QStringLiteral("Material Dark"));
  EXPECT_TRUE(qApp->styleSheet().isEmpty());
  EXPECT_EQ(QApplication::palette().color(QPalette::Window), QColor(0x26, 0x2a, 0x30));
}

// Contrast of the shipped skins: text 4.5:1, indicators and focus frames 3:1.
TEST(Skin, ShippedSkinsKeepTheirContrast) {
  QStringList problems;
  const std::vector<TSkin> skins = LoadSkins({ShippedThemes}, problems);
  QStringList names;
  for (const TSkin& skin : skins) names << skin.Name;
  // The shipped folder holds exactly these three skins, in this order.
  EXPECT_EQ(names, (QStringList{"High Contrast", "Material Dark", "Material Light"}));
  using R = QPalette::ColorRole;
  // Text pairs need 4.5:1, while the Highlight frames against Window and Base need 3:1. The traced
  // role number identifies a failing pair.
  const std::pair<R, R> text[] = {{R::WindowText, R::Window}, {R::Text, R::Base},           {R::Text, R::AlternateBase},
                                  {R::ButtonText, R::Button}, {R::HighlightedText, R::Highlight}, {R::ToolTipText, R::ToolTipBase},
                                  {R::Link, R::Window}};
  const std::pair<R, R> frames[] = {{R::Highlight, R::Window}, {R::Highlight, R::Base}};
  for (const TSkin& skin : skins) {
    SCOPED_TRACE(skin.Name.toStdString());
    for (auto [fore, back] : text) {
      SCOPED_TRACE(int(fore));
      EXPECT_GE(ContrastRatio(skin.Palette.color(fore), skin.Palette.color(back)), 4.5);
    }
    for (auto [fore, back] : frames) {
      SCOPED_TRACE(int(back));
      EXPECT_GE(ContrastRatio(skin.Palette.color(fore), skin.Palette.color(back)), 3.0);
    }
  }
}

// The highest contrast of any pixel of ARect in AImage against ABack.
double BestContrast(const QImage& AImage, const QRect& ARect, const QColor& ABack) {
  // The best value starts at 1, so an empty rectangle yields 1. The loops include bottom and right
  // because QRect treats those edges as inclusive.
  double best = 1;
  for (int y = ARect.top(); y <= ARect.bottom(); ++y)
    for (int x = ARect.left(); x <= ARect.right(); ++x)
      best = std::max(best, ContrastRatio(AImage.pixelColor(x, y), ABack));
  return best;
}

TEST(Skin, UncheckedBoxesStandOutOnEverySkin) {
  // The skin style is installed first, so the indicators are drawn by it.
  UseSkinStyle();
  TSkinManager manager;
  manager.Load({ShippedThemes});
  for (const QString& name : manager.Names()) {
    SCOPED_TRACE(name.toStdString());
    manager.Apply(name, {});
    QWidget panel;
    panel.setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(&panel);
    auto* box = new QCheckBox(QStringLiteral("Enable Profile Targeting"), &panel);
    auto* list = new QTreeWidget(&panel);
    list->setHeaderHidden(true);
    auto* item = new QTreeWidgetItem(list, {QStringLiteral("Gear")});
    item->setCheckState(0, Qt::Unchecked);
    layout->addWidget(box);
    layout->addWidget(list);
    panel.resize(300, 200);
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));

    const QImage image = panel.grab().toImage();
    QStyleOptionButton boxOption;
    boxOption.initFrom(box);
    // The indicator rectangle is in the box's coordinates, and moving it by the box's position
    // places it within the panel's grab.
    const QRect indicator = box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &boxOption, box).translated(box->pos());
    EXPECT_GE(BestContrast(image, indicator, panel.palette().color(QPalette::Window)), 3.0);

    QStyleOptionViewItem itemOption;
    itemOption.initFrom(list->viewport());
    itemOption.rect = list->visualItemRect(item);
    itemOption.features = QStyleOptionViewItem::HasCheckIndicator;
    const QRect check = list->style()
                            ->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &itemOption, list)
                            .translated(list->viewport()->mapTo(&panel, QPoint()));
    EXPECT_GE(BestContrast(image, check, list->palette().color(QPalette::Base)), 3.0);
  }
  // Skins change the whole application, so the default is restored for later tests.
  manager.Apply(QLatin1String(DefaultSkinName), {});
}

class ThemeWindowTest : public TSimEngineTest {
protected:
  // The shipped skins are copied beside the program in bin/Themes. XDG_DATA_HOME makes user skins
  // come from UserData's stickweave/Themes, as the test that adds Mine shows.
  void SetUp() override {
    UseSkinStyle();
    CopyShipped();
    qputenv("XDG_DATA_HOME", UserData.path().toLocal8Bit());
  }
  void TearDown() override {
    qunsetenv("XDG_DATA_HOME");
    // Undoes both application-wide changes made for the window.
    TSkinManager().Apply(QLatin1String(DefaultSkinName), {});
  }
  void CopyShipped() {
    QDir().mkpath(Root.filePath("bin/Themes"));
    for (const QString& name : QDir(ShippedThemes).entryList({QStringLiteral("*.skin")}))
      QFile::copy(ShippedThemes + "/" + name, Root.filePath("bin/Themes/" + name));
  }
  // A setting as the store holds it before the window starts.
  static void Store(TSimPlatform& APlatform, const char* AName, const QVariant& AValue) {
    // The value goes under the key the engine reads at startup, so it acts like a setting from an
    // earlier run.
    APlatform.Settings->Keys[QStringLiteral("\\Software\\") + bwkTAppContextJoy(bwkTAppContextJoy::StickweaveContext).FullName()]
                            [QLatin1String(AName)] = AValue;
  }
  static QColor AppColor(QPalette::ColorRole ARole) { return QApplication::palette().color(ARole); }

  QTemporaryDir UserData;
};

// Installed, the skins are in the prefix's share/stickweave/Themes, not beside
// the program in bin/.
TEST_F(ThemeWindowTest, FindsTheShippedSkinsWhereTheProgramIsInstalled) {
  ASSERT_TRUE(QDir().mkpath(Root.filePath("share/stickweave")));
  // Once the themes sit only under share/stickweave/Themes, DataPath is expected there and the
  // skins are found.
  ASSERT_TRUE(QDir().rename(Root.filePath("bin/Themes"), Root.filePath("share/stickweave/Themes")));
  TSimPlatform installed(Root.path());
  Store(installed, "Theme", QStringLiteral("High Contrast"));
  TEngine engine(installed.Platform, MainThread);
  TfrmMain window(engine);
  EXPECT_EQ(engine.Settings().DataPath, Root.filePath("share/stickweave/"));
  EXPECT_EQ(window.Skins()->Names(), (QStringList{"High Contrast", "Material Dark", "Material Light"}));
  EXPECT_EQ(window.Skins()->Current().Name, QStringLiteral("High Contrast"));
}

TEST_F(ThemeWindowTest, StartsInTheStoredSkinOrTheDefaultOne) {
  Store(Sim, "Theme", QStringLiteral("Material Light"));
  // 400 lies above the hue range and is expected back as 360.
  Store(Sim, "ThemeHue", 400);
  Store(Sim, "ThemeSaturation", -20);
  // This file lacks WindowText, so it is logged as left out and not listed.
  WriteFile(Root.filePath("bin/Themes/Broken.skin"), "Window = #202020\n");
  QDir().mkpath(UserData.filePath("stickweave/Themes"));
  WriteFile(UserData.filePath("stickweave/Themes/Mine.skin"), QByteArray("Name = Mine\n") + MinimalSkin);
  {
    TfrmMain window(Engine);
    EXPECT_EQ(window.Skins()->Names(), (QStringList{"High Contrast", "Material Dark", "Material Light", "Mine"}));
    EXPECT_EQ(window.Skins()->Current().Name, QStringLiteral("Material Light"));
    EXPECT_EQ(Engine.Settings().ThemeHue, 360);  // clamped
    EXPECT_EQ(window.Skins()->Shift(), (TThemeShift{360, -20, 0}));
    EXPECT_EQ(AppColor(QPalette::Window), ShiftColor(QColor(0xf3, 0xf4, 0xf6), {360, -20, 0}));
    EXPECT_TRUE(Engine.LogLines().Lines().join('\n').contains(
        "**Skin file " + Root.filePath("bin/Themes/Broken.skin") + " left out: no colour for WindowText"));
  }

  TSimPlatform again(Root.path());
  // An unknown stored theme is replaced by Material Dark, and the brightness is expected back as
  // 0, not the stored 30.
  Store(again, "Theme", QStringLiteral("Gone"));
  Store(again, "ThemeBrightness", 30);
  TEngine engine(again.Platform, MainThread);
  TfrmMain window(engine);
  EXPECT_EQ(engine.Settings().Theme, QStringLiteral("Material Dark"));
  EXPECT_EQ(engine.Settings().ThemeBrightness, 0);
  EXPECT_EQ(AppColor(QPalette::Window), QColor(0x26, 0x2a, 0x30));
}

TEST_F(ThemeWindowTest, ThemeBarAppliesMovesTogetherAndChoosesSkins) {
  TfrmMain window(Engine);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  TThemeBar* bar = window.ThemeBar();
  ASSERT_NE(bar, nullptr);
  // The bar starts hidden, and actViewTheme toggles it.
  EXPECT_FALSE(bar->isVisible());

  window.Action(QStringLiteral("actViewTheme"))->trigger();
  ASSERT_TRUE(bar->isVisible());
  auto* hue = bar->findChild<QSlider*>(QStringLiteral("tbHue"));
  auto* saturation = bar->findChild<QSlider*>(QStringLiteral("tbSaturation"));
  auto* brightness = bar->findChild<QSlider*>(QStringLiteral("tbBrightness"));
  auto* skins = bar->findChild<QComboBox*>(QStringLiteral("cbSkin"));
  EXPECT_EQ(skins->currentText(), QStringLiteral("Material Dark"));
  EXPECT_EQ(hue->maximum(), 360);
  EXPECT_EQ(saturation->minimum(), -100);

  // A drag: every step restarts the timer and leaves the controls usable.
  const QColor highlight = AppColor(QPalette::Highlight);
  // Each slider change restarts the 300 ms timer, so nothing is applied until the sliders rest.
  for (int value : {10, 40, 90}) {
    hue->setValue(value);
    EXPECT_TRUE(hue->isEnabled());
  }
  brightness->setValue(-10);
  QTimer* timer = bar->ThemeTimer();
  EXPECT_TRUE(timer->isActive());
  EXPECT_EQ(timer->interval(), 300);
  EXPECT_EQ(AppColor(QPalette::Highlight), highlight);  // nothing applied yet
  QTRY_VERIFY_WITH_TIMEOUT(!timer->isActive(), 2000);
  // Only the last hue and brightness values take effect.
  EXPECT_EQ(AppColor(QPalette::Highlight), ShiftColor(highlight, {90, 0, -10}));
  EXPECT_EQ(Engine.Settings().ThemeHue, 90);
  EXPECT_EQ(Engine.Settings().ThemeBrightness, -10);
  EXPECT_TRUE(hue->isEnabled());

  // Reset zeroes the sliders and applies the unshifted skin once the timer fires.
  bar->findChild<QPushButton*>(QStringLiteral("btnThemeReset"))->click();
  EXPECT_EQ(hue->value(), 0);
  QTRY_VERIFY_WITH_TIMEOUT(!timer->isActive(), 2000);
  EXPECT_EQ(AppColor(QPalette::Highlight), highlight);
  EXPECT_EQ(Engine.Settings().ThemeHue, 0);
  EXPECT_EQ(Engine.Settings().ThemeBrightness, 0);

  // Choosing a skin drops the shift and wears it at once.
  saturation->setValue(50);
  // setCurrentIndex does not emit activated, so the signal is emitted by hand.
  skins->setCurrentIndex(skins->findText(QStringLiteral("Material Light")));
  emit skins->activated(skins->currentIndex());
  // Choosing a skin stops any pending shift, zeroes the sliders and applies the skin at once.
  EXPECT_FALSE(timer->isActive());
  EXPECT_EQ(saturation->value(), 0);
  EXPECT_EQ(Engine.Settings().Theme, QStringLiteral("Material Light"));
  EXPECT_EQ(Engine.Settings().ThemeSaturation, 0);
  EXPECT_EQ(AppColor(QPalette::Window), QColor(0xf3, 0xf4, 0xf6));

  // The banner wears the skin's highlight colours.
  Engine.Settings().VoiceMuted = true;
  auto* banner = window.findChild<QLabel*>(QStringLiteral("lblVoiceMuted"));
  banner->show();
  // The banner repaints after the skin changes, so its grab is polled until the expected colour
  // appears.
  QTRY_COMPARE_WITH_TIMEOUT(banner->grab().toImage().pixelColor(1, 1), QColor(0x15, 0x65, 0xc0), 2000);
  const QImage image = banner->grab().toImage();
  // Some pixel, namely the text, has to reach 4.5:1 against the banner's background.
  EXPECT_GE(BestContrast(image, image.rect(), QColor(0x15, 0x65, 0xc0)), 4.5);  // its text

  window.Action(QStringLiteral("actViewTheme"))->trigger();
  EXPECT_FALSE(bar->isVisible());
}

}  // namespace
