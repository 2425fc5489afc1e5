#pragma once

#include "platform/Hid.h"
#include "platform/sim/SimDevices.h"

#include <QHash>

#include <deque>
#include <memory>

// The four virtual devices as a system with their drivers installed offers
// them. Each keeps the bytes of every feature report it took; the joystick
// echoes a report's state as its input report (report ID 1, then the 35
// state bytes), which waits until DeliverInput() runs it, as a real read
// waits for the main loop. Check-out and check-in go to the journal
// ("hid: check out Brindlewerk Virtual Joystick").
class TSimHidDevices final : public IHidDevices, private TSimJournaling {
public:
  explicit TSimHidDevices(QStringList& AJournal);
  ~TSimHidDevices() override;

  THidEnumeration Enumerate() override;
  TResult<std::unique_ptr<IHidDevice>> CheckOut(const QString& APath, THidInputFn AOnInput,
                                                THidReadErrorFn AOnReadError) override;

  // What Enumerate offers; the four devices with service "sim" at first.
  QList<THidDeviceInfo> Offered;
  QList<THidCreateError> CreateErrors;
  // Non-empty: every set-feature call fails with this message (the bytes are still kept).
  QString FailSetFeatureWith;

  // The reports the device with this product string took, oldest first.
  QList<QByteArray> Reports(const QString& AProduct) const { return FReports.value(AProduct); }
  QByteArray LastReport(const QString& AProduct) const;
  void ClearReports() { FReports.clear(); }
  bool IsCheckedOut(const QString& AProduct) const;
  // Runs the input reports and read failures queued so far; returns how many ran.
  int DeliverInput();
  // Queues a read failure of the checked-out device with this product string.
  void FailRead(const QString& AProduct, int ACode, const QString& AMessage);

private:
  class TDevice;
  friend class TDevice;
  void Took(TDevice& ADevice, const QByteArray& AReport);

  QHash<QString, QList<QByteArray>> FReports;
  QList<TDevice*> FCheckedOut;
  std::deque<std::function<void()>> FPendingInput;
};
