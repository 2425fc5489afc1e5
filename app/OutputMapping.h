#pragma once

#include "core/AxisCommon.h"
#include "input/JoyMotion.h"

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <functional>

class IDriverLinks;

// What the virtual joystick reports: each of its nine axes follows one
// source axis (a 3D mouse axis or an axis of a connected joystick), each
// button and hat direction one input. Main thread only.
class TOutputMapping {
public:
  // The connected joystick with this product name; nullptr when there is none.
  using TFindMotion = std::function<const TJoyMotion*(const QString& AProduct)>;
  static constexpr std::uint16_t Centre = 16383;

  explicit TOutputMapping(TFindMotion AFindMotion);

  // Looks the sources of AOutput's nine axes up once, so that a merge per
  // report only reads values. Call it whenever the mapping changes or a
  // joystick connects or goes (a merge reads the joysticks found here).
  void Resolve(const TDeviceAxisGroup& AOutput);
  // The nine output words from the sources resolved last: no source gives
  // the centre, the 3D mouse its stored word, a joystick that is not
  // connected 0 (the low end), an axis of a connected one its word.
  std::array<std::uint16_t, 9> Merge() const;

  // The 3D mouse's six shaped values (range AMin..AMax) become its words;
  // its slider, dial and wheel stay 0.
  void CalcJoyPos(const std::array<std::int64_t, 6>& AValues, std::int64_t AMin, std::int64_t AMax);
  const std::array<std::uint16_t, 9>& DxWareState() const { return FDxWareState; }

  // An input with key AKey went down: every output button and hat whose
  // source key is exactly AKey is pressed. True when any matched.
  static bool PressOutputs(const TDeviceAxisGroup& AOutput, const QString& AKey, IDriverLinks& ALinks);
  // An input with key AKey went up: every output button and hat whose source
  // names every input that AKey names (whole names, letter case ignored) is
  // released. True when any matched.
  static bool ReleaseOutputs(const TDeviceAxisGroup& AOutput, const QString& AKey, IDriverLinks& ALinks);
  // The whole input names of a "+"-joined key: split at each "+" that starts
  // a new bracketed name, so "[DxWare].+" stays one name.
  static QStringList KeyNames(const QString& AKey);

private:
  enum class TSourceKind { skNone, skDxWare, skJoystick, skMissing };
  struct TSource {
    TSourceKind Kind = TSourceKind::skNone;
    int Word = 0;                        // the 3D mouse word of skDxWare
    const TJoyAxis* Axis = nullptr;      // the joystick axis of skJoystick
  };

  TFindMotion FFindMotion;
  std::array<TSource, 9> FSources;
  std::array<std::uint16_t, 9> FDxWareState{};
};
