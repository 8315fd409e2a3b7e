// Stands in for the RTF reader until it is part of this library.
#include "richtext_formats/RTFReaderEntry.h"

#include "platform/core/Error.h"

namespace qx::formats {

void InsertAsRTF(qx::richtext::TQxRichEditorBase &, const QString &)
{
    throw qx::Error(QStringLiteral("Reading RTF is not available in this build."));
}

} // namespace qx::formats
