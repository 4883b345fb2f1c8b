/*
 * Turns hex text or integer components into a QColor through one helper that divides each 0–255
 * component by 255 and passes alpha through unchanged. The two hex parsers differ in what they
 * accept and in the colour they give on failure: clear for the lenient one, white for the strict
 * one.
 */
#include "foundation/ColorHex.h"

#include "foundation/HexDigits.h"

#include <QRandomGenerator>
#include <QRegularExpression>

namespace sorvel {
namespace {
// Reads at most two characters from the position; "G1" stops at once and gives 0, while "1G" gives
// 1.
int pairValue(QStringView digits, qsizetype position) {
    return static_cast<int>(leadingHexValue(digits.mid(position, 2)));
}

QColor fromComponents(int r, int g, int b, double alpha) {
    return QColor::fromRgbF(static_cast<float>(r / 255.0), static_cast<float>(g / 255.0),
                            static_cast<float>(b / 255.0), static_cast<float>(alpha));
}
}  // namespace

QColor colorWithHexString(const QString& hex, double alpha) {
    QString digits = hex.trimmed().toUpper();
    // This early check only rejects short input; "#ABCDEF" has seven characters, passes it, and is
    // cut to six digits below.
    if (digits.size() < 6) {
        return Qt::transparent;
    }
    if (digits.startsWith(QLatin1String("0X"))) {
        digits.remove(0, 2);
    }
    if (digits.startsWith(QLatin1Char('#'))) {
        digits.remove(0, 1);
    }
    if (digits.size() != 6) {
        return Qt::transparent;
    }
    return fromComponents(pairValue(digits, 0), pairValue(digits, 2), pairValue(digits, 4), alpha);
}

QColor mm_colorWithHexString(const QString& hex, double alpha) {
    // The anchored pattern guarantees hex digits at positions 1, 3 and 5, so pairValue never meets
    // any other character here.
    static const QRegularExpression pattern(QStringLiteral("^#[0-9a-fA-F]{6}$"));
    if (hex.isEmpty() || !pattern.match(hex).hasMatch()) {
        return Qt::white;
    }
    return fromComponents(pairValue(hex, 1), pairValue(hex, 3), pairValue(hex, 5), alpha);
}

QColor mm_colorWithIntR(int r, int g, int b, double alpha) {
    return fromComponents(r, g, b, alpha);
}

QColor mm_randomColor() {
    auto component = [] {
        return static_cast<float>((61 + QRandomGenerator::global()->generate() % 40) / 100.0);
    };
    const float red = component();
    const float green = component();
    const float blue = component();
    return QColor::fromRgbF(red, green, blue, 1.0f);
}

}  // namespace sorvel
