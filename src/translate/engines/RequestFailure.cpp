/*
 * Sorts request failures by NetError domain and status. For example, HTTPStatus 503 becomes kind
 * 1, while HTTPStatus 404 or any other domain becomes kind 2.
 */
#include "translate/engines/RequestFailure.h"

namespace sorvel {

TranslateError errorOfFailedRequest(const NetError& failure) {
    const bool unanswered = failure.domain == QLatin1String("NetworkError") ||
                            failure.domain == QLatin1String("SettingsError") ||
                            (failure.domain == QLatin1String("HTTPStatus") && failure.code >= 500);
    return TranslateError::errorWithType(unanswered ? TranslateErrorKindRequest : TranslateErrorKindApi,
                                         failure.description());
}

}  // namespace sorvel
