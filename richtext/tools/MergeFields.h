#pragma once
// Merge fields: runs that stand for a named value. Merging fills them from a
// name=value list or the host, keeping a copy of the document with its
// fields so that UnMerge can bring them back. It owns that copy and whether
// the live document shows merged values.
#include "richtext/engine/EditorPart.h"
#include "richtext/engine/RichEditorBase.h"
#include "richtext/model/Context.h"

#include <QStringList>
#include <memory>

namespace qx::richtext {

class TMergeFields : public TEditorPart {
public:
    TMergeFields(TQxRichEditorBase &AEditor, TEditorParts &AParts);

    void SetSelectionMergeField(const QString &AMergeName);
    void Merge(const TQxRichEditorBase::TMergeList &NamesAndValues);
    void UnMerge();
    void GetMergeFields(QStringList &AList) const;
    bool IsMerged() const { return FIsMerged; }
    // A new or loaded document cannot be un-merged into the one it replaced.
    void Reset();

private:
    void RestoreMergeFields();

    std::unique_ptr<TContext> FMergeContext;
    bool FIsMerged = false;
};

} // namespace qx::richtext
