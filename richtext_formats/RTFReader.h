#pragma once
// Reading RTF into an editor: the RTF file load, the clipboard's RTF paste
// and TQxRichEditorBase::InsertAsRTF all come here.
#include "richtext_formats/FormatsNamespace.h"

#include <QByteArray>
#include <QString>
#include <functional>

namespace qx::richtext {
class TQxRichEditorBase;
}

namespace qx::formats {

using qx::richtext::TQxRichEditorBase;

// Inserts the RTF document in ARTF (bytes, one character each, as files and
// the clipboard hold RTF) at the editor's caret.
//
// Contract:
// - The whole text is read before the editor changes. What the reader does
//   not know (unknown words and groups, pictures it cannot decode) is left
//   out and the rest is inserted; bytes after the document's closing brace
//   are not read. A picture read once is one bitmap however often the text
//   shows it, and the distinct pictures together stay within the document
//   picture budget: those beyond it are left out, and the editor's
//   PicturesLeftOut says how many.
// - Raises qx::Error, with the document unchanged, only when the text holds
//   more groups than limits::MaxRtfObjects.
// - The insertion is one step of the editor's undo list and one update
//   bracket; the caret ends after the inserted content. When the editor
//   refuses modification (DoModified) nothing is inserted.
// - The editor's settings stay as they were (selection type, defaults,
//   colours); only DefaultChanged is cleared.
void InsertAsRTF(TQxRichEditorBase &AEditor, const QByteArray &ARTF);

// InsertAsRTF in two steps, for a caller that changes the editor between
// them (a paste deletes its selection): reads the whole text now, changing
// nothing but the editor's PicturesLeftOut, and gives back what inserts it
// at the caret as InsertAsRTF does. Raises as InsertAsRTF does, here.
std::function<void()> ReadRTFForInsert(TQxRichEditorBase &AEditor, const QByteArray &ARTF);

// The same for RTF held as text: each character becomes its Windows-1252
// byte, and characters that code page lacks become "?".
void InsertAsRTF(TQxRichEditorBase &AEditor, const QString &ARTF);

} // namespace qx::formats
