#pragma once

#include <QObject>

#include <functional>

// Tooltips of the whole program are shown only while AShow says so.
// Installed on the application; removes itself when it goes.
class TTooltipGate final : public QObject {
public:
  TTooltipGate(QObject* AOwner, std::function<bool()> AShow);
  ~TTooltipGate() override;

protected:
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

private:
  std::function<bool()> FShow;
};
