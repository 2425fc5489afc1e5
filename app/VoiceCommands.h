#pragma once

#include "app/OutputEdits.h"
#include "core/AxisCommon.h"

#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

class TEngine;

// What a recognised phrase does: the setup commands (bind the output view's
// selected entry, reset the drivers, note the mouse position) and the voice
// triggers. The output view's binding actions come here too, with the phrase
// of their setting, so that muting stops them as well. Main thread only.
class TVoiceCommands {
public:
  explicit TVoiceCommands(TEngine& AEngine);
  // Stops beeps still playing and waits for their threads.
  ~TVoiceCommands();
  TVoiceCommands(const TVoiceCommands&) = delete;
  TVoiceCommands& operator=(const TVoiceCommands&) = delete;

  // AText as heard (AFromSpeech: the prefix must lead it) or as a binding
  // action passes it (no prefix) with the item it binds (ASelection; else
  // the output view is asked). Nothing at all while voice is muted.
  void Recognition(const QString& AText, bool AFromSpeech, const std::optional<TAxisVals>& ASelection = std::nullopt);

  // The presenter's side; either may be left empty.
  // A phrase of the command list to highlight (without the prefix).
  std::function<void(const QString&)> FOnHighlight;
  // The display item selected in the output view (an axis gauge, a button
  // or a hat item); nothing when none is.
  std::function<std::optional<TAxisVals>()> FSelectedOutputItem;

private:
  void Highlight(const QString& APhrase);
  // BeepPath, when beeps are on and the file exists, on a thread of its own:
  // the main thread goes on and sounds already playing keep playing.
  void Beep();
  // The binding macro of the selected output entry (ASide nullopt: the
  // button or hat press); nothing when the selection does not fit.
  void Bind(std::optional<TBindSide> ASide, const std::optional<TAxisVals>& ASelection);
  void CaptureMouse();

  struct TBeep {
    std::jthread Thread;
    std::shared_ptr<std::atomic<bool>> Done;
  };
  TEngine& FEngine;
  std::vector<TBeep> FBeeps;
};
