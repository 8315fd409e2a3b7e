#pragma once
// Bulleted and numbered lists and paragraph indents. A list runs from a
// TBulletStart to its TBulletEnd; each item begins with a marker and ends
// with the line break of its paragraph. This part answers the list queries,
// makes, changes and removes lists, numbers their items and measures their
// marker column, keeps a break in front of every marker, and shifts
// indents. It keeps no state of its own.
#include "richtext/engine/EditorPart.h"
#include "richtext/model/RichTextTypes.h"

#include <QString>
#include <memory>

namespace qx::richtext {

class TREElement;
class TBulletElement;

class TLists : public TEditorPart {
public:
    using TEditorPart::TEditorPart;

    // ---- queries -------------------------------------------------------------------
    TBulletElement *NextBullet(TREElement *AElement) const;
    TBulletElement *PreviousBullet(TREElement *AElement) const;
    bool IsCaretInBulletList(TBulletType &AType, int &AIndex, int &AIndent) const;
    TBulletType GetSelectionBullet() const;
    bool CanUnindent();
    TBulletElement *ListBulletOf(TREElement *AElement) const;
    TBulletElement *FirstBulletOfList(TREElement *AElement) const;
    // The indent of a paragraph right after the list that AEnd closes: the
    // one its paragraphs had before the list was made (0 without a start).
    int IndentAfterList(const TREElement *AEnd) const;

    // ---- making, changing and removing lists ----------------------------------------
    void SetSelectionBullets(TBulletType AType, const QString &AFontName);
    void ChangeListType(TBulletType AType, const QString &AFontName);
    void RemoveBullet(TBulletType AType);
    TBulletElement *InsertBullet(TBulletType AType);
    // A marker of AType in AStyle's font and colours.
    std::unique_ptr<TBulletElement> NewMarker(TBulletType AType, const TREElement &AStyle) const;

    // ---- numbering and structure ------------------------------------------------------
    void RenumberBulletList(TREElement *AElement);
    void EnsureListBreaks(TREElement *AElement);

    // ---- indents -------------------------------------------------------------------------
    void ClearIndents(TREElement *AElement);
    void SetSelectionIndent(int AIndent);

private:
    void RemoveCaretItem();
    void DissolveCaretList();
    TBulletElement *MakeList(TBulletType AType, const QString &AFontName, int AFirst, int ALast);
};

} // namespace qx::richtext
