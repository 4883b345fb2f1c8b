#pragma once

#include <QtGlobal>

namespace sorvel {

// A key code of the mouse as the device links decode it from byte 5 of a key report and hand it to the key
// dispatcher. Codes are plain integers: the dispatcher remaps some of them per model and stores any value.
using PressType = qint32;

namespace PressCode {
inline constexpr PressType NoKey = 0;
// The Bluetooth parser hands this over after it took in a device-information reply; it means no key.
inline constexpr PressType DeviceInfo = 1;
inline constexpr PressType DictationDown = 21;
inline constexpr PressType DictationUp = 22;
inline constexpr PressType CommandDown = 23;
inline constexpr PressType CommandUp = 24;
inline constexpr PressType TranslationDown = 25;
inline constexpr PressType TranslationUp = 26;
inline constexpr PressType MKeyDown = 27;
inline constexpr PressType MKeyUp = 28;
inline constexpr PressType RecordDown = 31;
inline constexpr PressType RecordUp = 32;
inline constexpr PressType SearchKey = 41;
inline constexpr PressType MKeyShortPress = 43;
inline constexpr PressType Code51 = 51;
inline constexpr PressType BringForward = 52;
inline constexpr PressType DialogKey = 53;
inline constexpr PressType Code54 = 54;
}  // namespace PressCode

}  // namespace sorvel
