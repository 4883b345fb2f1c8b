#pragma once

#include <utility>

namespace sorvel {

// Make, configure and hand back an object in one expression:
//   auto* label = mm_make<QLabel>([](QLabel* l) { l->setText("..."); });
// The caller owns what mm_make returns (for widgets, usually by giving it a parent in the callback).
template <class T, class Configure>
T* mm_make(Configure&& configure) {
    T* object = new T();
    std::forward<Configure>(configure)(object);
    return object;
}

template <class T, class Configure>
T* mm_anyMake(Configure&& configure) {
    return mm_make<T>(std::forward<Configure>(configure));
}

// Passes the object to the callback and returns it.
template <class T, class Configure>
T* mm_put(T* object, Configure&& configure) {
    std::forward<Configure>(configure)(object);
    return object;
}

template <class T, class Configure>
T* mm_anyPut(T* object, Configure&& configure) {
    return mm_put(object, std::forward<Configure>(configure));
}

}  // namespace sorvel
