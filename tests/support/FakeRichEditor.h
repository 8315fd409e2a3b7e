#pragma once
// An editor host for engine tests: fixed metrics (7 px a character, lines 16
// px high), a 400 x 300 control, a modification gate the test can close, and
// counters for the refresh and scroll-range hooks.
#include "richtext/engine/RichEditorBase.h"

#include <QMap>
#include <QSet>
#include <QSize>
#include <vector>

namespace qx::test {

class FakeRichEditor : public richtext::TQxRichEditorBase {
public:
    static constexpr int CharWidth = 7;
    static constexpr int LineHeight = 16;

    QRectF MeasureText(const QString &AText, const richtext::TFont &AFont,
                       const QSizeF &ABox) const override;
    QSizeF GetControlSize() const override { return ControlSize; }
    QSizeF GetClientSize() const override { return ControlSize; }
    QPointF GetViewportPosition() const override { return ViewportPosition; }
    void SetViewportPosition(const QPointF &APosition) override { ViewportPosition = APosition; }
    bool IsEmoticonName(const QString &AName) const override { return Emoticons.contains(AName); }
    QSize GetNamedPictureSize(const richtext::TNamedPictureElement *AElement) const override;
    void SetControlSize(const QSizeF &ASize) override { ControlSize = ASize; }
    // Records each scroll range set; the platform never reports a change.
    bool SetScrollRange(const QSizeF &AContentSize) override
    {
        ScrollRanges.push_back(AContentSize);
        return false;
    }

    bool DoModified() override;
    void RefreshContent() override;
    void UpdateScrollRange() override;
    // Counts snapshot pushes, then pushes as the editor does.
    void PushUndo() override;

    // Appends an element directly, without the gate or any event, so tests can
    // set up a document before the operation under test.
    richtext::TREElement *AppendRaw(std::unique_ptr<richtext::TREElement> AElement);
    // Points every non-owning link of the editor at AElement, and counts the
    // links that still do.
    void PointEveryLinkAt(richtext::TREElement *AElement);
    int LinksTo(const richtext::TREElement *AElement);
    // Links that are set but lead to no element of the live document. An
    // element is known by its place in the document, never by the address a
    // freed one had, which a new element may be given.
    int DanglingLinks();

    QSizeF ControlSize{400, 300};
    QPointF ViewportPosition;
    QSet<QString> Emoticons;
    QMap<QString, QSize> NamedPictures;
    bool AllowModify = true;
    int ModifiedAsked = 0;
    int Refreshes = 0;
    int ScrollRangeUpdates = 0;
    std::vector<QSizeF> ScrollRanges;
    int UndoPushes = 0;
};

} // namespace qx::test
