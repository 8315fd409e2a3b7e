#pragma once
// The editor's keyboard works on virtual-key codes and shift states
// (NavigationTypes.h); this maps Qt's keys and modifiers onto them.
#include "richtext/engine/NavigationTypes.h"

#include <Qt>

namespace qx::richtext {

// The virtual-key code of a Qt key; 0 for a key the editor does not know.
int VirtualKeyOf(int AQtKey);

// Shift, Alt and Ctrl (Qt's Control, which is Command on a Mac).
TShiftState ShiftStateOf(Qt::KeyboardModifiers AModifiers);

} // namespace qx::richtext
