#pragma once

#include "platform/SingleInstance.h"

#include <memory>

class QLocalServer;

// A listening socket in the abstract namespace: no file is left behind, and
// the name is freed by the kernel when the process dies.
class TLocalServerInstance final : public ISingleInstance {
public:
  TLocalServerInstance();
  ~TLocalServerInstance() override;
  TInstanceResult Acquire(const QString& AName) override;
  QString ErrorText() const override { return FError; }

private:
  std::unique_ptr<QLocalServer> FServer;
  QString FError;
};
