#pragma once

#include <QProcessEnvironment>

namespace sorvel::test {

// What a child process of this build needs to show web pages: no GPU (with a GL driver loaded, the sanitizer
// reports leaks of an unloaded module that no suppression can name), the software scene graph, and the
// sanitizer's new/delete type check off, since the engine's own library trips it.
inline void addWebEngineChildSettings(QProcessEnvironment& environment) {
    environment.insert("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu --disable-dev-shm-usage");
    environment.insert("QT_QUICK_BACKEND", "software");
    environment.insert("ASAN_OPTIONS", environment.value("ASAN_OPTIONS") + ":new_delete_type_mismatch=0");
}

}  // namespace sorvel::test
