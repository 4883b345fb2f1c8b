#pragma once

#include <QString>

namespace sorvel {

// One recognised line and, when the recognition delivers one, its translation.
struct OCRText {
    QString text;
    QString translatedText;
};

}  // namespace sorvel
