// Reading a selection that its owner hands over in pieces (the ICCCM's INCR transfer), on a private X server,
// from an owner of our own that can send small pieces, slow ones, stop in the middle or send too much.
#include "platform/Log.h"
#include "platform/linux/X11PrimarySelection.h"
#include "support/EventLoopGaps.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTest>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <poll.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <ostream>
#include <thread>

namespace sorvel {
namespace {

// How the owner hands over its text, and what the program makes of it.
struct Transfer {
    const char* name;
    QByteArray text;
    int pieceBytes;
    unsigned long announcedBytes;   // the size it announces before the pieces
    int piecesBeforeStopping = -1;  // it never sends more than this many (-1: all of them, then the end)
    int pauseMs = 0;                // before each piece
    // What the log says when the read ends as no text; null: the text is read whole and nothing is logged.
    const char* logged = nullptr;
};

void PrintTo(const Transfer& transfer, std::ostream* out) {
    *out << transfer.name;
}

// Errors of the owner's connection (a piece put on a requestor window that is gone) are expected and ignored;
// any other goes to the handler that was there before.
std::atomic<Display*> ownerDisplayForErrors{nullptr};
XErrorHandler previousErrorHandler = nullptr;

int ignoreOwnersErrors(Display* display, XErrorEvent* error) {
    if (display == ownerDisplayForErrors.load())
        return 0;
    return previousErrorHandler ? previousErrorHandler(display, error) : 0;
}

// Another X client that owns PRIMARY and answers each request for UTF-8 text in pieces, on a thread of its
// own so that it goes on answering while the test runs the program's event loop.
class PieceOwner {
  public:
    explicit PieceOwner(Transfer transfer) : transfer_(std::move(transfer)) {
        display_ = XOpenDisplay(nullptr);
        if (!display_)
            return;
        ownerDisplayForErrors = display_;
        previousErrorHandler = XSetErrorHandler(ignoreOwnersErrors);
        window_ = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 1, 1, 0, 0, 0);
        utf8_ = XInternAtom(display_, "UTF8_STRING", False);
        incr_ = XInternAtom(display_, "INCR", False);
        XSetSelectionOwner(display_, XA_PRIMARY, window_, CurrentTime);
        XSync(display_, False);
        owns_ = XGetSelectionOwner(display_, XA_PRIMARY) == window_;
        thread_ = std::thread([this] { run(); });
    }
    ~PieceOwner() {
        stop_ = true;
        if (thread_.joinable())
            thread_.join();
        if (display_) {
            XCloseDisplay(display_);
            XSetErrorHandler(previousErrorHandler);
            ownerDisplayForErrors = nullptr;
        }
    }
    PieceOwner(const PieceOwner&) = delete;
    PieceOwner& operator=(const PieceOwner&) = delete;

    bool owns() const { return owns_; }
    int piecesSent() const { return piecesSent_; }

  private:
    void run() {
        pollfd socket{ConnectionNumber(display_), POLLIN, 0};
        while (!stop_) {
            ::poll(&socket, 1, 20);
            while (!stop_ && XPending(display_) > 0) {
                XEvent event;
                XNextEvent(display_, &event);
                if (event.type == SelectionRequest)
                    answer(event.xselectionrequest);
                else if (event.type == PropertyNotify && event.xproperty.state == PropertyDelete)
                    taken(event.xproperty);
            }
        }
    }

    void answer(const XSelectionRequestEvent& request) {
        XSelectionEvent reply{};
        reply.type = SelectionNotify;
        reply.requestor = request.requestor;
        reply.selection = request.selection;
        reply.target = request.target;
        reply.time = request.time;
        reply.property = None;
        if (request.target == utf8_ && !requestor_) {
            // The reader asks for each piece by deleting the property, which the owner watches.
            XSelectInput(display_, request.requestor, PropertyChangeMask);
            const long announced = static_cast<long>(transfer_.announcedBytes);
            XChangeProperty(display_, request.requestor, request.property, incr_, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(&announced), 1);
            requestor_ = request.requestor;
            property_ = request.property;
            reply.property = request.property;
        }
        XSendEvent(display_, request.requestor, False, NoEventMask, reinterpret_cast<XEvent*>(&reply));
        XFlush(display_);
    }

    // The reader took (deleted) the announcement or the last piece: the next one follows.
    void taken(const XPropertyEvent& deleted) {
        if (deleted.window != requestor_ || deleted.atom != property_ || ended_)
            return;
        if (transfer_.piecesBeforeStopping >= 0 && piecesSent_ >= transfer_.piecesBeforeStopping)
            return;
        if (transfer_.pauseMs > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(transfer_.pauseMs));
        const QByteArray piece = transfer_.text.mid(offset_, transfer_.pieceBytes);
        offset_ += piece.size();
        // An empty piece ends the text.
        ended_ = piece.isEmpty();
        XChangeProperty(display_, requestor_, property_, utf8_, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(piece.constData()),
                        static_cast<int>(piece.size()));
        XFlush(display_);
        if (!ended_)
            ++piecesSent_;
    }

    Transfer transfer_;
    Display* display_ = nullptr;
    Window window_ = 0;
    Atom utf8_ = 0, incr_ = 0;
    bool owns_ = false;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    // The one transfer, on the owner's thread.
    Window requestor_ = 0;
    Atom property_ = 0;
    bool ended_ = false;
    qsizetype offset_ = 0;
    std::atomic<int> piecesSent_{0};
};

// A text of exactly `bytes` bytes of UTF-8 with characters of two and three bytes, which pieces cut in two.
QByteArray mixedText(int bytes) {
    const QByteArray words[] = {"Straße ", "café ", "€100 ", "naïve ", "plain words "};  // 12 bytes at most
    QByteArray text;
    for (int i = 0; text.size() + 12 <= bytes; ++i)
        text += words[i % 5];
    return text.leftJustified(bytes, '.');
}

class SelectionInPieces : public testing::TestWithParam<Transfer> {
  protected:
    void SetUp() override {
        log::setSinkForTesting([this](const QString& line) { lines_ << line; });
    }
    void TearDown() override { log::setSinkForTesting(nullptr); }

    // Reads the selection with the program's own bound; nullopt when the read never ended.
    std::optional<QString> read(X11PrimarySelection& selection) {
        auto text = std::make_shared<std::optional<QString>>();
        selection.readText([text](const QString& read, quint32) { *text = read; });
        (void)QTest::qWaitFor([&] { return text->has_value(); }, 20000);
        return *text;
    }
    QString log() const { return lines_.join('\n'); }

    QStringList lines_;
};

constexpr int kCap = 1 << 20;

TEST_P(SelectionInPieces, IsReadWholeUpToTheCap) {
    const Transfer& transfer = GetParam();
    X11PrimarySelection selection;
    PieceOwner owner(transfer);
    ASSERT_TRUE(owner.owns());
    test::EventLoopGaps gaps;
    QElapsedTimer clock;
    clock.start();

    const std::optional<QString> text = read(selection);
    ASSERT_TRUE(text.has_value()) << qPrintable(log());
    const qint64 readMs = clock.elapsed();
    EXPECT_LT(gaps.longestMs(), 500);  // the program went on while it waited for pieces
    if (!transfer.logged) {
        EXPECT_EQ(text->toUtf8(), transfer.text) << text->size() << " characters read";
        EXPECT_FALSE(log().contains("selection:")) << qPrintable(log());
    } else {
        EXPECT_EQ(*text, "");
        EXPECT_TRUE(log().contains(transfer.logged)) << qPrintable(log());
        // Once over the cap, no further piece is asked for (the owner may still put one on a window that is
        // gone).
        EXPECT_LE(owner.piecesSent(), kCap / transfer.pieceBytes + 2);
    }
    if (transfer.pauseMs > 0 || transfer.piecesBeforeStopping >= 0) {
        // Each piece gets the whole bound, not the whole text: slow pieces come in, and the read of one that
        // never comes ends a bound after the last piece.
        EXPECT_GE(readMs, PrimarySelection::kReadTimeoutMs);
    }
}

const char* const kTooLong = "the selected text is longer than 1048576 bytes";
const char* const kStopped = "its owner stopped handing over the text in pieces";

INSTANTIATE_TEST_SUITE_P(
    Transfers, SelectionInPieces,
    testing::Values(
        // Pieces of 31 bytes cut characters of the text in two.
        Transfer{"SmallPieces", mixedText(3000), 31, 3000},
        // Pieces that take longer in all than the bound of a read.
        Transfer{"SlowPieces", mixedText(600), 100, 600, -1, 250},
        Transfer{"AsLongAsTheCap", mixedText(kCap), 256 * 1024, kCap},
        Transfer{"StopsInTheMiddle", mixedText(3000), 500, 3000, 2, 0, kStopped},
        Transfer{"AnnouncesMoreThanTheCap", mixedText(kCap + 1), 256 * 1024, kCap + 1, -1, 0, kTooLong},
        // The announced size is only the least that comes: the pieces are counted.
        Transfer{"SendsMoreThanTheCap", mixedText(2 * kCap), 256 * 1024, 1000, -1, 0, kTooLong},
        Transfer{"SendsMoreThanTheCapInOnePiece", mixedText(kCap + 100), kCap + 100, 1000, -1, 0, kTooLong}),
    [](const testing::TestParamInfo<Transfer>& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace sorvel
