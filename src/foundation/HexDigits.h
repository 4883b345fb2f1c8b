#pragma once

#include <QChar>
#include <QStringView>

namespace sorvel {

// Value of one hex digit in either case, or -1 for any other character.
inline int hexDigitValue(QChar c) {
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

// Reads hex digits from the start of the text as far as they go (as strtoul does); 0 when it starts
// otherwise.
inline unsigned long leadingHexValue(QStringView text) {
    unsigned long value = 0;
    for (QChar c : text) {
        const int digit = hexDigitValue(c);
        if (digit < 0) {
            break;
        }
        value = value * 16 + static_cast<unsigned long>(digit);
    }
    return value;
}

}  // namespace sorvel
