/*
 * An interface that gives the current local date-time and a steady-clock instant.
 */
#pragma once

#include <QDateTime>

#include <chrono>

class IClock {
public:
  virtual ~IClock() = default;
  virtual QDateTime NowLocal() const = 0;
  virtual std::chrono::steady_clock::time_point Steady() const = 0;
};
