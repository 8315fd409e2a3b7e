#include "richtext/tools/MergeFields.h"

#include "richtext/edit/EditTransaction.h"
#include "richtext/engine/EditorParts.h"
#include "richtext/model/GraphicElement.h"

namespace qx::richtext {

namespace {

// The list's name=value lookup: the first line whose part before its first
// "=" is the name, letter case ignored; -1 when there is none.
int indexOfName(const TQxRichEditorBase::TMergeList &AList, const QString &AName)
{
    for (size_t i = 0; i < AList.size(); ++i) {
        const qsizetype separator = AList[i].Line.indexOf(u'=');
        if (separator >= 0
            && QStringView(AList[i].Line).left(separator).compare(AName, Qt::CaseInsensitive) == 0)
            return int(i);
    }
    return -1;
}

} // namespace

TMergeFields::TMergeFields(TQxRichEditorBase &AEditor, TEditorParts &AParts)
    : TEditorPart(AEditor, AParts), FMergeContext(std::make_unique<TContext>())
{
}

void TMergeFields::Reset()
{
    FMergeContext->Clear();
    FIsMerged = false;
}

void TMergeFields::SetSelectionMergeField(const QString &AMergeName)
{
    FEditor.CollectSelectionElements(stDefault);
    // Deleting takes elements out of SelectionElements.
    const std::vector<TREElement *> collected = Core().SelectionElements();
    // The joined text must not stay beside the runs it came from when the
    // deletions are refused.
    if (collected.size() > 1 && !FEditor.DoModified()) {
        FEditor.RefreshContent();
        return;
    }
    if (!collected.empty()) {
        FEditor.PushUndo();
        TREElement *field = collected.front();
        QString text;
        for (const TREElement *element : collected)
            text += element->Text;
        field->MergeRef = AMergeName;
        field->Text = text;
        Core().Changed(field);
        for (auto it = collected.rbegin(); it + 1 != collected.rend(); ++it)
            FEditor.DeleteElement(*it);
        FEditor.SelectWordAtCaret();
    }
    FEditor.RefreshContent();
}

void TMergeFields::RestoreMergeFields()
{
    // The merged document goes through the one routine that frees live
    // elements, so no link outlives it.
    Core().DestroyAll();
    TEditHistory::CopyContent(*FMergeContext, Core().Context(), *FMergeContext->Caret(),
                              *FMergeContext->Selection());
    FEditor.EnsureCaret();
}

void TMergeFields::Merge(const TQxRichEditorBase::TMergeList &NamesAndValues)
{
    if (FIsMerged) {
        // The live document shows values: merging again starts from the
        // fields, and the copy that keeps them stays as it is.
        RestoreMergeFields();
    } else {
        FMergeContext->Clear();
        TEditHistory::CopyContent(Core().Context(), *FMergeContext, Caret(), Selection());
    }
    for (int i = 0; i < FEditor.ElementCount(); ++i) {
        TREElement *element = FEditor.GetElement(i);
        if (element->MergeRef.isEmpty())
            continue;
        if (const int entry = indexOfName(NamesAndValues, element->MergeRef); entry >= 0) {
            const TQxRichEditorBase::TMergeItem &item = NamesAndValues[size_t(entry)];
            element->Text = item.Line.mid(item.Line.indexOf(u'=') + 1);
            if (!item.Picture.isNull()) {
                auto picture = std::make_unique<TPictureElement>();
                picture->SetPicture(item.Picture);
                picture->Font = element->Font;
                Core().Insert(i, std::move(picture));
                ++i;
            }
            element->MergeRef.clear();
            Core().Changed(element);
            continue;
        }
        QString value;
        bool doMerge = true;
        FEditor.DoMergeField(element->MergeRef, value, doMerge);
        // The host may have changed the document in the handler.
        const int now = FEditor.ElementIndex(element);
        if (now < 0)
            continue;
        i = now;
        if (doMerge) {
            element->Text = value;
            element->MergeRef.clear();
            Core().Changed(i, i + 1);
        }
    }
    FIsMerged = true;
    FEditor.RefreshContent();
}

void TMergeFields::UnMerge()
{
    if (FMergeContext->IsEmpty()) {
        // A merged empty document has nothing to bring back.
        FIsMerged = false;
        return;
    }
    RestoreMergeFields();
    // Spent: a later UnMerge must not take back what was edited since.
    FMergeContext->Clear();
    FEditor.ClearSelection();
    FIsMerged = false;
    FEditor.RefreshContent();
}

void TMergeFields::GetMergeFields(QStringList &AList) const
{
    for (const auto &element : Core().Context().Content())
        if (!element->MergeRef.isEmpty())
            AList.append(element->MergeRef);
}

} // namespace qx::richtext
