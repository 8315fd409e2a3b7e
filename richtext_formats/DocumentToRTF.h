#pragma once
// Walks an editor's elements into RTF through the editor's own engine, whose
// tables carry over from one export to the next.
#include <QString>

namespace qx::richtext {
class TQxRichEditorBase;
}

namespace qx::formats {

using qx::richtext::TQxRichEditorBase;
class TRTFEngine;

// The whole document (AsSelection false) or the selection, after tidying the
// runs. The editor's selection-element list is refilled with the walked
// elements (for the selection, after splitting the runs at its ends) and
// keeps them.
QString BuildRTF(TQxRichEditorBase &AEditor, bool AsSelection);
inline QString ContentAsRTF(TQxRichEditorBase &AEditor) { return BuildRTF(AEditor, false); }
inline QString SelectionAsRTF(TQxRichEditorBase &AEditor) { return BuildRTF(AEditor, true); }

// Makes TRTFEngine the engine that every editor created from now on owns.
// The program entry and the test main call it at start-up, before any editor
// is made; nothing registers it behind their back.
void RegisterRTFEngine();

} // namespace qx::formats
