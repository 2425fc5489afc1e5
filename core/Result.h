#pragma once

#include <QString>

#include <utility>
#include <variant>

enum class TErrorCode { ecNone, ecIo, ecFormat, ecInvalid, ecExists, ecNotFound, ecUnavailable };

struct TError {
  TErrorCode Code = TErrorCode::ecNone;
  QString Message;  // names the call and the object: "open(/x/y.skwjson): No such file"
};

// Either a value or an error. Small on purpose, to be swapped for
// std::expected once the compilers we build with have it.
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
