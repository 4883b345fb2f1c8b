/*
 * Tests MMOrderedDictionary, a table that keeps a hash of keys to values and a separate list of
 * keys in order. Every change must keep the two in step. The factories reject a repeated key, or
 * an order that does not match the keys. Note that setObject and the insert calls take the value
 * first and the key second. The walk helper records the position each entry is reported at and can
 * ask the walk to stop.
 */
#include "translate/languages/MMOrderedDictionary.h"

#include <gtest/gtest.h>

#include <QList>
#include <QString>

using sorvel::MMOrderedDictionary;
using Table = MMOrderedDictionary<quint64, QString>;

namespace {
// Sets stop when the given position is reached, so the walk includes that entry and then ends; -1
// never matches, so the walk runs to the end.
QList<quint64> walk(const Table& table, bool reverse, qsizetype stopAt = -1) {
    QList<quint64> indexes;
    const Table::Walk block = [&](const quint64&, const QString&, qsizetype index, bool& stop) {
        indexes << static_cast<quint64>(index);
        stop = index == stopAt;
    };
    reverse ? table.reverseEnumerateKeysAndObjectsUsingBlock(block)
            : table.enumerateKeysAndObjectsUsingBlock(block);
    return indexes;
}
}  // namespace

TEST(MMOrderedDictionary, BuildingFromPairsKeepsTheirOrderAndRefusesARepeatedKey) {
    const auto table = Table::initWithKeysAndObjects({{0, ""}, {1, "zh"}, {5, "en"}});
    ASSERT_TRUE(table);
    EXPECT_EQ(table->sortedKeys(), (QList<quint64>{0, 1, 5}));
    EXPECT_EQ(table->keysAndObjects(), (QHash<quint64, QString>{{0, ""}, {1, "zh"}, {5, "en"}}));
    EXPECT_EQ(table->sortedValues(), (QStringList{"", "zh", "en"}));
    EXPECT_EQ(table->reverseSortedKeys(), (QList<quint64>{5, 1, 0}));
    EXPECT_EQ(table->reverseSortedValues(), (QStringList{"en", "zh", ""}));
    EXPECT_EQ(table->keyAtIndex(2), 5u);
    EXPECT_EQ(table->objectAtIndex(1), "zh");
    EXPECT_EQ(table->objectForKey(7), std::nullopt);

    // A repeated key gives no table at all. An empty list gives an empty table, not a failure.
    EXPECT_FALSE(Table::initWithKeysAndObjects({{1, "zh"}, {1, "cht"}}));
    const auto empty = Table::initWithKeysAndObjects({});
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->count(), 0);

    // The order must name exactly the dictionary's keys: {1, 2} against a dictionary with key 1
    // only is refused. A matching order sets the sequence, so {2, 1} gives values "b", "a".
    EXPECT_FALSE(Table::initWithSortedKeys({1, 2}, {{1, "a"}}));
    const auto sorted = Table::initWithSortedKeys({2, 1}, {{1, "a"}, {2, "b"}});
    ASSERT_TRUE(sorted);
    EXPECT_EQ(sorted->sortedValues(), (QStringList{"b", "a"}));
}

// Updating key 1 leaves the count at 3 either way. Without the flag key 1 keeps first place, and
// with it key 1 moves last, giving 2, 3, 1.
TEST(MMOrderedDictionary, UpdatingAKeyKeepsOrMovesItsPlaceByTheFlag) {
    for (const bool moveToLast : {false, true}) {
        Table table;
        table.setMoveToLastWhenUpdateValue(moveToLast);
        table.setObject("a", 1);
        table.setObject("b", 2);
        table.setObject("c", 3);
        table.setObject("A", 1);
        EXPECT_EQ(table.count(), 3);
        EXPECT_EQ(table.objectForKey(1), "A");
        EXPECT_EQ(table.sortedKeys(), moveToLast ? QList<quint64>({2, 3, 1}) : QList<quint64>({1, 2, 3}));
    }
}

TEST(MMOrderedDictionary, IndexEditsAndRemovalsKeepOrderAndDictionaryTogether) {
    Table table(4);
    table.setObject("a", 1);
    table.setObject("b", 2);
    table.setObject("c", 3);
    // An existing key is removed before the insert, so index 0 counts in the two keys left, giving
    // 2, 1, 3.
    table.insertObject("B", 2, 0);  // removed first, then placed at the front of what is left
    EXPECT_EQ(table.sortedKeys(), (QList<quint64>{2, 1, 3}));
    // Index 3 equals the count, which appends key 4. setObjectAtIndex then replaces the value of
    // key 3 at index 2 without changing its key.
    table.insertObject("d", 4, 3);
    table.setObjectAtIndex("C", 2);
    EXPECT_EQ(table.sortedValues(), (QStringList{"B", "a", "C", "d"}));
    // Removing index 1 drops key 1, and removing key 4 drops the last entry, leaving 2, 3 in both
    // the order and the hash.
    table.removeObjectAtIndex(1);
    table.removeObjectForKey(4);
    EXPECT_EQ(table.sortedKeys(), (QList<quint64>{2, 3}));
    EXPECT_EQ(table.allKeys().size(), 2);
    EXPECT_EQ(table.allValues().size(), 2);
    table.removeAllObjects();
    EXPECT_EQ(table.count(), 0);
    EXPECT_TRUE(table.keysAndObjects().isEmpty());
}

// A reverse walk reports each entry's own position, 2, 1, 0, not a count of steps. Stopping at 1
// includes that entry in both directions.
TEST(MMOrderedDictionary, WalksGiveEachKeyItsOwnPositionAndStopWhenAsked) {
    auto table = *Table::initWithKeysAndObjects({{7, "x"}, {8, "y"}, {9, "z"}});
    EXPECT_EQ(walk(table, false), (QList<quint64>{0, 1, 2}));
    EXPECT_EQ(walk(table, true), (QList<quint64>{2, 1, 0}));
    EXPECT_EQ(walk(table, false, 1), (QList<quint64>{0, 1}));
    EXPECT_EQ(walk(table, true, 1), (QList<quint64>{2, 1}));
    QList<quint64> forwards(table.keyEnumerator().begin(), table.keyEnumerator().end());
    EXPECT_EQ(forwards, (QList<quint64>{7, 8, 9}));
    const auto backwards = table.reverseKeyEnumerator();
    EXPECT_EQ(QList<quint64>(backwards.begin(), backwards.end()), (QList<quint64>{9, 8, 7}));
}

// The copy keeps the move-to-last flag, but changes to its keys leave the original's order
// untouched.
TEST(MMOrderedDictionary, AMutableCopyHasAnOrderOfItsOwn) {
    auto table = *Table::initWithKeysAndObjects({{1, "a"}, {2, "b"}});
    table.setMoveToLastWhenUpdateValue(true);
    Table copy = table.mutableCopy();
    EXPECT_TRUE(copy.moveToLastWhenUpdateValue());
    copy.removeObjectForKey(1);
    copy.setObject("c", 3);
    EXPECT_EQ(table.sortedKeys(), (QList<quint64>{1, 2}));
    EXPECT_EQ(copy.sortedKeys(), (QList<quint64>{2, 3}));
}

// Entries are listed in order as "[position] key = value;" on tab-indented lines. Level 1 adds one
// tab before every line, the braces included.
TEST(MMOrderedDictionary, DescriptionListsKeysInOrderAndIndentsNestedTables) {
    EXPECT_EQ(Table().description(), "{\n}");
    const auto table = *Table::initWithKeysAndObjects({{5, "en"}, {1, "zh"}});
    EXPECT_EQ(table.description(), "{\n\t[0] 5 = en;\n\t[1] 1 = zh;\n}");
    EXPECT_EQ(table.descriptionWithLocale(nullptr, 1), "\t{\n\t\t[0] 5 = en;\n\t\t[1] 1 = zh;\n\t}");

    // A nested table is described one level deeper; numbers follow the locale when one is given.
    using Nested = MMOrderedDictionary<QString, MMOrderedDictionary<int, double>>;
    Nested outer;
    MMOrderedDictionary<int, double> inner;
    inner.setObject(1.5, 1000);
    outer.setObject(inner, "inner");
    // The inner table's key 1000 and value 1.5 are formatted by the German locale as "1.000" and
    // "1,5". The inner table starts right after "= " one level deeper, which is why its brace
    // carries a tab.
    const QLocale german(QLocale::German);
    EXPECT_EQ(outer.descriptionWithLocale(&german), "{\n\t[0] inner = \t{\n\t\t[0] 1.000 = 1,5;\n\t};\n}");
}
