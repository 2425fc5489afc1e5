/*
 * Turns the output group's axis sources into nine output words per report. Resolve runs when the
 * mapping or the set of joysticks changes. It stores, in OutputOrder, what each axis follows:
 * nothing, a 3D mouse word index, or a pointer to a joystick axis found through FFindMotion.
 * CalcJoyPos stores the 3D mouse words, and Merge reads those words and the stored joystick axes
 * without any lookup. The static PressOutputs and ReleaseOutputs drive buttons and hats on the
 * driver links by matching input keys against source keys.
 */
#include "app/OutputMapping.h"

#include "drivers/DriverLinks.h"
#include "input/AxisMath.h"

namespace {

// Index i of FSources and of every word array belongs to OutputOrder[i], with Tx first and Wheel
// last.
const TAxisID OutputOrder[9] = {TAxisID::aidTx, TAxisID::aidTy, TAxisID::aidTz, TAxisID::aidRx,    TAxisID::aidRy,
                                TAxisID::aidRz, TAxisID::aidSlider, TAxisID::aidDial, TAxisID::aidWheel};

bool IsAxis(TAxisID AID) { return int(AID) >= int(TAxisID::aidTx) && int(AID) <= int(TAxisID::aidWheel); }

}  // namespace

TOutputMapping::TOutputMapping(TFindMotion AFindMotion) : FFindMotion(std::move(AFindMotion)) {}

void TOutputMapping::Resolve(const TDeviceAxisGroup& AOutput) {
  for (std::size_t i = 0; i < FSources.size(); ++i) {
    const TAxisVals& output = *AOutput.Axis(OutputOrder[i]);
    TSource& source = FSources[i];
    // Every slot is reset to skNone first, so an entry without a source device merges as the
    // centre, whatever it held before.
    source = TSource();
    if (output.SourceDevice.isEmpty()) continue;
    if (output.SourceDevice == QLatin1String("[DxWare]")) {
      source.Kind = TSourceKind::skDxWare;
      // A source id outside aidTx..aidWheel stores -1, which Merge turns into 0.
      source.Word = IsAxis(output.SourceID) ? int(output.SourceID) : -1;
      continue;
    }
    // "[Pad]": the product name between the brackets.
    QString product = output.SourceDevice;
    // Example: "[Pad]" becomes "Pad"; a name without brackets passes unchanged.
    if (product.startsWith(QLatin1Char('['))) product.remove(0, 1);
    if (product.endsWith(QLatin1Char(']'))) product.chop(1);
    // Without a find function, every named device counts as missing.
    const TJoyMotion* motion = FFindMotion ? FFindMotion(product) : nullptr;
    source.Kind = motion != nullptr ? TSourceKind::skJoystick : TSourceKind::skMissing;
    // Kind stays skJoystick even when Axis returns nullptr; Merge tells the two cases apart by the
    // pointer.
    if (motion != nullptr) source.Axis = motion->Axis(output.SourceID);
  }
}

std::array<std::uint16_t, 9> TOutputMapping::Merge() const {
  std::array<std::uint16_t, 9> words{};
  for (std::size_t i = 0; i < FSources.size(); ++i) {
    const TSource& source = FSources[i];
    switch (source.Kind) {
      case TSourceKind::skNone:
        words[i] = Centre;
        break;
      case TSourceKind::skDxWare:
        words[i] = source.Word >= 0 ? FDxWareState[std::size_t(source.Word)] : 0;
        break;
      case TSourceKind::skJoystick:
        // A source axis the device does not name gives the low end, like a missing device.
        words[i] = source.Axis != nullptr ? OutputAxisWord(source.Axis->Curved, source.Axis->Min, source.Axis->Max) : 0;
        break;
      case TSourceKind::skMissing:
        words[i] = 0;
        break;
    }
  }
  return words;
}

void TOutputMapping::CalcJoyPos(const std::array<std::int64_t, 6>& AValues, std::int64_t AMin, std::int64_t AMax) {
  // All six values use the same AMin..AMax range and fill words 0 to 5 in OutputOrder.
  for (std::size_t i = 0; i < AValues.size(); ++i) FDxWareState[i] = OutputAxisWord(AValues[i], AMin, AMax);
  FDxWareState[6] = FDxWareState[7] = FDxWareState[8] = 0;
}

QStringList TOutputMapping::KeyNames(const QString& AKey) {
  QStringList names;
  int start = 0;
  // The loop starts at 1 and stops one before the end, so a "+" in the first or last place never
  // splits. The test i > start keeps every name non-empty.
  for (int i = 1; i + 1 < AKey.size(); ++i) {
    if (AKey[i] == QLatin1Char('+') && AKey[i + 1] == QLatin1Char('[') && i > start) {
      // Example: "[A]+[B]" splits at the "+" before "[B]" into "[A]" and "[B]". "[DxWare].+" has
      // its "+" last, so it stays whole.
      names << AKey.mid(start, i - start);
      start = i + 1;
    }
  }
  names << AKey.mid(start);
  return names;
}

bool TOutputMapping::PressOutputs(const TDeviceAxisGroup& AOutput, const QString& AKey, IDriverLinks& ALinks) {
  bool matched = false;
  for (int i = 0; i < AOutput.ButtonList().Count(); ++i) {
    const TAxisVals& button = AOutput.ButtonList()[i];
    // The match is exact, letter case included, unlike the release side.
    if (button.SourceKey.isEmpty() || button.SourceKey != AKey) continue;
    ALinks.SetJoyButton(button.ButtonNum, true);
    matched = true;
  }
  for (int i = 0; i < AOutput.HatList().Count(); ++i) {
    const TAxisVals& hat = AOutput.HatList()[i];
    if (hat.SourceKey.isEmpty() || hat.SourceKey != AKey) continue;
    ALinks.SetJoyHat(hat.HatNum, true);
    matched = true;
  }
  return matched;
}

bool TOutputMapping::ReleaseOutputs(const TDeviceAxisGroup& AOutput, const QString& AKey, IDriverLinks& ALinks) {
  if (AKey.isEmpty()) return false;
  const QStringList released = KeyNames(AKey);
  // Example: releasing "[A]" matches a source "[A]+[B]", since "[A]" is among its names; releasing
  // "[A]+[C]" does not match it.
  const auto names = [&](const QString& ASourceKey) {
    const QStringList held = KeyNames(ASourceKey);
    for (const QString& name : released)
      if (!held.contains(name, Qt::CaseInsensitive)) return false;
    return true;
  };
  bool matched = false;
  for (int i = 0; i < AOutput.ButtonList().Count(); ++i) {
    const TAxisVals& button = AOutput.ButtonList()[i];
    if (button.SourceKey.isEmpty() || !names(button.SourceKey)) continue;
    ALinks.SetJoyButton(button.ButtonNum, false);
    matched = true;
  }
  for (int i = 0; i < AOutput.HatList().Count(); ++i) {
    const TAxisVals& hat = AOutput.HatList()[i];
    if (hat.SourceKey.isEmpty() || !names(hat.SourceKey)) continue;
    ALinks.SetJoyHat(hat.HatNum, false);
    matched = true;
  }
  return matched;
}
