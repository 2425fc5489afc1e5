/*
 * Finds and drives the HID link to one virtual mouse. The base class owns discovery, the
 * checked-out device and the reset sequence, while the absolute and relative subclasses supply the
 * product names, the reset report and a move call. Enumerate passes offered devices to OnDevice,
 * which keeps the first usable match and resets it at once. Reports are sent only while a device
 * is held.
 */
#include "drivers/MouseLinks.h"

#include "drivers/MouseReport.h"

TMouseLink::TMouseLink(TNames ANames, IHidDevices* AHid, TLogFn ALog, TMemoFn AMemo,
                       std::function<bool()> AShuttingDown)
    : FNames(std::move(ANames)),
      FHid(AHid),
      FLog(std::move(ALog)),
      FMemo(std::move(AMemo)),
      FShuttingDown(std::move(AShuttingDown)) {}

TMouseLink::~TMouseLink() = default;

void TMouseLink::Enumerate() {
  // With no HID layer nothing is found, Found stays false and every send is skipped.
  if (FHid == nullptr) return;
  const THidEnumeration found = FHid->Enumerate();
  for (const THidCreateError& error : found.CreateErrors) {
    // Create errors for other products are skipped, so each link logs only its own.
    if (error.Description != FNames.Product) continue;
    FLog(TLogType::ltHID, QStringLiteral("** %1DeviceCreateError: %2: %3: %4")
                              .arg(FNames.Controller, error.Description, error.ClassDescription, error.Path));
  }
  for (const THidDeviceInfo& info : found.Devices)
    if (!OnDevice(info)) break;
}

bool TMouseLink::OnDevice(const THidDeviceInfo& AInfo) {
  if (FShuttingDown() || FDevice != nullptr) return false;
  // A device of another product, or one with no service, is passed over and enumeration goes on.
  if (AInfo.Product != FNames.Product || AInfo.Service.isEmpty()) return true;
  TResult<std::unique_ptr<IHidDevice>> device = FHid->CheckOut(AInfo.Path, {}, {});
  if (!device) {
    FLog(TLogType::ltHID,
         QStringLiteral("** %1DeviceCreateError: %2: %3").arg(FNames.Controller, AInfo.Product, device.Error().Message));
    // A failed check-out is logged, and the search continues with the next device.
    return true;
  }
  FLog(TLogType::ltHID, QStringLiteral("Found %1 driver.").arg(FNames.Product));
  FDevice = std::move(device.Value());
  // Each newly found device is reset before any move is sent to it.
  Reset();
  return true;
}

void TMouseLink::Send(const QByteArray& AReport) {
  // Failed set-feature calls are not reported: every report states the whole
  // wanted state, so the next one mends a lost one.
  if (FDevice != nullptr) (void)FDevice->SetFeature(AReport);
}

void TMouseLink::Reset() {
  if (FDevice == nullptr) return;
  Send(ResetReport());
  FMemo(FNames.ResetLine);
  FLog(TLogType::ltHID, FNames.ResetLine);
}

TMouseAbsLink::TMouseAbsLink(IHidDevices* AHid, TLogFn ALog, TMemoFn AMemo, std::function<bool()> AShuttingDown)
    : TMouseLink({HidProductMouseAbs, QStringLiteral("HidCtlMouseAbs"), QStringLiteral("Mouse abs driver reset.")}, AHid,
                 std::move(ALog), std::move(AMemo), std::move(AShuttingDown)) {}

void TMouseAbsLink::SendMouseAbs(int AX, int AY, int AButtons) {
  // Moves are dropped silently until a device has been found.
  if (Found()) Send(BuildMouseAbsReport(TMouseCommand::mcMove, AButtons, AX, AY));
}

// Supplies the report that the base Reset sends.
QByteArray TMouseAbsLink::ResetReport() const { return MouseAbsResetReport(); }

TMouseRelLink::TMouseRelLink(IHidDevices* AHid, TLogFn ALog, TMemoFn AMemo, std::function<bool()> AShuttingDown)
    : TMouseLink({HidProductMouseRel, QStringLiteral("HidCtlMouseRel"), QStringLiteral("Mouse rel driver reset.")}, AHid,
                 std::move(ALog), std::move(AMemo), std::move(AShuttingDown)) {}

void TMouseRelLink::SendMouseRel(int ADX, int ADY, int AButtons) {
  if (Found()) Send(BuildMouseRelReport(TMouseCommand::mcMove, AButtons, ADX, ADY));
}

QByteArray TMouseRelLink::ResetReport() const { return MouseRelResetReport(); }
