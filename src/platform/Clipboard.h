#pragma once

#include <QImage>
#include <QString>

namespace sorvel {

// The system clipboard that a paste reads from (the general pasteboard).
class Clipboard {
  public:
    virtual ~Clipboard() = default;

    // Empties the clipboard.
    virtual void clear() = 0;
    // Makes `text` the clipboard's one content; false when the clipboard refused it.
    virtual bool setText(const QString& text) = 0;
    virtual QString text() const = 0;
    // Makes `image` the clipboard's one content; false when the clipboard refused it.
    virtual bool setImage(const QImage& image) = 0;
    virtual QImage image() const = 0;
};

}  // namespace sorvel
