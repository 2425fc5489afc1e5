#pragma once

#include <QString>

enum class TInstanceResult { irAcquired, irAlreadyRunning, irError };

// A session-wide named object held for the life of the process; it vanishes
// when the process ends, however it ends.
class ISingleInstance {
public:
  virtual ~ISingleInstance() = default;
  virtual TInstanceResult Acquire(const QString& AName) = 0;
  // The system's reason when Acquire gave irError.
  virtual QString ErrorText() const = 0;
};
