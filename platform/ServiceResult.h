#pragma once

#include "platform/Result.h"

// The outcome of one call of a service that worker threads use: a value the
// caller owns, so concurrent callers never share an error slot.
using TServiceResult = TResult<void>;
