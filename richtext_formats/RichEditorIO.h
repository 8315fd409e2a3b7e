#pragma once
// Components that bind to a rich editor and move its document to and from
// RTF and HTML files and streams. They hold no document of their own: they
// pick the text encoding, join or split lines, and guard against a missing
// editor. The editor is not owned; when it is destroyed the binding clears
// itself, and the component then saves nothing and refuses to load.
#include "richtext_formats/FormatsNamespace.h"

#include "platform/text/ByteOrderMark.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

class QIODevice;

namespace qx::richtext {
class TQxRichEditorBase;
}

namespace qx::formats {

using qx::richtext::TQxRichEditorBase;

class TQxRichEditorIO : public QObject {
    Q_OBJECT
public:
    explicit TQxRichEditorIO(QObject *AOwner = nullptr);

    // The bound editor, or nullptr (never bound, or destroyed since).
    TQxRichEditorBase *RichEditor() const;
    void SetRichEditor(TQxRichEditorBase *AValue);

    virtual void Save(QIODevice &AStream) = 0;

private:
    TQxRichEditorBase *FRichEditor = nullptr;
    std::weak_ptr<const void> FEditorLife;
};

class TQxRichEditorRTFIO : public TQxRichEditorIO {
    Q_OBJECT
public:
    using TQxRichEditorIO::TQxRichEditorIO;

    // The whole document as RTF; nothing without an editor.
    void Save(QIODevice &AStream) override;
    // Written atomically; a file that cannot be created raises.
    virtual void Save(const QString &FileName);
    // Adds the file's RTF at the caret (the editor is not emptied first).
    // The file's lines are joined as JoinRTFLines says. Raises qx::Error
    // "No richeditor assigned" without an editor; errors of the file and of
    // the reader pass to the caller, and the editor's update bracket is
    // closed and it is repainted either way.
    virtual void Load(const QString &FileName);

    // The lines of an RTF file as one text: a CR before every line that is
    // not empty and does not begin with "\", and "line" after every line
    // that ends with "\" (that backslash and "line" are the line-break
    // word). Empty lines add nothing.
    static QString JoinRTFLines(const QStringList &ALines);
};

class TQxRichEditorHTMLIO : public TQxRichEditorIO {
    Q_OBJECT
public:
    using TImageNotFoundEvent = std::function<void(QObject *Sender, const QString &ImageName)>;
    // No encoding: the byte-order mark decides, and without one the ANSI code
    // page is used.
    using TEncoding = std::optional<text::TextEncoding>;

    using TQxRichEditorIO::TQxRichEditorIO;

    // The whole document as HTML (pictures as the editor's HTMLImages says,
    // files in the current folder), in the ANSI code page, with CR LF after
    // the line; nothing without an editor.
    void Save(QIODevice &AStream) override;
    // As above into a file. An empty ImgPath puts picture files beside the
    // HTML file, as "image<n>.PNG" unless a file the page being replaced
    // does not name has that name ("image<n>_<k>.PNG" then): no file of
    // another page or of the user's is replaced. The page and its picture
    // files are put in place together, once each is written in full: a
    // failed save raises qx::Error naming the reason and leaves every file
    // as it was.
    virtual void Save(const QString &FileName, const QString &ImgPath);
    // Replaces the document with the file's HTML; relative picture names are
    // found beside the file. The whole file is read before the editor
    // changes, and an empty file changes nothing. A byte-order mark never
    // reaches the reader. Raises qx::Error "No rich editor assigned" without
    // an editor, before reading.
    virtual void Load(const QString &FileName, TEncoding Encoding = std::nullopt);
    // The same from the whole of AStream; without an editor it raises after
    // reading, when the text is not empty.
    virtual void Load(QIODevice &AStream, TEncoding Encoding = std::nullopt);

    // Pictures the HTML names that are not there. After the first load the
    // bound editor reports them here, also for later HTML pastes.
    TImageNotFoundEvent OnImageNotFound;

private:
    void LoadText(const QString &AText, const QString &ABaseFolder);
};

} // namespace qx::formats
