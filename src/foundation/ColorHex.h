#pragma once

#include <QColor>
#include <QString>

namespace sorvel {

// Colours from hex text, by two rules.
// Lenient: trims, accepts "0x"/"#" prefixes and any case; exactly six digits are needed, else the clear
// colour. A pair that does not begin with a hex digit counts as 0.
QColor colorWithHexString(const QString& hex, double alpha = 1.0);
// Strict: only "#RRGGBB" gives a colour; anything else gives white.
QColor mm_colorWithHexString(const QString& hex, double alpha = 1.0);
QColor mm_colorWithIntR(int r, int g, int b, double alpha = 1.0);
// A random light colour: each component from 0.61 to 1.00 in steps of 0.01.
QColor mm_randomColor();

}  // namespace sorvel
