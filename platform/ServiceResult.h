#pragma once

#include <QString>

#include <utility>

enum class TServiceStatus { ssOk, ssNotFound, ssInvalid, ssUnavailable, ssFailed, ssStopped };

// The outcome of one call of a service that worker threads use: a value the
// caller owns, so concurrent callers never share an error slot.
struct TServiceResult {
  TServiceStatus Status = TServiceStatus::ssOk;
  QString Problem;  // names the call and the object: "connect(10.0.0.1:9000): Network is unreachable"

  static TServiceResult Success() { return {}; }
  static TServiceResult Failure(TServiceStatus AStatus, QString AProblem) { return {AStatus, std::move(AProblem)}; }
  bool Ok() const { return Status == TServiceStatus::ssOk; }
  explicit operator bool() const { return Ok(); }
};
