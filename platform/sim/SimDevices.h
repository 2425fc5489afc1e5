#pragma once

#include "platform/InputDevices.h"

#include <QStringList>

// The simulated devices write what they were asked into the journal they are
// given (the simulated platform's, so a test sees the order of everything).

// Writes one line per call into the journal it was given.
class TSimJournaling {
protected:
  explicit TSimJournaling(QStringList& AJournal) : FJournal(AJournal) {}
  void Note(const QString& ALine) { FJournal << ALine; }

private:
  QStringList& FJournal;
};

class TSimJoystickDevices final : public IJoystickDevices, private TSimJournaling {
public:
  explicit TSimJoystickDevices(QStringList& AJournal) : TSimJournaling(AJournal) {}
  void CloseAll() override { Note(QStringLiteral("joysticks: close")); }
};

class TSimSpaceMouse final : public ISpaceMouse, private TSimJournaling {
public:
  explicit TSimSpaceMouse(QStringList& AJournal) : TSimJournaling(AJournal) {}
  TResult<void> Open() override;
  void Close() override { Note(QStringLiteral("3dmouse: stop")); }
  QString FailWith;  // non-empty: Open fails with this message
};

class TSimSpeechRecognizer final : public ISpeechRecognizer, private TSimJournaling {
public:
  explicit TSimSpeechRecognizer(QStringList& AJournal) : TSimJournaling(AJournal) {}
  void Stop() override { Note(QStringLiteral("voice: off")); }
};

// "udp: listen 127.0.0.1:5000", "udp: close", "tcp: listen ...", "tcp: close".
class TSimTriggerListeners final : public ITriggerListeners, private TSimJournaling {
public:
  explicit TSimTriggerListeners(QStringList& AJournal) : TSimJournaling(AJournal) {}
  TResult<void> ListenUdp(const QString& AAddress, int APort) override;
  TResult<void> ListenTcp(const QString& AAddress, int APort) override;
  void CloseUdp() override { Note(QStringLiteral("udp: close")); }
  void CloseTcp() override { Note(QStringLiteral("tcp: close")); }
  QString FailWith;  // non-empty: listening fails with this message
};
