#include "platform/linux/X11PrimarySelection.h"

#include "platform/Log.h"
#include "platform/MainThread.h"

#include <QSocketNotifier>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>

namespace sorvel {

namespace {

// The longest text read, whether it comes at once or in pieces (INCR): no translation takes that much text.
constexpr long kMaxTextBytes = 1 << 20;

// Text of the type STRING is Latin-1; the other type asked for is UTF-8.
QString decodedText(Atom type, const QByteArray& bytes) {
    return type == XA_STRING ? QString::fromLatin1(bytes) : QString::fromUtf8(bytes);
}

}  // namespace

X11PrimarySelection::X11PrimarySelection(QByteArray displayName) : displayName_(std::move(displayName)) {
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
    // An owner that hands the text over in pieces puts each on the window in turn: each is announced by a
    // change of the window's property, which is watched from before the first answer.
    XSelectInput(display_, requestor_, PropertyChangeMask);
    requestConversion(utf8Atom_);
    timeout_.start(kReadTimeoutMs, [this] {
        KXLog("selection: its owner did not hand over the text within %1 ms; read as no text",
              kReadTimeoutMs);
        finishRead({});
    });
}

void X11PrimarySelection::waitForNextPiece() {
    timeout_.start(kReadTimeoutMs, [this] {
        KXLog("selection: its owner stopped handing over the text in pieces for %1 ms; read as no text",
              kReadTimeoutMs);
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
    incoming_.reset();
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
    if (requestor_ == 0)
        return;
    if (event.type == PropertyNotify) {
        // The owner put the next piece on the window (the answer itself is announced too, and read when the
        // owner says it is there).
        if (incoming_ && event.xproperty.window == requestor_ && event.xproperty.atom == propertyAtom_ &&
            event.xproperty.state == PropertyNewValue) {
            takePiece();
        }
        return;
    }
    if (event.type != SelectionNotify || event.xselection.requestor != requestor_ || incoming_)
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
    takeAnswer();
}

void X11PrimarySelection::takeAnswer() {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;
    // Read and deleted at once: for an answer in pieces the deletion asks the owner for the first one.
    const int status = XGetWindowProperty(display_, requestor_, propertyAtom_, 0, kMaxTextBytes / 4, True,
                                          AnyPropertyType, &type, &format, &count, &remaining, &data);
    const QByteArray bytes = status == Success && format == 8
                                 ? QByteArray(reinterpret_cast<const char*>(data), count)
                                 : QByteArray();
    const bool inPieces = status == Success && type == incrAtom_ && format == 32 && count >= 1;
    // The size announced with the pieces is the least that will come.
    const unsigned long announcedSize = inPieces ? reinterpret_cast<const unsigned long*>(data)[0] : 0;
    if (data)
        XFree(data);
    if (status != Success) {
        finishRead({});
    } else if (inPieces && announcedSize > static_cast<unsigned long>(kMaxTextBytes)) {
        finishTooLong(announcedSize);
    } else if (inPieces) {
        incoming_ = Incoming{};
        waitForNextPiece();
    } else if (format == 8 && remaining > 0) {
        finishTooLong(count + remaining);
    } else if (format == 8 && (type == utf8Atom_ || type == XA_STRING)) {
        finishRead(decodedText(type, bytes));
    } else {
        finishRead({});
    }
}

void X11PrimarySelection::takePiece() {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;
    const qsizetype room = kMaxTextBytes - incoming_->bytes.size();
    // One byte more than there is room for tells a piece that goes over the cap, which is then deleted here
    // (a property is deleted by the read only when it was read to its end).
    const int status = XGetWindowProperty(display_, requestor_, propertyAtom_, 0, room / 4 + 1, True,
                                          AnyPropertyType, &type, &format, &count, &remaining, &data);
    const QByteArray piece = status == Success && format == 8
                                 ? QByteArray(reinterpret_cast<const char*>(data), count)
                                 : QByteArray();
    if (data)
        XFree(data);
    if (status != Success) {
        finishRead({});
        return;
    }
    if (piece.size() > room || remaining > 0) {
        XDeleteProperty(display_, requestor_, propertyAtom_);
        finishTooLong(incoming_->bytes.size() + piece.size() + remaining);
        return;
    }
    if (count == 0 && remaining == 0) {
        // An empty piece ends the text.
        const Incoming whole = std::move(*incoming_);
        finishRead(decodedText(whole.type, whole.bytes));
        return;
    }
    if (format != 8 || (type != utf8Atom_ && type != XA_STRING) ||
        (incoming_->type != None && type != incoming_->type)) {
        finishRead({});
        return;
    }
    incoming_->type = type;
    incoming_->bytes += piece;
    waitForNextPiece();
}

void X11PrimarySelection::finishTooLong(unsigned long atLeastBytes) {
    KXLog("selection: the selected text is longer than %1 bytes (at least %2); read as no text",
          kMaxTextBytes, static_cast<qulonglong>(atLeastBytes));
    finishRead({});
}

}  // namespace sorvel
