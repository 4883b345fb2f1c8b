#pragma once

#include "foundation/NetError.h"
#include "translate/engines/TranslateError.h"

namespace sorvel {

// The engine error of a failed service request: kind 1 when no answer came from the service (transport
// failure, time-out, missing settings, a server error status), kind 2 when the service answered with
// something other than a translation (its own error reply, a refusal status, a reply of the wrong form).
TranslateError errorOfFailedRequest(const NetError& failure);

}  // namespace sorvel
