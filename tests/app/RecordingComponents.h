/*
 * Implements every component interface that TComponents bundles, and turns each request into one
 * short text line appended to a journal the caller owns. A test can then assert the exact order of
 * start, stop, reset and apply requests. The keyboard query and the debug flag are plain public
 * fields rather than journal entries.
 */
#pragma once

#include "app/Components.h"
#include "core/Settings.h"
#include "macros/SimDriverLinks.h"

#include <QStringList>

// Components that write what they were asked into a journal shared with the
// simulated platform, so a test sees the order of everything.
class TRecordingComponents final : public IInputDevices,
                                   public ITriggerServers,
                                   public IOutputDrivers,
                                   public ICurveGroupSwitch,
                                   public IProfileObservers {
public:
  // The journal is held by reference, so it must outlive this object; other recorders can append
  // to the same list to interleave their entries.
  explicit TRecordingComponents(QStringList& AJournal) : FJournal(AJournal) {}
  void Start3DMouse(bool AEnabled) override { Note(AEnabled ? "3dmouse: start" : "3dmouse: stop"); }
  void Stop3DMouse() override { Note("3dmouse: stop"); }
  void CloseJoysticks() override { Note("joysticks: close"); }
  void VoiceOff() override { Note("voice: off"); }
  void SetDebug(bool ADebug) override { Debug = ADebug; }
  // Only the UDP flag of the settings shows in the entry; any other setting leaves no trace.
  void Start(const bwkTSettings& ASettings) override {
    Note(ASettings.UDPServerEnabled ? "servers: start udp" : "servers: start");
  }
  void StopUdp() override { Note("servers: stop udp"); }
  void StopAll() override { Note("servers: stop all"); }
  void Enumerate() override { Note("drivers: enumerate"); }
  // A test sets Keyboard beforehand to choose the answer; the query itself writes nothing to the
  // journal.
  bool KeyboardPresent() const override { return Keyboard; }
  void ResetKeyboard() override { Note("keyboard: reset"); }
  void ConnectKeyboard() override { Note("keyboard: connect"); }
  void ResetAll() override { Note("drivers: reset"); }
  void ReleaseAll() override { Note("drivers: release"); }
  void ApplyCurveGroup(const QString& AReference) override { FJournal << QStringLiteral("curve group: ") + AReference; }

  void ReapplyVoice() override { Note("voice: reapply"); }
  void TriggersChanged() override { Note("triggers: changed"); }
  void ApplyOutputAxisGroup() override { Note("outputs: apply"); }
  // Every slot but the fourth is this object, and the fourth is the Links member; the positions
  // follow the member order of TComponents.
  TComponents All() { return {this, this, this, &Links, this, this}; }
  TSimDriverLinks Links;
  bool Keyboard = false;
  bool Debug = false;

private:
  void Note(const char* AText) { FJournal << QLatin1String(AText); }
  QStringList& FJournal;
};
