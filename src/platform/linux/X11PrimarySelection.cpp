#include "platform/linux/X11PrimarySelection.h"

#include "platform/Log.h"
#include "platform/MainThread.h"

#include <QSocketNotifier>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>

namespace sorvel {

namespace {

// The longest text read. Owners hand over longer texts in pieces (INCR), which are not read: no translation
// takes that much text.
constexpr long kMaxTextBytes = 1 << 20;

}  // namespace

X11PrimarySelection::X11PrimarySelection(QByteArray displayName, int readTimeoutMs)
    : displayName_(std::move(displayName)), readTimeoutMs_(readTimeoutMs) {
    // Owner changes are watched from the start, so that the first selection is told from an older one.
    connect();
}

X11PrimarySelection::~X11PrimarySelection() {
    timeout_.stop();
    notifier_.reset();
    if (display_)
        XCloseDisplay(display_);
}

bool X11PrimarySelection::connect() {
    _XDisplay* display = XOpenDisplay(displayName_.isEmpty() ? nullptr : displayName_.constData());
    if (!display) {
        KXLog("selection: no X display; selections are not read");
        return false;
    }
    int errorBase = 0, major = 5, minor = 0;
    if (!XFixesQueryExtension(display, &fixesEventBase_, &errorBase) ||
        !XFixesQueryVersion(display, &major, &minor)) {
        KXLog("selection: the X server has no XFixes; selections are not read");
        XCloseDisplay(display);
        return false;
    }
    display_ = display;
    utf8Atom_ = XInternAtom(display_, "UTF8_STRING", False);
    incrAtom_ = XInternAtom(display_, "INCR", False);
    propertyAtom_ = XInternAtom(display_, "SORVEL_SELECTION", False);
    watchWindow_ = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 1, 1, 0, 0, 0);
    XFixesSelectSelectionInput(display_, watchWindow_, XA_PRIMARY,
                               XFixesSetSelectionOwnerNotifyMask | XFixesSelectionWindowDestroyNotifyMask |
                                   XFixesSelectionClientCloseNotifyMask);
    notifier_ = std::make_unique<QSocketNotifier>(ConnectionNumber(display_), QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { readEvents(); });
    flush();
    return true;
}

void X11PrimarySelection::readText(
    std::function<void(const QString& text, quint32 ownerChangeTime)> completion) {
    reads_.push_back(std::move(completion));
    if (reads_.size() == 1)
        startNextRead();
}

void X11PrimarySelection::startNextRead() {
    if (reads_.empty())
        return;
    if (!display_) {
        finishRead({});
        return;
    }
    requestor_ = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 1, 1, 0, 0, 0);
    requestConversion(utf8Atom_);
    timeout_.start(readTimeoutMs_, [this] {
        KXLog("selection: its owner did not hand over the text within %1 ms; read as no text",
              readTimeoutMs_);
        finishRead({});
    });
}

void X11PrimarySelection::requestConversion(unsigned long target) {
    target_ = target;
    XConvertSelection(display_, XA_PRIMARY, target, propertyAtom_, requestor_, CurrentTime);
    flush();
}

void X11PrimarySelection::flush() {
    XFlush(display_);
    // Flushing also reads what the server has sent so far into Xlib's queue, where the socket notifier no
    // longer sees it (a quick answer would wait there until the read gives up): those events are handled on
    // the next turn of the event loop.
    if (XEventsQueued(display_, QueuedAlready) > 0) {
        QMetaObject::invokeMethod(
            notifier_.get(), [this] { readEvents(); }, Qt::QueuedConnection);
    }
}

void X11PrimarySelection::finishRead(const QString& text) {
    timeout_.stop();
    if (requestor_) {
        XDestroyWindow(display_, requestor_);
        flush();
        requestor_ = 0;
    }
    // The notices of changes of hands that came before the answer have been handled, and no later one.
    runOnMainThread(
        [completion = std::move(reads_.front()), text, time = ownerChangeTime_] { completion(text, time); });
    reads_.pop_front();
    startNextRead();
}

void X11PrimarySelection::readEvents() {
    while (display_ && XPending(display_) > 0) {
        XEvent event;
        XNextEvent(display_, &event);
        handleEvent(event);
    }
}

void X11PrimarySelection::handleEvent(const XEvent& event) {
    if (event.type == fixesEventBase_ + XFixesSelectionNotify) {
        const auto& notify = reinterpret_cast<const XFixesSelectionNotifyEvent&>(event);
        ownerChangeTime_ = static_cast<quint32>(notify.timestamp);
        return;
    }
    if (event.type != SelectionNotify || requestor_ == 0 || event.xselection.requestor != requestor_)
        return;
    if (event.xselection.property == None) {
        // No owner, or one that has no UTF-8 text: older programs may still offer Latin-1 text.
        if (target_ == utf8Atom_) {
            requestConversion(XA_STRING);
            return;
        }
        finishRead({});
        return;
    }
    finishRead(takeConvertedText());
}

QString X11PrimarySelection::takeConvertedText() {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;
    const int status = XGetWindowProperty(display_, requestor_, propertyAtom_, 0, kMaxTextBytes / 4, True,
                                          AnyPropertyType, &type, &format, &count, &remaining, &data);
    QString text;
    if (status == Success && format == 8 && remaining == 0 && (type == utf8Atom_ || type == XA_STRING)) {
        const auto* bytes = reinterpret_cast<const char*>(data);
        const auto size = static_cast<qsizetype>(count);
        text = type == XA_STRING ? QString::fromLatin1(bytes, size) : QString::fromUtf8(bytes, size);
    } else if (status == Success && (type == incrAtom_ || remaining > 0)) {
        KXLog("selection: the selected text is longer than %1 bytes; read as no text", kMaxTextBytes);
    }
    if (data)
        XFree(data);
    return text;
}

}  // namespace sorvel
