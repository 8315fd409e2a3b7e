#pragma once
// Short text forms of a document for test expectations and failure messages:
//   T"ab" LB T"x" TAB PIC NPIC"smile" EMO"wink" GR"id" BS BUL BE HR TBL EL
// DumpDocument also marks the caret with | and an existing selection with
// [ and ], in document order, e.g.  T"a[b" LB T"x|]".
#include "richtext/model/Context.h"
#include "richtext/engine/RichEditorBase.h"
#include "support/QtPrinters.h"

#include <QString>

namespace qx::test {

QString DumpElement(const richtext::TREElement &AElement);
QString DumpElements(const richtext::TContext &AContext);
QString DumpDocument(const richtext::TQxRichEditorBase &AEditor);
// The lists of a document as each item numbers ("1. 2. | 1.", a list a
// group), or where they are broken: a marker outside any list, a start
// without its end or inside another list, an end without its start, a start
// not followed by a marker.
QString ListShape(const richtext::TContext &AContext);

} // namespace qx::test
