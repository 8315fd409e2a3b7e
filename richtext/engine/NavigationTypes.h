#pragma once
// The keyboard as the editor engine sees it: virtual-key codes, the modifier
// keys held and the modifier code the navigation worker dispatches on. The
// control maps its platform's keys to these in one table, so the engine and
// its tests never see a platform key.
#include <QFlags>

namespace qx::richtext {

// Virtual-key codes of the keys the editor handles.
namespace vk {
inline constexpr int Back = 8;
inline constexpr int Tab = 9;
inline constexpr int Return = 13;
inline constexpr int Space = 32;
inline constexpr int Prior = 33; // Page Up
inline constexpr int Next = 34;  // Page Down
inline constexpr int End = 35;
inline constexpr int Home = 36;
inline constexpr int Left = 37;
inline constexpr int Up = 38;
inline constexpr int Right = 39;
inline constexpr int Down = 40;
inline constexpr int Insert = 45;
inline constexpr int Delete = 46;
// Letters are their upper-case character codes.
inline constexpr int A = 65;
inline constexpr int Z = 90;
// An input method is processing the key.
inline constexpr int ProcessKey = 229;
} // namespace vk

enum TShiftStateFlag : unsigned { ssShift = 1, ssAlt = 2, ssCtrl = 4, ssCommand = 8 };
Q_DECLARE_FLAGS(TShiftState, TShiftStateFlag)
Q_DECLARE_OPERATORS_FOR_FLAGS(TShiftState)

// 0 none; 1 Shift (Alt may be held too); 2 Ctrl or Command alone; 3 Shift
// and Ctrl. Ctrl with Alt is how some layouts type characters, so it counts
// as no modifier.
inline int ModifierCode(TShiftState AShift)
{
    const bool ctrl = AShift.testFlag(ssCtrl) || AShift.testFlag(ssCommand);
    const bool shift = AShift.testFlag(ssShift);
    if (ctrl && AShift.testFlag(ssAlt))
        return 0;
    if (ctrl)
        return shift ? 3 : 2;
    return shift ? 1 : 0;
}

// The two ends of the document SetCaret can go to.
enum TCaretPosition { cpBeginDoc, cpEndDoc };

} // namespace qx::richtext
