/*
 * Translates Qt key codes and keyboard modifiers into the editor's virtual-key codes and shift
 * state. Letters and digits keep their codes; the other known keys are looked up in a small table,
 * and any other key yields 0.
 */
#include "richtext/control/RichEditorKeys.h"

#include <algorithm>
#include <iterator>

namespace qx::richtext {

namespace {

// One row of the lookup. Several Qt keys may share a virtual code, as Tab and Backtab do.
struct TKeyPair {
    int QtKey;
    int Virtual;
};

// Letters and digits keep their codes; they are ranges below.
constexpr TKeyPair KeyTable[] = {
    {Qt::Key_Backspace, vk::Back},  {Qt::Key_Tab, vk::Tab},       {Qt::Key_Backtab, vk::Tab},
    {Qt::Key_Return, vk::Return},   {Qt::Key_Enter, vk::Return},  {Qt::Key_Escape, 27},
    {Qt::Key_Space, vk::Space},     {Qt::Key_PageUp, vk::Prior},  {Qt::Key_PageDown, vk::Next},
    {Qt::Key_End, vk::End},         {Qt::Key_Home, vk::Home},     {Qt::Key_Left, vk::Left},
    {Qt::Key_Up, vk::Up},           {Qt::Key_Right, vk::Right},   {Qt::Key_Down, vk::Down},
    {Qt::Key_Insert, vk::Insert},   {Qt::Key_Delete, vk::Delete},
};

} // namespace

int VirtualKeyOf(int AQtKey)
{
    // Qt's codes for A–Z and 0–9 serve as the virtual codes themselves, so Qt::Key_A comes back
    // unchanged without a table search.
    if ((AQtKey >= Qt::Key_A && AQtKey <= Qt::Key_Z) || (AQtKey >= Qt::Key_0 && AQtKey <= Qt::Key_9))
        return AQtKey;
    const auto it = std::find_if(std::begin(KeyTable), std::end(KeyTable),
                                 [&](const TKeyPair &APair) { return APair.QtKey == AQtKey; });
    // A linear search of the table, where the first matching row wins.
    return it == std::end(KeyTable) ? 0 : it->Virtual;
}

TShiftState ShiftStateOf(Qt::KeyboardModifiers AModifiers)
{
    // Each of the three modifiers adds its own flag. Any other modifier, such as Meta, is dropped,
    // so no modifiers gives an empty state.
    TShiftState state;
    if (AModifiers.testFlag(Qt::ShiftModifier))
        state |= ssShift;
    if (AModifiers.testFlag(Qt::AltModifier))
        state |= ssAlt;
    if (AModifiers.testFlag(Qt::ControlModifier))
        state |= ssCtrl;
    return state;
}

} // namespace qx::richtext
