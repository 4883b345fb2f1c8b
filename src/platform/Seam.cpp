/*
 * Keeps two lists of reset functions in function-local statics, one for shared instances and one
 * for seams, and runs each list from its last entry to its first.
 */
#include "platform/Seam.h"

namespace sorvel {
namespace {
std::vector<std::function<void()>>& sharedResets() {
    static std::vector<std::function<void()>> resets;
    return resets;
}
std::vector<std::function<void()>>& seamResets() {
    static std::vector<std::function<void()>> resets;
    return resets;
}
// Running newest first undoes registrations in the reverse of the order in which they were set up.
void runNewestFirst(const std::vector<std::function<void()>>& resets) {
    for (auto it = resets.rbegin(); it != resets.rend(); ++it) {
        (*it)();
    }
}
}  // namespace

void ResetRegistry::add(std::function<void()> reset) {
    sharedResets().push_back(std::move(reset));
}
void ResetRegistry::addSeamReset(std::function<void()> reset) {
    seamResets().push_back(std::move(reset));
}

void ResetRegistry::resetAll() {
    runNewestFirst(sharedResets());
    runNewestFirst(seamResets());
}

}  // namespace sorvel
