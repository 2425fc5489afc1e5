/*
 * Simulated HID devices for tests. CheckOut hands out TDevice objects that are registered in
 * FCheckedOut, and each device records its feature reports in the owner through Took. A joystick
 * state report queues an echoed input report, which runs only when DeliverInput is called. Queued
 * tasks hold raw device pointers and check FCheckedOut before calling, so a device checked in
 * (destroyed) in between is skipped.
 */
#include "platform/sim/SimHid.h"

#include "platform/VirtualReports.h"

class TSimHidDevices::TDevice final : public IHidDevice {
public:
  TDevice(TSimHidDevices& AOwner, THidDeviceInfo AInfo, THidInputFn AOnInput, THidReadErrorFn AOnReadError)
      : FOwner(AOwner), FInfo(std::move(AInfo)), OnInput(std::move(AOnInput)), OnReadError(std::move(AOnReadError)) {}
  ~TDevice() override {
    // Check-in is destruction: the device leaves FCheckedOut, so queued tasks skip it and its path
    // can be checked out again.
    FOwner.FCheckedOut.removeOne(this);
    FOwner.Note(QStringLiteral("hid: check in ") + FInfo.Product);
  }
  const THidDeviceInfo& Info() const override { return FInfo; }
  TResult<void> SetFeature(const QByteArray& AReport) override {
    FOwner.Took(*this, AReport);
    if (!FOwner.FailSetFeatureWith.isEmpty()) return TError{TErrorCode::ecIo, FOwner.FailSetFeatureWith};
    return {};
  }

  TSimHidDevices& FOwner;
  THidDeviceInfo FInfo;
  THidInputFn OnInput;
  THidReadErrorFn OnReadError;
};

TSimHidDevices::TSimHidDevices(QStringList& AJournal) : TSimJournaling(AJournal) {
  int index = 0;
  // Paths are numbered in this order: joystick "sim/hid0", absolute mouse "sim/hid1", relative
  // mouse "sim/hid2", keyboard "sim/hid3".
  for (const QString& product : {HidProductJoystick, HidProductMouseAbs, HidProductMouseRel, HidProductKeyboard})
    Offered << THidDeviceInfo{product, QStringLiteral("Brindlewerk"), QStringLiteral("sim"),
                              QStringLiteral("sim/hid%1").arg(index++)};
}

TSimHidDevices::~TSimHidDevices() {
  // Devices still checked out outlive us only in a faulty test; cut them loose.
  for (TDevice* device : FCheckedOut) device->OnInput = nullptr;
}

THidEnumeration TSimHidDevices::Enumerate() {
  Note(QStringLiteral("hid: enumerate"));
  return {Offered, CreateErrors};
}

TResult<std::unique_ptr<IHidDevice>> TSimHidDevices::CheckOut(const QString& APath, THidInputFn AOnInput,
                                                              THidReadErrorFn AOnReadError) {
  for (const THidDeviceInfo& info : Offered) {
    if (info.Path != APath) continue;
    // Each path allows one check-out at a time; a second attempt gets ecExists until the first
    // device is destroyed. A path missing from Offered, which the test may edit, gets ecNotFound.
    for (const TDevice* held : FCheckedOut)
      if (held->FInfo.Path == APath) return TError{TErrorCode::ecExists, APath + QStringLiteral(": already checked out")};
    auto device = std::make_unique<TDevice>(*this, info, std::move(AOnInput), std::move(AOnReadError));
    FCheckedOut << device.get();
    Note(QStringLiteral("hid: check out ") + info.Product);
    return std::unique_ptr<IHidDevice>(std::move(device));
  }
  return TError{TErrorCode::ecNotFound, APath + QStringLiteral(": no such device")};
}

QByteArray TSimHidDevices::LastReport(const QString& AProduct) const {
  // An unknown product and a product with no reports both give an empty QByteArray.
  const QList<QByteArray> reports = FReports.value(AProduct);
  return reports.isEmpty() ? QByteArray() : reports.last();
}

bool TSimHidDevices::IsCheckedOut(const QString& AProduct) const {
  for (const TDevice* device : FCheckedOut)
    if (device->FInfo.Product == AProduct) return true;
  return false;
}

void TSimHidDevices::Took(TDevice& ADevice, const QByteArray& AReport) {
  FReports[ADevice.FInfo.Product] << AReport;
  // The joystick answers a whole report with its new state, reset or set alike.
  const bool joystickState = ADevice.FInfo.Product == HidProductJoystick && AReport.size() == JoyReportSize &&
                             AReport.at(0) == JoyReportId &&
                             (AReport.at(1) == char(TJoyCommand::jcReset) || AReport.at(1) == char(TJoyCommand::jcSetState));
  // A failing set-feature call is recorded but echoes nothing.
  if (!joystickState || FailSetFeatureWith.size() > 0) return;
  TDriverDataJoy echoed;
  // The bytes after the ID and the command are the state. A reset unpacks them and then throws
  // them away.
  TDriverDataJoy::Unpack(AReport.mid(2), echoed);
  if (AReport.at(1) == char(TJoyCommand::jcReset)) {
    // A reset centres everything, whatever the report carried.
    echoed = TDriverDataJoy();
    echoed.Axes.fill(TDriverDataJoy::AxisCentre);
  }
  const QByteArray state = echoed.Pack();
  TDevice* device = &ADevice;
  // The device is captured by pointer and checked against FCheckedOut when the task runs, not now.
  FPendingInput.push_back([this, device, state] {
    if (FCheckedOut.contains(device) && device->OnInput) device->OnInput(1, state);
  });
}

void TSimHidDevices::FailRead(const QString& AProduct, int ACode, const QString& AMessage) {
  // One task is queued per checked-out device with this product; nothing is queued if none is
  // checked out.
  for (TDevice* device : FCheckedOut) {
    if (device->FInfo.Product != AProduct) continue;
    FPendingInput.push_back([this, device, ACode, AMessage] {
      if (FCheckedOut.contains(device) && device->OnReadError) device->OnReadError(ACode, AMessage);
    });
  }
}

int TSimHidDevices::DeliverInput() {
  int ran = 0;
  // Tasks queued by a running task, for example through a callback that sets a feature, run in the
  // same call and are counted.
  while (!FPendingInput.empty()) {
    std::function<void()> task = std::move(FPendingInput.front());
    FPendingInput.pop_front();
    task();
    ++ran;
  }
  return ran;
}
