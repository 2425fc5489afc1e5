#pragma once

#include "core/Log.h"
#include "platform/Hid.h"

#include <functional>
#include <memory>

// The links to the two virtual mice: the absolute one moves the pointer to a
// place on the whole desktop, the relative one moves it by steps; both carry
// the three buttons (01h left, 02h right, 04h middle). Each is found once at
// start-up and checked back in at shutdown. Main thread only.
class TMouseLink {
public:
  using TLogFn = std::function<void(TLogType, const QString&)>;
  // A line for the mouse's own memo on the Output page.
  using TMemoFn = std::function<void(const QString&)>;

  ~TMouseLink();
  // Start-up: the enumeration handler over every device offered.
  void Enumerate();
  bool Found() const { return FDevice != nullptr; }
  // The reset report; then the reset line to the memo and the log.
  void Reset();
  // Shutdown, after the reset: the device goes back.
  void CheckIn() { FDevice.reset(); }

protected:
  struct TNames {
    QString Product;      // the device's product string
    QString Controller;   // names the create-error line: "HidCtlMouseAbs"
    QString ResetLine;    // "Mouse abs driver reset."
  };
  TMouseLink(TNames ANames, IHidDevices* AHid, TLogFn ALog, TMemoFn AMemo, std::function<bool()> AShuttingDown);
  virtual QByteArray ResetReport() const = 0;
  void Send(const QByteArray& AReport);

private:
  bool OnDevice(const THidDeviceInfo& AInfo);

  TNames FNames;
  IHidDevices* FHid;
  TLogFn FLog;
  TMemoFn FMemo;
  std::function<bool()> FShuttingDown;
  std::unique_ptr<IHidDevice> FDevice;
};

class TMouseAbsLink final : public TMouseLink {
public:
  TMouseAbsLink(IHidDevices* AHid, TLogFn ALog, TMemoFn AMemo, std::function<bool()> AShuttingDown);
  // A move to AX, AY (0..32768 on the whole desktop) with these buttons held.
  void SendMouseAbs(int AX, int AY, int AButtons);

protected:
  QByteArray ResetReport() const override;
};

class TMouseRelLink final : public TMouseLink {
public:
  TMouseRelLink(IHidDevices* AHid, TLogFn ALog, TMemoFn AMemo, std::function<bool()> AShuttingDown);
  // A move by ADX, ADY (their low 8 bits, read as signed steps) with these buttons held.
  void SendMouseRel(int ADX, int ADY, int AButtons);

protected:
  QByteArray ResetReport() const override;
};
