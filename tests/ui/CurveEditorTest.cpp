/*
 * Tests the curve editor dialog against a simulated engine. SetUp builds a profile "Editing" with
 * a 3D mouse group "Flight" and a device "Pad" holding group "Drive", saves it, connects a
 * simulated pad and selects "Flight". Each test then opens a TfrmCurve on an address and drives
 * its widgets. Saved rereads the profile file and Live reads what the connected controller holds,
 * so every edit is checked both as stored and as applied. Choose fires a preset-menu item by
 * caption, and the CurveSelected hook appends each selected axis to Selected.
 */
#include "ui/CurveEditor.h"

#include "tests/fixtures/SimEngine.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>

namespace {

class CurveEditorTest : public TSimEngineTest {
protected:
  void SetUp() override {
    // The groups are added and the profile stored before any device is declared or connected, so
    // the connected pad and the 3D mouse selection can look the groups up by name.
    Engine.Create();
    ASSERT_TRUE(Engine.Profiles().Create(QStringLiteral("Editing")).Ok);
    TSKWProfile& profile = *Engine.Profiles().Current();
    profile.CurveGroups.List.Add(QStringLiteral("Flight"),
                                 std::make_unique<TCurveGroup>(QStringLiteral("Flight"), TCurveType::ctDxWare));
    const int device = profile.AddDevice(QStringLiteral("Pad"));
    profile.Devices.List[device].CurveGroups.List.Add(
        QStringLiteral("Drive"), std::make_unique<TCurveGroup>(QStringLiteral("Drive"), TCurveType::ctDevice));
    ASSERT_TRUE(Engine.Profiles().Store().SaveCurrent());
    // The live controllers: a connected "Pad" with its current group "Drive", and the 3D mouse on "Flight".
    TJoystickDescription pad{QStringLiteral("Pad"), {}};
    // Every axis of the pad gets the same {true, 1000} description, so any axis a test addresses,
    // such as Slider, has a live counterpart for Live to read.
    for (TJoystickAxisRange& axis : pad.Axes) axis = {true, 1000};
    Sim.Joysticks->Declare(pad);
    Engine.ConnectDevices();
    Engine.SelectDxWareCurveGroup(Engine.Profiles().CurveGroupIndex(QStringLiteral("Flight")));
    // Selected records the axis of every address the editor reports through the hook, in call
    // order; PrevAndNextWrapAndSelectTheCurve compares the whole list.
    Hooks.CurveSelected = [this](const TCurveAddress& AAddress) { Selected << AAddress.Axis; };
  }

  // Edit must succeed for the address. The editor is shown before returning because isVisible is
  // false for any widget whose window was never shown, and several tests check visibility.
  std::unique_ptr<TfrmCurve> Open(const TCurveAddress& AAddress) {
    auto editor = std::make_unique<TfrmCurve>(Engine, Clipboard, Hooks);
    EXPECT_TRUE(editor->Edit(AAddress));
    editor->show();
    return editor;
  }

  // The curve as the profile file now holds it.
  TCurve Saved(const TCurveAddress& AAddress) {
    // A fresh profile object is loaded from the current profile's path, so the result reflects the
    // file and not the in-memory profile the editor also changes.
    TSKWProfile reread(QStringLiteral("Editing"), false);
    reread.FullPath = Engine.Profiles().Current()->FullPath;
    EXPECT_TRUE(reread.Load().Ok());
    const TCurve* curve = FindCurve(reread, AAddress);
    // A missing curve yields a default TCurve, so the caller's checks fail instead of
    // dereferencing null.
    return curve ? *curve : TCurve{};
  }

  // What the live controller took of the addressed curve (the 3D mouse or "Pad").
  TCurve Live(const TCurveAddress& AAddress) {
    // Precondition: the axis name maps to an index, because the optional result is dereferenced
    // directly.
    const int index = *JoyAxisIndex(AAddress.Axis);
    TCurve live;
    live.Axis = AAddress.Axis;
    const TShapedAxis* shaped = nullptr;
    // 3D mouse axes carry no alignment, so live.Alignment keeps its default there; device axes
    // report ShownEnabled rather than a plain enabled flag.
    if (AAddress.Type == TCurveType::ctDxWare) {
      const TDxWareAxis& axis = Engine.DxWare().Motion().Axis(index);
      live.Enabled = axis.Enabled;
      shaped = &axis;
    } else {
      const TJoyAxis& axis = Engine.Joysticks().FindMotion(AAddress.DeviceName)->Axis(index);
      live.Enabled = axis.ShownEnabled;
      live.Alignment = axis.Alignment;
      shaped = &axis;
    }
    live.Invert = shaped->Shaping.Invert;
    // Trim and DeadZone are cast to int, so the comparison with the stored integer values is
    // exact.
    live.Trim = int(shaped->Shaping.Trim);
    live.DeadZone = int(shaped->Shaping.DeadZone);
    // All live control points are copied in order. live.ControlPoints must be at least as long as
    // the axis's list, because std::copy writes past no bound check.
    std::copy(shaped->ControlPoints.begin(), shaped->ControlPoints.end(), live.ControlPoints.begin());
    return live;
  }

  static void Choose(TfrmCurve& AEditor, const QString& AItem) {
    // The first action whose caption matches is triggered; if none matches, the test is marked
    // failed and continues.
    for (QAction* action : AEditor.btnPresets->menu()->actions())
      if (action->text() == AItem) return action->trigger();
    ADD_FAILURE() << "no menu item " << AItem.toStdString();
  }

  // TX has an empty device name because 3D mouse curves belong to the profile's groups and not to
  // a device.
  TCurveAddress TX{TCurveType::ctDxWare, {}, QStringLiteral("Flight"), QStringLiteral("TX")};
  TCurveAddress Slider{TCurveType::ctDevice, QStringLiteral("Pad"), QStringLiteral("Drive"), QStringLiteral("Slider")};
  TCurvePointsClipboard Clipboard;
  TCurveEditorHooks Hooks;
  QStringList Selected;
};

TEST_F(CurveEditorTest, ShowsTheCurveAndNamesItFiftyMillisecondsLater) {
  FindCurve(*Engine.Profiles().Current(), TX)->Trim = 12;
  auto editor = Open(TX);
  // Sliders run from 0 to 300 for points 0.0 to 3.0, so a point of 1.0 shows as 100; the 3D mouse
  // limits trim to -300 and dead zone to 350, unlike the device checks below.
  EXPECT_TRUE(editor->isModal());
  EXPECT_TRUE(editor->windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_EQ(editor->seTrim->value(), 12);
  EXPECT_EQ(editor->seTrim->minimum(), -300);
  EXPECT_EQ(editor->seDeadZone->maximum(), 350);
  EXPECT_FALSE(editor->rgAlignment->isVisible()) << "3D mouse curves always act about zero";
  EXPECT_EQ(editor->tb[0]->orientation(), Qt::Vertical);
  EXPECT_EQ(editor->tb[20]->maximum(), 300);
  EXPECT_EQ(editor->tb[20]->value(), 100);
  EXPECT_TRUE(editor->chkMirror->isChecked());

  // The caption is set only after the 50 ms delay: at 49 ms it is still unset, and the one further
  // millisecond sets it.
  EXPECT_NE(editor->windowTitle(), QStringLiteral("Curve Editor: [DxWare].TX"));
  Sim.Timers->Advance(std::chrono::milliseconds(49));
  EXPECT_NE(editor->windowTitle(), QStringLiteral("Curve Editor: [DxWare].TX"));
  Sim.Timers->Advance(std::chrono::milliseconds(1));
  EXPECT_EQ(editor->windowTitle(), QStringLiteral("Curve Editor: [DxWare].TX"));

  auto device = Open(Slider);
  Sim.Timers->Advance(TfrmCurve::CaptionDelay);
  EXPECT_EQ(device->windowTitle(), QStringLiteral("Curve Editor: [Pad].Slider"));
  EXPECT_TRUE(device->rgAlignment->isVisible());
  // A device curve that was never edited shows the third alignment button checked.
  EXPECT_TRUE(device->rbAlignment[2]->isChecked());
  EXPECT_EQ(device->seTrim->maximum(), 8000);
  EXPECT_EQ(device->seDeadZone->singleStep(), 100);
  // The profile holds trim 12 but the live axis still has 0, proving that opening the editor does
  // not apply the curve.
  EXPECT_EQ(Live(TX).Trim, 0) << "showing a curve changes nothing";
}

TEST_F(CurveEditorTest, EveryEditIsSavedAtOnceAndApplied) {
  const struct {
    const char* Name;
    std::function<void(TfrmCurve&)> Do;
    std::function<bool(const TCurve&)> Holds;
  } cases[] = {
      {"key up on a slider", [](TfrmCurve& E) { QTest::keyClick(E.tb[3], Qt::Key_Up); },
       [](const TCurve& C) { return C.ControlPoints[3] == 1.01f && C.ControlPoints[17] == 1.0f; }},
      {">>", [](TfrmCurve& E) { E.btnUpCoarse->click(); },
       [](const TCurve& C) { return C.ControlPoints[0] == 1.1f && C.ControlPoints[20] == 1.1f; }},
      {"<", [](TfrmCurve& E) { E.btnDownFine->click(); }, [](const TCurve& C) { return C.ControlPoints[9] == 0.99f; }},
      {"preset", [](TfrmCurve& E) { Choose(E, QStringLiteral("Left - Shallow, no explicit deadzone")); },
       [](const TCurve& C) { return C.Alignment == TCurveAlignment::caLeft && C.ControlPoints[1] == 0.02f; }},
      {"alignment", [](TfrmCurve& E) { E.rbAlignment[0]->click(); },
       [](const TCurve& C) { return C.Alignment == TCurveAlignment::caLeft; }},
      {"invert", [](TfrmCurve& E) { E.chkInvert->click(); }, [](const TCurve& C) { return C.Invert; }},
      {"enabled", [](TfrmCurve& E) { E.chkEnabled->click(); }, [](const TCurve& C) { return !C.Enabled; }},
      {"trim", [](TfrmCurve& E) { E.seTrim->setValue(-700); }, [](const TCurve& C) { return C.Trim == -700; }},
      {"dead zone when left", [](TfrmCurve& E) {
         // The dead zone is stored on editingFinished, so the case emits the signal itself after
         // setting the value.
         E.seDeadZone->setValue(400);
         emit E.seDeadZone->editingFinished();
       },
       [](const TCurve& C) { return C.DeadZone == 400; }},
  };
  // Each case starts from the same right-aligned curve, written to both the file and the live
  // device. Holds must be false on that start (checked before opening), so a pass proves the edit
  // changed the value.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const TCurve start(QStringLiteral("Slider"), {}, {}, false, true, false, 0, 0, TCurveAlignment::caRight);
    *FindCurve(*Engine.Profiles().Current(), Slider) = start;
    ASSERT_TRUE(Engine.Profiles().Store().SaveCurrent());
    // The start curve is pushed to the live pad as well, so Live and Saved begin from the same
    // state.
    Engine.ApplyEditedCurve(Slider, start);
    ASSERT_FALSE(c.Holds(Live(Slider)));
    auto editor = Open(Slider);
    c.Do(*editor);
    EXPECT_TRUE(c.Holds(Saved(Slider))) << "saved";
    EXPECT_TRUE(c.Holds(Live(Slider))) << "applied";
  }
}

TEST_F(CurveEditorTest, DraggingMirrorsACentredCurveAndAppliesOnRelease) {
  auto editor = Open(TX);
  QSlider* three = editor->tb[3];
  // Holding the slider down makes the position change a drag. The partner of slider i is 20 - i,
  // so 3 pairs with 17; position 50 means 0.5.
  three->setSliderDown(true);
  three->setSliderPosition(50);
  EXPECT_EQ(editor->tb[17]->value(), 50) << "the mirrored slider follows";
  // During the drag the in-memory profile already holds the mirrored point, but the live axis
  // keeps 1.0 until the slider is released.
  EXPECT_EQ(FindCurve(*Engine.Profiles().Current(), TX)->ControlPoints[17], 0.5f);
  EXPECT_EQ(Live(TX).ControlPoints[3], 1.0f) << "not applied while dragging";
  three->setSliderDown(false);
  EXPECT_EQ(Live(TX).ControlPoints[3], 0.5f);
  EXPECT_EQ(Live(TX).ControlPoints[17], 0.5f);
  const TCurve saved = Saved(TX);
  EXPECT_EQ(saved.ControlPoints[3], 0.5f);
  EXPECT_EQ(saved.ControlPoints[17], 0.5f);
  EXPECT_EQ(saved.ControlPoints[10], 1.0f);

  // The middle slider has no partner; without "Mirror" no slider has one.
  editor->tb[10]->setSliderDown(true);
  editor->tb[10]->setSliderPosition(20);
  editor->tb[10]->setSliderDown(false);
  editor->chkMirror->setChecked(false);
  editor->tb[5]->setSliderDown(true);
  editor->tb[5]->setSliderPosition(70);
  editor->tb[5]->setSliderDown(false);
  const TCurve after = Saved(TX);
  EXPECT_EQ(after.ControlPoints[10], 0.2f);
  EXPECT_EQ(after.ControlPoints[5], 0.7f);
  EXPECT_EQ(after.ControlPoints[15], 1.0f);
}

TEST_F(CurveEditorTest, PresetPointsShowExactlyAndCopyPasteOutlivesTheDialog) {
  {
    auto editor = Open(TX);
    const TCurve before = Live(TX);
    Choose(*editor, QStringLiteral("Paste"));
    EXPECT_EQ(Live(TX), before) << "nothing to paste before the first Copy";
    Choose(*editor, QStringLiteral("Centered - Steep, no explicit deadzone, with increased sensitivity"));
    // In float, 1.17f times 100 is 116.99999..., which would truncate to 116. A value of 117 shows
    // that the preset point is rounded when shown.
    EXPECT_EQ(editor->tb[6]->value(), 117);
    EXPECT_EQ(FindCurve(*Engine.Profiles().Current(), TX)->Alignment, TCurveAlignment::caCenter);
    Choose(*editor, QStringLiteral("Copy"));
    editor->btnClose->click();
  }
  auto editor = Open(Slider);
  Choose(*editor, QStringLiteral("Paste"));
  const TCurve pasted = Saved(Slider);
  EXPECT_EQ(pasted.ControlPoints[6], 1.17f);
  // The slider curve keeps its own right alignment even though the copied curve was centred.
  EXPECT_EQ(pasted.Alignment, TCurveAlignment::caRight) << "paste takes the points only";
  // Reset brings the pasted point 6 back to 1.0 and writes that to the file.
  editor->btnReset->click();
  EXPECT_EQ(Saved(Slider).ControlPoints[6], 1.0f);
}

TEST_F(CurveEditorTest, DigitalSettingsAreSavedAndRebuildTheKeyTableWithoutApplying) {
  auto editor = Open(TX);
  editor->chkDigital->click();
  QTest::keyClicks(editor->txtDigitalNeg, QStringLiteral("[A_DN]"));
  QTest::keyClicks(editor->txtDigitalPos, QStringLiteral("[D_DN]"));
  const TCurve saved = Saved(TX);
  EXPECT_TRUE(saved.Digital);
  EXPECT_EQ(saved.Digital_Char_Neg, QStringLiteral("[A_DN]"));
  EXPECT_EQ(saved.Digital_Char_Pos, QStringLiteral("[D_DN]"));
  const std::vector<TAxisKeySender>& senders = Engine.KeySenders().Entries();
  // Saving the digital settings rebuilds the key senders from the profile: one entry, keyed
  // "[DxWare].TX", carrying the two typed key texts.
  ASSERT_EQ(senders.size(), 1u) << "the digital axes were rebuilt";
  EXPECT_EQ(senders[0].SourceKey, QStringLiteral("[DxWare].TX"));
  EXPECT_EQ(senders[0].KeyNeg, QStringLiteral("[A_DN]"));
  EXPECT_EQ(senders[0].KeyPos, QStringLiteral("[D_DN]"));
}

TEST_F(CurveEditorTest, PrevAndNextWrapAndSelectTheCurve) {
  auto editor = Open(TX);
  FindCurve(*Engine.Profiles().Current(), {TCurveType::ctDxWare, {}, QStringLiteral("Flight"), QStringLiteral("RZ")})
      ->Trim = -33;
  // Prev from TX wraps round to RZ. The trim set on RZ in memory after opening shows up, so moving
  // reads the curve afresh.
  editor->btnPrev->click();
  EXPECT_EQ(editor->Address().Axis, QStringLiteral("RZ"));
  EXPECT_EQ(editor->seTrim->value(), -33);
  Sim.Timers->Advance(TfrmCurve::CaptionDelay);
  EXPECT_EQ(editor->windowTitle(), QStringLiteral("Curve Editor: [DxWare].RZ"));
  editor->btnNext->click();
  editor->btnNext->click();
  // The hook fires for each move (Prev, then Next twice), giving RZ, TX, TY.
  EXPECT_EQ(Selected, (QStringList{"RZ", "TX", "TY"}));
  EXPECT_EQ(Live({TCurveType::ctDxWare, {}, QStringLiteral("Flight"), QStringLiteral("RZ")}).Trim, 0)
      << "moving to a curve changes nothing";
}

TEST_F(CurveEditorTest, ReplacingTheProfileClosesTheEditorAndLeavesTheNewOneAlone) {
  auto editor = Open(TX);
  // Creating "Other" makes it the current profile while the editor still points into "Editing".
  ASSERT_TRUE(Engine.Profiles().Create(QStringLiteral("Other")).Ok);
  TSKWProfile& other = *Engine.Profiles().Current();
  other.CurveGroups.List.Add(QStringLiteral("Flight"),
                             std::make_unique<TCurveGroup>(QStringLiteral("Flight"), TCurveType::ctDxWare));
  // The next edit closes the editor instead of writing to the same-named curve in the new profile,
  // and nothing reaches the live 3D mouse.
  editor->btnUpCoarse->click();
  EXPECT_FALSE(editor->isVisible());
  EXPECT_EQ(FindCurve(other, TX)->ControlPoints[0], 1.0f) << "a curve of the same name in another profile";
  EXPECT_EQ(Live(TX).ControlPoints[0], 1.0f);

  auto again = Open(TX);
  // Calling ProfileReplaced directly also hides the editor and drops its curve pointer.
  again->ProfileReplaced();
  EXPECT_FALSE(again->isVisible());
  EXPECT_EQ(again->Curve(), nullptr);
}

}  // namespace
