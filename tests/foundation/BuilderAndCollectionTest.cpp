/*
 * Tests the foundation helpers: the builder calls, the collection walks, typed reads of user
 * defaults, image making and encoding, button and text-view helpers, attributed strings, and how
 * the user-info data handles stored values of the wrong type. The user-defaults tests install a
 * MemoryKeyValueStore through the seam, so that writes and synchronisations can be counted. The
 * logging checks capture lines with a test sink.
 */
#include "fakes/MemoryKeyValueStore.h"
#include "foundation/AttributedString.h"
#include "foundation/Builder.h"
#include "foundation/CollectionHelpers.h"
#include "foundation/ImageHelpers.h"
#include "foundation/KXUserInfoData.h"
#include "foundation/UserDefaultsHelpers.h"
#include "foundation/ViewHelpers.h"
#include "platform/Log.h"
#include "platform/Seam.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QMap>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTextEdit>

#include <memory>

using namespace sorvel;
using sorvel::test::MemoryKeyValueStore;

TEST(Builder, MakeAndPutHandBackTheConfiguredObject) {
    // mm_make returns a new object after the block has configured it. mm_put runs the block on an
    // existing object and returns that same pointer.
    std::unique_ptr<QLabel> label(mm_make<QLabel>([](QLabel* l) { l->setText("made"); }));
    EXPECT_EQ(label->text(), "made");
    EXPECT_EQ(mm_put(label.get(), [](QLabel* l) { l->setText("put"); }), label.get());
    EXPECT_EQ(label->text(), "put");
}

TEST(CollectionHelpers, MapWhereFindAndCombine) {
    const QList<int> numbers{1, 2, 3, 4, 5};
    // A nullopt result drops the element, so from 1 to 5 only 2 and 4 survive, turned into
    // strings.
    const QList<QString> evens = mm_map(numbers, [](int n, qsizetype, bool&) -> std::optional<QString> {
        return n % 2 == 0 ? std::optional<QString>(QString::number(n)) : std::nullopt;
    });
    EXPECT_EQ(evens, QList<QString>({"2", "4"}));
    EXPECT_TRUE(mm_map(numbers, [](int, qsizetype, bool&) { return std::optional<int>(); }).isEmpty());
    // The lambda sets stop on 3, but 3's result of 30 is still kept, which gives 10, 20, 30.
    const QList<int> untilThree = mm_map(numbers, [](int n, qsizetype, bool& stop) {
        stop = n == 3;
        return std::optional<int>(n * 10);
    });
    EXPECT_EQ(untilThree, QList<int>({10, 20, 30})) << "stopping ends the walk after the current element";

    // The predicate also receives the index: n > 2 keeps 3, 4 and 5, and i < 4 then drops 5, which
    // sits at index 4.
    EXPECT_EQ(mm_where(numbers, [](int n, qsizetype i, bool&) { return n > 2 && i < 4; }),
              QList<int>({3, 4}));

    // calls is shared by both finds. The empty list makes no calls, and the second find stops at 3
    // after visiting 1, 2 and 3, so the total is 3.
    int calls = 0;
    const auto nothing = mm_find(QList<int>{}, [&](int n, qsizetype) {
        ++calls;
        return std::optional<int>(n);
    });
    EXPECT_FALSE(nothing.has_value());
    EXPECT_EQ(calls, 0);
    const auto firstAboveTwo = mm_find(numbers, [&](int n, qsizetype) {
        ++calls;
        return n > 2 ? std::optional<int>(n) : std::nullopt;
    });
    EXPECT_EQ(firstAboveTwo, 3);
    EXPECT_EQ(calls, 3);

    // Each element's list is appended in order: odd numbers give two copies and even numbers give
    // nothing.
    const QList<int> combined = mm_combine(numbers, [](int n, qsizetype, bool&) {
        return n % 2 ? QList<int>{n, n} : QList<int>{};
    });
    EXPECT_EQ(combined, QList<int>({1, 1, 3, 3, 5, 5}));
}

TEST(CollectionHelpers, IndexAndReversedMaps) {
    // With a duplicate, the later index wins: "a" sits at 0 and 2 and maps to 2.
    const auto indexes = mm_objectToIndexDictionary(QList<QString>{"a", "b", "a"});
    EXPECT_EQ(indexes.value("a"), 2);
    EXPECT_EQ(indexes.value("b"), 1);

    // Two keys sharing the value 1 cannot be reversed, so no map comes back. An empty map, by
    // contrast, reverses to a present, empty one.
    EXPECT_FALSE(mm_reverseKeysAndObjectsDictionary(QMap<QString, int>{{"x", 1}, {"y", 1}}).has_value());
    const auto empty = mm_reverseKeysAndObjectsDictionary(QMap<QString, int>{});
    ASSERT_TRUE(empty.has_value());
    EXPECT_TRUE(empty->isEmpty());
    const auto reversed = mm_reverseKeysAndObjectsDictionary(QHash<QString, int>{{"en", 5}, {"zh", 1}});
    ASSERT_TRUE(reversed.has_value());
    EXPECT_EQ(reversed->value(5), "en");
}

TEST(UserDefaultsHelpers, TypedReadReplacesAMissingOrWronglyTypedValue) {
    // install returns a reference to the new store, which is kept to inspect writes and
    // synchronisations.
    auto& store = Seam<KeyValueStore>::install(std::make_unique<MemoryKeyValueStore>());
    mm_write(QVariant::fromValue<qint64>(3), "mode");
    // The stored number is not Text, so the default "auto" is returned and written in its place,
    // which is the second write of "mode".
    EXPECT_EQ(mm_read("mode", QString("auto"), DefaultsValueKind::Text), QString("auto"));
    EXPECT_EQ(mm_read("mode"), QString("auto")) << "the default is stored in place of the number";

    // A string is now stored, so it is read as is and this call's default "other" is ignored.
    EXPECT_EQ(mm_read("mode", QString("other"), DefaultsValueKind::Text), QString("auto"));
    EXPECT_EQ(store.writes("mode"), 2) << "a value of the asked kind is read, not rewritten";
    mm_write(true, "flag");
    // The stored true counts as the Number kind, so it is returned instead of the default 0.
    EXPECT_EQ(mm_read("flag", 0, DefaultsValueKind::Number), true) << "booleans are numbers";

    // A missing key with an invalid default gives an invalid value and stores nothing.
    EXPECT_FALSE(mm_read("absent", QVariant(), DefaultsValueKind::List).isValid());
    EXPECT_FALSE(store.values().contains("absent"));
    // After an invalid QVariant is written, the key reads back as invalid.
    mm_write(QVariant(), "mode");
    EXPECT_FALSE(mm_read("mode").isValid());
    EXPECT_EQ(store.synchronizations(), 5);
}

TEST(ImageHelpers, BitmapSizeIsCutToWholePixelsAndEncodes) {
    // The size 10.7 by 5.2 is cut to 10 by 5. Only the left two columns are filled, so pixel (9,
    // 4) stays fully transparent.
    const QImage image = mm_imageWithSize(
        {10.7, 5.2}, [](QPainter& painter) { painter.fillRect(QRect(0, 0, 2, 5), Qt::red); });
    EXPECT_EQ(image.size(), QSize(10, 5));
    EXPECT_TRUE(image.hasAlphaChannel());
    EXPECT_EQ(image.pixelColor(0, 0), QColor(Qt::red));
    EXPECT_EQ(image.pixelColor(9, 4).alpha(), 0);
    // A width of 0.9 cuts to zero, so no image is made and the draw block must not run.
    EXPECT_TRUE(mm_imageWithSize({0.9, 4}, [](QPainter&) { FAIL() << "nothing to draw on"; }).isNull());

    // Each encoder's output must start with its format's standard signature, and the PNG data must
    // decode back to the same pixels.
    EXPECT_TRUE(mm_PNGData(image).startsWith("\x89PNG\r\n\x1a\n"));
    EXPECT_TRUE(mm_JPEGData(image).startsWith("\xff\xd8\xff"));
    EXPECT_EQ(QImage::fromData(mm_PNGData(image)).convertToFormat(image.format()), image);

    // Writing below the missing folders a/b and c is expected to succeed. An empty path, a bare
    // file name and a null image each fail, and the bare name leaves no file in the working
    // folder.
    QTemporaryDir dir;
    const QString nested = dir.filePath("a/b/shot.png");
    EXPECT_TRUE(mm_writeToFileAsPNG(image, nested));
    EXPECT_EQ(QImage(nested).size(), QSize(10, 5));
    EXPECT_TRUE(mm_writeToFileAsJPEG(image, dir.filePath("c/shot.jpg")));
    EXPECT_FALSE(mm_writeToFileAsPNG(image, ""));
    EXPECT_FALSE(mm_writeToFileAsPNG(image, "shot.png"));
    EXPECT_FALSE(QFile::exists(QDir::current().filePath("shot.png")));
    EXPECT_FALSE(mm_writeToFileAsPNG(QImage(), dir.filePath("null.png")));
}

TEST(ViewHelpers, ButtonStateAndTheTextViewOfAScrollView) {
    QCheckBox box;
    setMm_isOn(&box, true);
    EXPECT_TRUE(mm_isOn(&box));
    box.setTristate(true);
    box.setCheckState(Qt::PartiallyChecked);
    EXPECT_FALSE(mm_isOn(&box)) << "only a fully checked box is on";
    QPushButton button;
    button.setCheckable(true);
    setMm_isOn(&button, true);
    EXPECT_TRUE(mm_isOn(&button));
    setMm_isOn(&button, false);
    EXPECT_FALSE(mm_isOn(&button));

    // getTextView returns a text edit passed to it directly, or the text edit a scroll area holds.
    QTextEdit textEdit;
    EXPECT_EQ(getTextView(&textEdit), &textEdit);
    QScrollArea withText;
    auto* document = new QTextEdit;
    withText.setWidget(document);
    EXPECT_EQ(getTextView(&withText), document);

    // A scroll area without a text edit yields a new, parentless, empty one. The QPointer then
    // shows that it is deleted together with the scroll area, even though it has no parent.
    auto* withoutText = new QScrollArea;
    withoutText->setWidget(new QLabel("no text view"));
    QPointer<QTextEdit> detached = getTextView(withoutText);
    ASSERT_TRUE(detached);
    EXPECT_EQ(detached->parent(), nullptr);
    EXPECT_TRUE(detached->toPlainText().isEmpty());
    delete withoutText;
    EXPECT_TRUE(detached.isNull()) << "the stand-in goes with its scroll view";
}

TEST(AttributedString, FontAndColourOverRangesAndMatches) {
    const QFont font("Sans", 13);
    // A missing colour, a missing font or an empty string each gives no attributed string.
    EXPECT_FALSE(mm_attributedStringWithString("text", font, QColor()).has_value());
    EXPECT_FALSE(mm_attributedStringWithString("text", std::nullopt, Qt::red).has_value());
    EXPECT_FALSE(mm_attributedStringWithString("", font, Qt::red).has_value());

    // The result starts as one black run covering all 15 characters.
    auto string = mm_mutableAttributedStringWithString("Apple and apple", font, Qt::black);
    ASSERT_TRUE(string.has_value());
    ASSERT_EQ(string->formats.size(), 1);
    EXPECT_EQ(string->formats[0].length, 15);
    EXPECT_EQ(string->formats[0].format.foreground().color(), QColor(Qt::black));

    // "APPLE" matches both "Apple" at 0 and "apple" at 10, so matching ignores case. Each match
    // adds a red run of length 5, which gives three runs.
    mm_updateWithFont(*string, std::nullopt, Qt::red, "APPLE");
    ASSERT_EQ(string->formats.size(), 3);
    EXPECT_EQ(string->formats[1].start, 0);
    EXPECT_EQ(string->formats[2].start, 10);
    EXPECT_EQ(string->formats[2].length, 5);
    EXPECT_FALSE(string->formats[2].format.hasProperty(QTextFormat::FontPointSize))
        << "only the colour was given";

    QStringList lines;
    // An invalid pattern leaves the runs unchanged and logs exactly one line, captured here.
    log::setSinkForTesting([&](const QString& line) { lines << line; });
    mm_updateWithFont(*string, font, Qt::red, "(unclosed");
    EXPECT_EQ(string->formats.size(), 3);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].contains("mm_updateWithFont:color:pattern: 正则匹配错误\nerror:"));
}

TEST(UserDefaultsHelpers, AStoredValueOfTheWrongTypeIsLoggedOnceAndTheKeysDefaultApplies) {
    auto& store = Seam<KeyValueStore>::install(std::make_unique<MemoryKeyValueStore>());
    QStringList lines;
    log::setSinkForTesting([&lines](const QString& line) { lines << line; });
    // Each of the three keys gets a value of a type it does not expect: a string, bytes and a
    // string.
    store.setValue(KXUserInfoData::kLargeNumKey, QString("big"));
    store.setValue(KXUserInfoData::kSprtPuncSwitchKey, QByteArray("yes"));
    store.setValue(KXMouseInfoItem::kTypeKey, QString("two"));
    // The shared instance is rebuilt twice, and each time the defaults 1.5, true and 2 apply. The
    // check below still expects only one log line per key across both runs.
    for (int run = 0; run < 2; ++run) {
        SharedInstance<KXUserInfoData>::reset();
        KXUserInfoData* user = KXUserInfoData::sharedKXUserInfoData();
        EXPECT_DOUBLE_EQ(user->largeNum(), 1.5);
        EXPECT_TRUE(user->sprtPuncSwitch());
        EXPECT_EQ(user->mouseInfoItem()->type(), 2);
    }
    for (const char* key :
         {KXUserInfoData::kLargeNumKey, KXUserInfoData::kSprtPuncSwitchKey, KXMouseInfoItem::kTypeKey}) {
        EXPECT_EQ(lines.filter(QString("\"%1\" holds a value of the wrong type").arg(key)).size(), 1) << key;
        EXPECT_TRUE(store.values().contains(key)) << "the stored value is left for the user to see";
    }
}
