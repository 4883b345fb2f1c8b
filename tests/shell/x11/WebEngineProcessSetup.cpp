// QtWebEngine in the tests: no GPU (with a GL driver loaded, the sanitizer reports leaks of an unloaded
// module that no suppression can name), and the sanitizer's new/delete type check off, since the engine's own
// library trips it. Both must be in place before the engine starts, hence a static initialiser.
#include <QCoreApplication>

#include <cstdlib>

extern "C" __attribute__((used)) const char* __asan_default_options() {
    return "new_delete_type_mismatch=0";
}

namespace {
const bool webEngineReady = [] {
    ::setenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu --disable-dev-shm-usage", 1);
    ::setenv("QT_QUICK_BACKEND", "software", 1);
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    return true;
}();
}  // namespace
