#include "foundation/DarkModeManager.h"
#include "foundation/LanguageManger.h"
#include "foundation/crash/MMCrash.h"
#include "platform/AppPaths.h"
#include "platform/AppVersion.h"
#include "platform/JsonKeyValueStore.h"
#include "platform/Log.h"
#include "platform/QtScheduler.h"
#include "platform/Seam.h"
#include "platform/ServiceSettings.h"
#include "platform/linux/BluezCentral.h"
#include "platform/linux/DesktopUrlOpener.h"
#include "platform/linux/HidapiManager.h"
#include "platform/linux/LinuxBluetoothSettings.h"
#include "platform/linux/LinuxPermissionProbe.h"
#include "platform/linux/LinuxSystemLocale.h"
#include "platform/linux/PocketsphinxRecognizer.h"
#include "platform/linux/PortalAppearance.h"
#include "platform/linux/PosixStandardOutput.h"
#include "platform/linux/QtAppLifecycle.h"
#include "platform/linux/QtClipboard.h"
#include "platform/linux/QtFileChooser.h"
#include "platform/linux/QtMicrophone.h"
#include "platform/linux/QtNetworkReachability.h"
#include "platform/linux/QtOpenPanel.h"
#include "platform/linux/QtSavePanel.h"
#include "platform/linux/QtScreenGrabber.h"
#include "platform/linux/WebEngineSandbox.h"
#include "platform/linux/X11DisplayCheck.h"
#include "platform/linux/X11FrontWindow.h"
#include "platform/linux/X11KeyGrabber.h"
#include "platform/linux/X11PrimarySelection.h"
#include "platform/linux/XInputGlobalInput.h"
#include "platform/linux/XTestKeySynthesizer.h"
#include "platform/linux/XdgApplicationCatalog.h"
#include "shell/home/HomeWindow.h"
#include "shell/home/TranslationPanel.h"
#include "shell/services/AppDelegate.h"
#include "shell/startup/LaunchSequence.h"
#include "shell/windows/ShellSecondaryWindows.h"
#include "translate/capture/SelectorScreenRegionCapture.h"
#include "voice/keyflow/LinkedVoiceDeviceServices.h"
#include "voice/keyflow/PressEventDispatcher.h"
#include "voice/recognisers/SharedAsrServiceFactory.h"
#include "voice/windows/TextWindowServices.h"

#include <QApplication>
#include <QSocketNotifier>

#include <sys/socket.h>
#include <unistd.h>
#include <csignal>
#include <cstdio>

namespace {

int signalPipe[2] = {-1, -1};

void onTerminationSignal(int) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(signalPipe[1], &byte, 1);
}

// SIGINT, SIGTERM and SIGHUP (the session or terminal went away) end the event loop normally, so that
// pending writes finish.
void quitOnTerminationSignals(QApplication& app) {
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, signalPipe) != 0) {
        return;
    }
    auto* notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &app, [&app] {
        char byte = 0;
        [[maybe_unused]] const ssize_t got = ::read(signalPipe[0], &byte, 1);
        KXLog("ending on a signal");
        app.quit();
    });
    std::signal(SIGINT, onTerminationSignal);
    std::signal(SIGTERM, onTerminationSignal);
    std::signal(SIGHUP, onTerminationSignal);
}

void installPlatform() {
    using namespace sorvel;
    // The store makes its folder itself, and keeps the settings in memory when it cannot.
    Seam<KeyValueStore>::install(std::make_unique<JsonKeyValueStore>(AppPaths::configPath("settings.json")));
    Seam<Scheduler>::install(std::make_unique<QtScheduler>());
    Seam<SystemLocale>::install(std::make_unique<LinuxSystemLocale>());
    Seam<Microphone>::install(std::make_unique<QtMicrophone>());
    Seam<OnDeviceSpeechRecognizer>::install(std::make_unique<PocketsphinxRecognizer>());
    Seam<Clipboard>::install(std::make_unique<QtClipboard>());
    Seam<PrimarySelection>::install(std::make_unique<X11PrimarySelection>());
    Seam<FrontWindow>::install(std::make_unique<X11FrontWindow>());
    Seam<KeySynthesizer>::install(std::make_unique<XTestKeySynthesizer>());
    Seam<GlobalInput>::install(std::make_unique<XInputGlobalInput>());
    Seam<PermissionProbe>::install(std::make_unique<LinuxPermissionProbe>());
    Seam<AsrServiceFactory>::install(std::make_unique<SharedAsrServiceFactory>());
    Seam<KeyDispatcher>::install(std::make_unique<PressEventDispatcher>());
    Seam<VoiceDeviceServices>::install(std::make_unique<LinkedVoiceDeviceServices>());
    Seam<UrlOpener>::install(std::make_unique<DesktopUrlOpener>());
    Seam<OpenPanel>::install(std::make_unique<QtOpenPanel>());
    Seam<SavePanel>::install(std::make_unique<QtSavePanel>());
    Seam<ScreenGrabber>::install(std::make_unique<QtScreenGrabber>());
    Seam<ScreenRegionCapture>::install(std::make_unique<SelectorScreenRegionCapture>());
    Seam<FileChooser>::install(std::make_unique<QtFileChooser>());
    Seam<ApplicationCatalog>::install(std::make_unique<XdgApplicationCatalog>());
    Seam<NetworkReachability>::install(std::make_unique<QtNetworkReachability>());
    Seam<BleCentral>::install(std::make_unique<BluezCentral>());
    Seam<HidManager>::install(std::make_unique<HidapiManager>());
    Seam<BluetoothSettings>::install(std::make_unique<LinuxBluetoothSettings>());
    Seam<SystemAppearance>::install(std::make_unique<PortalAppearance>());
    Seam<GlobalKeyGrabber>::install(std::make_unique<X11KeyGrabber>());
    Seam<AppLifecycle>::install(std::make_unique<QtAppLifecycle>());
    Seam<SecondaryWindows>::install(std::make_unique<ShellSecondaryWindows>());
}

}  // namespace

int main(int argc, char* argv[]) {
    // A write to a pipe whose reader has gone fails instead of ending the program before it can say a word.
    std::signal(SIGPIPE, SIG_IGN);
    if (!sorvel::AppPaths::settleHome()) {
        KXLog(
            "there is no home folder (HOME is unset and the password database names none); settings are "
            "kept in memory only");
    }
    if (const QString problem = sorvel::x11DisplayProblem(); !problem.isEmpty()) {
        std::fprintf(stderr, "%s\n", problem.toLocal8Bit().constData());
        return 1;
    }
    // Environment changes come before the application object, whose threads may read the environment.
    const bool sandboxTurnedOff = sorvel::turnOffWebEngineSandboxForRoot();
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);  // before the web engine's first view
    QApplication app(argc, argv);
    QApplication::setApplicationName("sorvel");
    QApplication::setOrganizationName("sorvel");
    QApplication::setApplicationVersion(sorvel::appVersion());
    QApplication::setQuitOnLastWindowClosed(false);
    quitOnTerminationSignals(app);

    // Started again by a change of interface language: the instance before ends first.
    if (const long long earlier = sorvel::QtAppLifecycle::processToWaitFor(QApplication::arguments())) {
        sorvel::QtAppLifecycle::waitForProcessToEnd(earlier);
    }
    sorvel::LaunchSequence launch;
    if (!launch.claimSingleInstance()) {
        return 0;  // the running Sorvel shows its window
    }
    // This run's log file before anything else logs, so that every line of the run is in it.
    sorvel::Seam<sorvel::StandardOutput>::install(std::make_unique<sorvel::PosixStandardOutput>());
    launch.openRunLog();
    if (sandboxTurnedOff) {
        sorvel::logWebEngineSandboxTurnedOff();
    }
    if (sorvel::isWaylandSession()) {
        KXLog(
            "Wayland session: global keys, selection translation and screen capture reach X11 programs only");
    }
    installPlatform();
    sorvel::MMCrash::registerHandler(sorvel::AppPaths::documentsPath("Crash"));
    // The appearance is known before any window is built.
    sorvel::DarkModeManager::shared();
    sorvel::LanguageManger::sharedLanguageManger();
    sorvel::connectTextWindowServices();
    sorvel::Seam<sorvel::TranslationPanelHook>::install(std::make_unique<sorvel::TranslationPanel>());
    // The home window gets its pages before the launch sequence shows it.
    sorvel::fillHomeWindow(sorvel::AppDelegate::shared()->homeWc()->window());
    launch.applicationDidFinishLaunching();
    KXLog("Sorvel starts");
    // Which services lack settings and which start-up files were ignored, said once the program is up.
    sorvel::ServiceSettings::shared().logStartReport();

    const int status = QApplication::exec();
    KXLog("Sorvel ends");
    // The shared services own windows and sockets: they go while the application object still exists.
    sorvel::ResetRegistry::resetAll();
    return status;
}
