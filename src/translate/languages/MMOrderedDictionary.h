#pragma once

#include <QHash>
#include <QList>
#include <QLocale>
#include <QString>

#include <concepts>
#include <functional>
#include <initializer_list>
#include <optional>
#include <ranges>
#include <type_traits>
#include <utility>

namespace sorvel {

template <class Key, class Value>
class MMOrderedDictionary;

namespace ordered_dictionary_detail {
template <class T>
struct IsOrderedDictionary : std::false_type {};
template <class K, class V>
struct IsOrderedDictionary<MMOrderedDictionary<K, V>> : std::true_type {};

// How a key or an object appears in a description: texts as they stand, nested ordered dictionaries at the
// next level, numbers in the locale's form when one is given.
template <class T>
QString describe(const T& value, const QLocale* locale, int level) {
    if constexpr (IsOrderedDictionary<T>::value) {
        return value.descriptionWithLocale(locale, level);
    } else if constexpr (std::is_convertible_v<T, QString>) {
        return QString(value);
    } else if constexpr (std::is_arithmetic_v<T>) {
        return locale ? locale->toString(value) : QString::number(value);
    } else {
        return value.toString();
    }
}
}  // namespace ordered_dictionary_detail

// A dictionary that keeps its keys in the order of their first insertion and offers that order through
// index access, ordered key and value lists, ordered walks and its description. Keys are compared by
// equality and hash. Every copy (mutableCopy() or a plain C++ copy) has an order of its own.
template <class Key, class Value>
class MMOrderedDictionary {
  public:
    using Walk = std::function<void(const Key& key, const Value& object, qsizetype index, bool& stop)>;

    MMOrderedDictionary() = default;
    explicit MMOrderedDictionary(qsizetype capacity) {
        dictionary_.reserve(capacity);
        array_.reserve(capacity);
    }

    static MMOrderedDictionary dictionary() { return MMOrderedDictionary(); }
    static MMOrderedDictionary dictionaryWithCapacity(qsizetype capacity) {
        return MMOrderedDictionary(capacity);
    }

    // The pairs in their order; nothing when a key repeats.
    static std::optional<MMOrderedDictionary> initWithKeysAndObjects(
        std::initializer_list<std::pair<Key, Value>> pairs) {
        return initWithKeysAndObjects(std::ranges::subrange(pairs.begin(), pairs.end()));
    }
    template <std::ranges::input_range Pairs>
    static std::optional<MMOrderedDictionary> initWithKeysAndObjects(const Pairs& pairs) {
        MMOrderedDictionary result;
        for (const auto& [key, object] : pairs) {
            result.array_.append(key);
            result.dictionary_.insert(key, object);
        }
        if (result.array_.size() != result.dictionary_.size()) {
            return std::nullopt;
        }
        return result;
    }
    // The keys in the given order with the dictionary's objects; nothing when the counts differ (the two
    // sets of keys are not compared).
    static std::optional<MMOrderedDictionary> initWithSortedKeys(const QList<Key>& keys,
                                                                 const QHash<Key, Value>& keysAndObjects) {
        if (keys.size() != keysAndObjects.size()) {
            return std::nullopt;
        }
        MMOrderedDictionary result;
        result.array_ = keys;
        result.dictionary_ = keysAndObjects;
        return result;
    }

    MMOrderedDictionary mutableCopy() const { return *this; }

    // When set, giving a present key a new object also moves the key to the end of the order.
    bool moveToLastWhenUpdateValue() const { return moveToLastWhenUpdateValue_; }
    void setMoveToLastWhenUpdateValue(bool move) { moveToLastWhenUpdateValue_ = move; }

    void setObject(const Value& object, const Key& key) {
        if (!dictionary_.contains(key)) {
            array_.append(key);
        } else if (moveToLastWhenUpdateValue_) {
            array_.removeAll(key);
            array_.append(key);
        }
        dictionary_.insert(key, object);
    }
    void setObjectAtIndex(const Value& object, qsizetype index) {
        dictionary_.insert(array_.at(index), object);
    }
    // A present key is removed first; the index counts in the order left after that.
    void insertObject(const Value& object, const Key& key, qsizetype index) {
        removeObjectForKey(key);
        array_.insert(index, key);
        dictionary_.insert(key, object);
    }
    void removeObjectAtIndex(qsizetype index) { dictionary_.remove(array_.takeAt(index)); }
    void removeObjectForKey(const Key& key) {
        array_.removeAll(key);
        dictionary_.remove(key);
    }
    void removeAllObjects() {
        array_.clear();
        dictionary_.clear();
    }

    qsizetype count() const { return array_.size(); }
    std::optional<Value> objectForKey(const Key& key) const {
        const auto found = dictionary_.constFind(key);
        if (found == dictionary_.cend()) {
            return std::nullopt;
        }
        return *found;
    }
    const Key& keyAtIndex(qsizetype index) const { return array_.at(index); }
    Value objectAtIndex(qsizetype index) const { return dictionary_.value(array_.at(index)); }

    QList<Key> allKeys() const { return dictionary_.keys(); }
    QList<Value> allValues() const { return dictionary_.values(); }
    // The pairs without their order.
    QHash<Key, Value> keysAndObjects() const { return dictionary_; }
    // "Sorted" means the stored order: nothing is compared.
    QList<Key> sortedKeys() const { return array_; }
    QList<Key> reverseSortedKeys() const { return {array_.crbegin(), array_.crend()}; }
    QList<Value> sortedValues() const {
        QList<Value> values;
        values.reserve(array_.size());
        for (const Key& key : array_) {
            values.append(dictionary_.value(key));
        }
        return values;
    }
    QList<Value> reverseSortedValues() const {
        const QList<Value> values = sortedValues();
        return {values.crbegin(), values.crend()};
    }
    // The keys in order, and backwards, as ranges over the stored order.
    const QList<Key>& keyEnumerator() const { return array_; }
    auto reverseKeyEnumerator() const { return std::views::reverse(array_); }

    // Each key in order with its object and its position; setting `stop` ends the walk.
    void enumerateKeysAndObjectsUsingBlock(const Walk& block) const {
        bool stop = false;
        for (qsizetype index = 0; index < array_.size() && !stop; ++index) {
            block(array_.at(index), dictionary_.value(array_.at(index)), index, stop);
        }
    }
    // From the last key to the first; the index passed is still the key's position in the order.
    void reverseEnumerateKeysAndObjectsUsingBlock(const Walk& block) const {
        bool stop = false;
        for (qsizetype index = array_.size() - 1; index >= 0 && !stop; --index) {
            block(array_.at(index), dictionary_.value(array_.at(index)), index, stop);
        }
    }

    // "{", one line "\t[i] key = object;" per key in order, then "}", each line after `level` tabs.
    QString descriptionWithLocale(const QLocale* locale, int level) const {
        const QString indent(level, '\t');
        QString text = indent + "{\n";
        for (qsizetype index = 0; index < array_.size(); ++index) {
            const Key& key = array_.at(index);
            text += indent + "\t[" + QString::number(index) + "] " +
                    ordered_dictionary_detail::describe(key, locale, level + 1) + " = " +
                    ordered_dictionary_detail::describe(dictionary_.value(key), locale, level + 1) + ";\n";
        }
        return text + indent + "}";
    }
    QString descriptionWithLocale(const QLocale* locale) const { return descriptionWithLocale(locale, 0); }
    QString description() const { return descriptionWithLocale(nullptr, 0); }

  private:
    QHash<Key, Value> dictionary_;
    QList<Key> array_;
    bool moveToLastWhenUpdateValue_ = false;
};

}  // namespace sorvel
