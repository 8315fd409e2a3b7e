#pragma once
// The RTF reader's entry point as the RTF components and the clipboard use
// it: adds RTF text at the editor's caret.
#include "richtext_formats/FormatsNamespace.h"

#include <QString>

namespace qx::richtext {
class TQxRichEditorBase;
}

namespace qx::formats {

void InsertAsRTF(qx::richtext::TQxRichEditorBase &AEditor, const QString &ARTF);

} // namespace qx::formats
