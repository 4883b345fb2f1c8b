#pragma once

#include <functional>

namespace sorvel {

// True on the thread that runs the Qt event loop (the program's main thread).
bool isMainThread();

// Queues `work` to run on the main thread, also when called there (it runs after the current event).
void runOnMainThread(std::function<void()> work);

// Runs `work` at once on the main thread, or queues it there from any other thread.
void runOnMainThreadNowOrLater(std::function<void()> work);

}  // namespace sorvel
