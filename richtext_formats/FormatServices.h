#pragma once
// The services of the format readers and writers that the editor reaches
// through hooks, because richtext cannot include this library.
namespace qx::formats {

// Registers the clipboard's format hooks for every editor: a copy writes the
// selection as RTF too, and a paste reads RTF (TQxRichEditorBase::InsertAsRTF
// goes the same way). The program entry calls it once at start, next to
// RegisterRTFEngine; HTML paste joins here when its reader lands.
void RegisterFormatServices();

} // namespace qx::formats
