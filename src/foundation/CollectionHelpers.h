#pragma once

#include <QHash>
#include <QList>

#include <optional>
#include <type_traits>

namespace sorvel {

// List helpers that leave the list unchanged and return new containers. Callbacks that take a `bool& stop`
// end the walk after the current element when they set it.

// The callback's results in element order, leaving out every std::nullopt.
template <class T, class Transform>
auto mm_map(const QList<T>& list, Transform&& transform) {
    using Result = typename std::invoke_result_t<Transform&, const T&, qsizetype, bool&>::value_type;
    QList<Result> results;
    bool stop = false;
    for (qsizetype index = 0; index < list.size() && !stop; ++index) {
        if (std::optional<Result> result = transform(list.at(index), index, stop)) {
            results.append(std::move(*result));
        }
    }
    return results;
}

// The elements for which the callback returns true, in order.
template <class T, class Predicate>
QList<T> mm_where(const QList<T>& list, Predicate&& predicate) {
    QList<T> results;
    bool stop = false;
    for (qsizetype index = 0; index < list.size() && !stop; ++index) {
        if (predicate(list.at(index), index, stop)) {
            results.append(list.at(index));
        }
    }
    return results;
}

// The first result that is not std::nullopt; the walk stops there.
template <class T, class Finder>
auto mm_find(const QList<T>& list, Finder&& finder) -> std::invoke_result_t<Finder&, const T&, qsizetype> {
    for (qsizetype index = 0; index < list.size(); ++index) {
        if (auto found = finder(list.at(index), index)) {
            return found;
        }
    }
    return std::nullopt;
}

// The elements of every list that the callback returns, appended in order.
template <class T, class Expand>
auto mm_combine(const QList<T>& list, Expand&& expand) {
    std::invoke_result_t<Expand&, const T&, qsizetype, bool&> combined;
    bool stop = false;
    for (qsizetype index = 0; index < list.size() && !stop; ++index) {
        combined.append(expand(list.at(index), index, stop));
    }
    return combined;
}

// Each element mapped to its index; for equal elements the last index wins.
template <class T>
QHash<T, qsizetype> mm_objectToIndexDictionary(const QList<T>& list) {
    QHash<T, qsizetype> indexes;
    for (qsizetype index = 0; index < list.size(); ++index) {
        indexes.insert(list.at(index), index);
    }
    return indexes;
}

// Each value mapped to its key; nothing when two keys share a value.
template <template <class, class> class Map, class K, class V>
std::optional<Map<V, K>> mm_reverseKeysAndObjectsDictionary(const Map<K, V>& map) {
    Map<V, K> reversed;
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        reversed.insert(it.value(), it.key());
    }
    if (reversed.size() != map.size()) {
        return std::nullopt;
    }
    return reversed;
}

}  // namespace sorvel
