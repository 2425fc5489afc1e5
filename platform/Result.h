#pragma once

#include <QString>

#include <optional>
#include <utility>
#include <variant>

// What went wrong, in the terms a caller decides on. ecStopped is no fault:
// the work ended early because a stop was requested.
enum class TErrorCode { ecNone, ecIo, ecFormat, ecInvalid, ecExists, ecNotFound, ecUnavailable, ecFailed, ecStopped };

struct TError {
  TErrorCode Code = TErrorCode::ecNone;
  QString Message;  // names the call and the object: "open(/x/y.skwjson): No such file"
};

// Either a value or an error: the one form of an expected failure, from the
// platform services up. Small on purpose, to be swapped for std::expected
// once the compilers we build with have it.
template <typename ValueT>
class TResult {
public:
  TResult(ValueT AValue) : FData(std::move(AValue)) {}
  TResult(TError AError) : FData(std::move(AError)) {}
  bool Ok() const { return std::holds_alternative<ValueT>(FData); }
  explicit operator bool() const { return Ok(); }
  const ValueT& Value() const { return std::get<ValueT>(FData); }
  ValueT& Value() { return std::get<ValueT>(FData); }
  const TError& Error() const { return std::get<TError>(FData); }

private:
  std::variant<ValueT, TError> FData;
};

// Success with nothing to hand back (`return {};`), or an error.
template <>
class TResult<void> {
public:
  TResult() = default;
  TResult(TError AError) : FError(std::move(AError)) {}
  bool Ok() const { return !FError.has_value(); }
  explicit operator bool() const { return Ok(); }
  const TError& Error() const { return FError.value(); }

private:
  std::optional<TError> FError;
};
