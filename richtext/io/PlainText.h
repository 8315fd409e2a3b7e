#pragma once
// Plain text: text files in and out, the text views of the content and of
// the selection, and the URLs found in loaded text. CR LF is the only line
// separator written. It keeps no state of its own.
#include "richtext/engine/EditorPart.h"

#include "platform/text/ByteOrderMark.h"

#include <QString>

namespace qx::richtext {

class TPlainText : public TEditorPart {
public:
    using TEditorPart::TEditorPart;

    QString ContentAsPlainText() const;
    QString PlainText() const;
    QString SelectedText();
    QString Text();
    void SaveToText(const QString &AFileName);
    void SaveToText(const QString &AFileName, text::TextEncoding AEncoding);
    void LoadFromTextFile(const QString &FileName);
    void LoadFromTextFile(const QString &FileName, text::TextEncoding AEncoding);

private:
    // Replaces the document with AText, whose lines each end in a break.
    void LoadText(const QString &AText);
    // Cuts the runs that hold URLs into text, URL and text runs.
    void DetectURLs();
};

} // namespace qx::richtext
