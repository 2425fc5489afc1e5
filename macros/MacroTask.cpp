#include "macros/MacroTask.h"

#include "platform/FileOpener.h"
#include "platform/Keystrokes.h"
#include "platform/SoundPlayer.h"
#include "platform/UdpSender.h"
#include "platform/WindowTargeting.h"

#include <QFileInfo>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <exception>

bool IsTargetedCommand(TcmtCommandType AType) {
  using enum TcmtCommandType;
  switch (AType) {
    case cmtJoyButtonDown: case cmtJoyButtonUp: case cmtJoyHatDown: case cmtJoyHatUp: case cmtAxisCurveGroup:
    case cmtKeyboardText: case cmtKeyboardDown: case cmtKeyboardUp: case cmtMouseMoveAbs: case cmtMouseMoveRel:
    case cmtAxisAll: case AxisRx: case AxisRy: case AxisRz: case AxisTx: case AxisTy: case AxisTz: case AxisSlider:
    case AxisDial: case AxisWheel:
      return true;
    default:
      return false;
  }
}

namespace {

TKeyMode KeyModeOf(TcmtCommandType AType) {
  switch (AType) {
    case TcmtCommandType::cmtKeyboardDown: return TKeyMode::kmDown;
    case TcmtCommandType::cmtKeyboardUp: return TKeyMode::kmUp;
    default: return TKeyMode::kmText;
  }
}

}  // namespace

void RunMacroTask(const TMacroTaskParams& AParams, TMacroServices& AServices, TStopWaiter& AWaiter,
                  const std::function<void(TMacroMessage)>& APost) {
  using enum TcmtCommandType;
  const QStringList lines = AParams.Commands.isEmpty() ? QStringList() : AParams.Commands.split(ScriptLineSeparator);
  const auto post = [&](const TCommandRecord& ARecord) { APost(TMacroMessage{MacroMsgCommand, ARecord, {}}); };
  const TStopWait wait = [&AWaiter](int AMilliseconds) { return AWaiter.Wait(AMilliseconds); };
  THeldKeys heldKeys;

  int passes = 0;
  int repeatCount = 0;
  int repeatStart = 0;
  // Once a stop is requested no further line runs.
  for (int i = 0; i < lines.size() && !AWaiter.StopRequested(); ++i) {
    TCommandRecord record;
    record.Index = i;
    if (TcmtCommandParser::ParseCommandToRec(lines[i], record)) {
      const bool targeted = IsTargetedCommand(record.Typex);
      const bool reached =
          !targeted || (AParams.TargetAppEnabled && AServices.Targeting &&
                        TargetReached(AServices.Targeting->ActivateTarget(
                            AParams.TargetApp, static_cast<int>(std::clamp<qint64>(AParams.AppActivatePause, 0, INT32_MAX)),
                            AWaiter.Token())));
      if (reached && !AWaiter.StopRequested()) {
        switch (record.Typex) {
          case cmtPause:
            post(record);
            AWaiter.Wait(record.PauseMS);
            break;
          case cmtPlaySound:
            post(record);
            if (QFileInfo::exists(record.FileName) && AServices.Sound)
              AServices.Sound->PlayWaveFile(record.FileName, AWaiter.Token());
            break;
          case cmtKeyboardText:
          case cmtKeyboardDown:
          case cmtKeyboardUp:
            post(record);
            if (AServices.Keystrokes)
              AServices.Keystrokes->TypeKeys(record.KeyStr, KeyModeOf(record.Typex), record.KeyDownDelay,
                                             record.InterkeyDelay, wait, heldKeys);
            break;
          case cmtRunFile:
            post(record);
            if (AServices.Files) {
              const TServiceResult opened = AServices.Files->OpenFile(record.FileName);
              if (!opened) APost(TMacroMessage{MacroMsgLogText, {}, QStringLiteral("**Unable to run file: ") + opened.Error().Message});
            }
            break;
          case cmtRepeatStart:
            post(record);
            passes = 0;
            repeatCount = record.Repeats;
            repeatStart = i;
            break;
          case cmtRepeatEnd:
            ++passes;
            if (passes < repeatCount) {
              i = repeatStart;  // the line after REPEAT_START comes next
            } else {
              post(record);
            }
            break;
          case cmtSendUDP: {
            post(record);
            const QByteArray data = DecodeHexPairs(QByteArrayView(record.SendUDPData));
            if (!AServices.Udp || !AServices.Udp->SendDatagram(record.SendUDPDestAddress.trimmed(),
                                                                record.SendUDPDestPort, data))
              return;  // a socket error ends the run here, without the finish message
            break;
          }
          case cmtMouseMoveAbs:
          case cmtMouseMoveRel:
            record.MouseActionContext = 2;
            record.MouseStartFromCurrentPos = true;
            post(record);
            // A stop during the press leaves the move undone; the owner
            // releases the buttons of a stopped run.
            if (!AWaiter.Sleep(record.MousePressDuration)) break;
            record.MouseActionContext = 1;
            record.MouseStartFromCurrentPos = false;
            post(record);
            break;
          case cmtSound: case cmtMouseLeftDown: case cmtMouseRightDown: case cmtMouseMiddleDown:
          case cmtMouseButtonAbs: case cmtMouseButtonRel:
            break;  // no word produces these
          default:
            post(record);  // the main thread acts, or only logs
        }
      }
    }
    AWaiter.Sleep(10);  // after every line
  }
  // Keys left down by a stopped run would stay down for good: no later line
  // releases them now.
  if (AWaiter.StopRequested() && !heldKeys.empty() && AServices.Keystrokes) AServices.Keystrokes->ReleaseKeys(heldKeys);
  APost(TMacroMessage{MacroMsgFinished, {}, {}});
}

TMacroTask::TMacroTask(std::uint64_t AId, TMacroTaskParams AParams, std::shared_ptr<TMacroServices> AServices,
                       TPost APost, TEnded AEnded)
    : FId(AId), FDesc(AParams.Desc), FState(std::make_shared<TState>()) {
  // The thread owns copies of everything it touches, so abandoning the task
  // never leaves it pointing at freed state.
  auto run = [params = std::move(AParams), services = std::move(AServices), post = std::move(APost),
              ended = std::move(AEnded), state = FState](std::stop_token AStop) {
    TStopWaiter waiter(std::move(AStop));
    try {
      RunMacroTask(params, *services, waiter, post);
    } catch (const std::exception& AError) {
      // Nothing may leave a thread; the run ends here, its end still posted.
      post(TMacroMessage{MacroMsgLogText, {}, QStringLiteral("**Macro task failed: ") + QString::fromUtf8(AError.what())});
    }
    // The end is posted before the run counts as finished: whoever waited
    // for the finish then finds the end already queued for delivery.
    state->EndPosted = true;
    ended();
    {
      const std::lock_guard lock(state->Lock);
      state->Finished = true;
    }
    state->Done.notify_all();
  };
  FRun = TTaskThreads::Shared().Run(std::move(run), FStop.get_token());
}

TMacroTask::~TMacroTask() {
  if (FState->EndPosted) {
    // It is past its last wait: what it holds is let go within moments.
    std::unique_lock lock(FRun->Lock);
    FRun->Released.wait(lock, [this] { return FRun->JobReleased; });
  } else {
    FStop.request_stop();  // abandoned: it holds only its own copies
  }
}

bool TMacroTask::WaitFinished(int AMilliseconds) {
  std::unique_lock lock(FState->Lock);
  return FState->Done.wait_for(lock, std::chrono::milliseconds(AMilliseconds), [this] { return FState->Finished.load(); });
}
