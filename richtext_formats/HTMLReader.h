#pragma once
// Reads HTML into an editor by driving the editor's own operations: the
// selection setters for formats, line breaks for paragraphs and list
// elements for lists, while the text between two tags goes into runs in one
// piece. One left-to-right scan with a few flags and no document tree; tags,
// attributes and references it does not know are skipped, and it never
// fails on what it reads.
#include "richtext_formats/FormatsNamespace.h"

#include <QString>
#include <functional>

namespace qx::richtext {
class TQxRichEditorBase;
class TQxBitmapContainer;
} // namespace qx::richtext

namespace qx::formats {

using qx::richtext::TQxBitmapContainer;
using qx::richtext::TQxRichEditorBase;

// Adds what AHTML holds at the editor's caret (the end of an emptied
// editor, for a load). Pictures come from local files only (plain paths and
// "file://" names; relative ones are found in ABaseFolder, or the current
// folder when it is empty), from inline "data:" Base64, or from
// ABitmapContainer by name; a file that is not there is reported through
// the editor's DoImageNotFound. Each picture file or data block is decoded
// once, and the pictures together stay within the document picture budget;
// one that cannot be read or would pass it is left out. Text longer than the markup bound raises
// qx::Error before anything changes.
void InsertAsHTML(TQxRichEditorBase &AEditor, const QString &AHTML,
                  const TQxBitmapContainer *ABitmapContainer = nullptr,
                  const QString &ABaseFolder = QString());

// InsertAsHTML in two steps, for a caller that changes the editor between
// them (a paste deletes its selection): refuses a text too long to read now,
// before anything changes, and gives back what inserts it.
std::function<void()> ReadHTMLForInsert(TQxRichEditorBase &AEditor, const QString &AHTML);

} // namespace qx::formats
