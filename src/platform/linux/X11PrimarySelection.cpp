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

// What one reading of a window's property found.
struct PropertyValue {
    bool read = false;  // false when the server refused the reading
    Atom type = None;
    int format = 0;
    unsigned long items = 0;
    unsigned long remaining = 0;  // bytes left unread
    QByteArray bytes;             // the items of an 8-bit property
    unsigned long firstItem = 0;  // the first item of a 32-bit property
};

// Reads up to `maxLongs` 32-bit units of the property; the server deletes it when it was read to its end.
PropertyValue takeProperty(Display* display, Window window, Atom property, long maxLongs) {
    PropertyValue value;
    unsigned char* data = nullptr;
    value.read =
        XGetWindowProperty(display, window, property, 0, maxLongs, True, AnyPropertyType, &value.type,
                           &value.format, &value.items, &value.remaining, &data) == Success;
    if (value.read && value.format == 8) {
        value.bytes = QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(value.items));
    } else if (value.read && value.format == 32 && value.items >= 1) {
        value.firstItem = reinterpret_cast<const unsigned long*>(data)[0];
    }
    if (data)
        XFree(data);
    return value;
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
    waitForOwner("did not hand over the text within");
}

void X11PrimarySelection::waitForNextPiece() {
    waitForOwner("stopped handing over the text in pieces for");
}

void X11PrimarySelection::waitForOwner(const char* failure) {
    timeout_.start(kReadTimeoutMs, [this, failure] {
        KXLog("selection: its owner %1 %2 ms; read as no text", QString::fromLatin1(failure), kReadTimeoutMs);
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
    // Read and deleted at once: for an answer in pieces the deletion asks the owner for the first one.
    const PropertyValue answer = takeProperty(display_, requestor_, propertyAtom_, kMaxTextBytes / 4);
    const bool inPieces = answer.read && answer.type == incrAtom_ && answer.format == 32 && answer.items >= 1;
    // The size announced with the pieces is the least that will come.
    const unsigned long announcedSize = inPieces ? answer.firstItem : 0;
    if (!answer.read) {
        finishRead({});
    } else if (inPieces && announcedSize > static_cast<unsigned long>(kMaxTextBytes)) {
        finishTooLong(announcedSize);
    } else if (inPieces) {
        incoming_ = Incoming{};
        waitForNextPiece();
    } else if (answer.format == 8 && answer.remaining > 0) {
        finishTooLong(answer.items + answer.remaining);
    } else if (answer.format == 8 && (answer.type == utf8Atom_ || answer.type == XA_STRING)) {
        finishRead(decodedText(answer.type, answer.bytes));
    } else {
        finishRead({});
    }
}

void X11PrimarySelection::takePiece() {
    const qsizetype room = kMaxTextBytes - incoming_->bytes.size();
    // One byte more than there is room for tells a piece that goes over the cap, which is then deleted here
    // (a property is deleted by the read only when it was read to its end).
    const PropertyValue piece = takeProperty(display_, requestor_, propertyAtom_, room / 4 + 1);
    if (!piece.read) {
        finishRead({});
        return;
    }
    if (piece.bytes.size() > room || piece.remaining > 0) {
        XDeleteProperty(display_, requestor_, propertyAtom_);
        finishTooLong(incoming_->bytes.size() + piece.bytes.size() + piece.remaining);
        return;
    }
    if (piece.items == 0 && piece.remaining == 0) {
        // An empty piece ends the text.
        const Incoming whole = std::move(*incoming_);
        finishRead(decodedText(whole.type, whole.bytes));
        return;
    }
    if (piece.format != 8 || (piece.type != utf8Atom_ && piece.type != XA_STRING) ||
        (incoming_->type != None && piece.type != incoming_->type)) {
        finishRead({});
        return;
    }
    incoming_->type = piece.type;
    incoming_->bytes += piece.bytes;
    waitForNextPiece();
}

void X11PrimarySelection::finishTooLong(unsigned long atLeastBytes) {
    KXLog("selection: the selected text is longer than %1 bytes (at least %2); read as no text",
          kMaxTextBytes, static_cast<qulonglong>(atLeastBytes));
    finishRead({});
}

}  // namespace sorvel
