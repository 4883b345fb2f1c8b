#pragma once

#include <QString>

namespace sorvel {

// A title with the name of its picture.
struct KXTableListItem {
    QString title;
    QString thumbImage;

    static KXTableListItem initWithTitle(const QString& title, const QString& thumbImage) {
        return {title, thumbImage};
    }
};

}  // namespace sorvel
