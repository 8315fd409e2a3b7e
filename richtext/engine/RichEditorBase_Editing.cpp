// The façade's editing operations, each forwarding to the part that does
// the work: the content core, inserting, typing, Enter, deleting, selection
// attributes, lists, undo.
#include "richtext/engine/RichEditorBase.h"

#include "richtext/engine/EditorParts.h"

namespace qx::richtext {

// ---- life cycle --------------------------------------------------------------

void TQxRichEditorBase::TidyElements()
{
    // Tidying is handled by the deletion part rather than by the core, so this life-cycle call
    // goes to the same place as the delete operations further down.
    FParts->Deletion.TidyElements();
}

// ---- content walking -----------------------------------------------------------

const TContext *TQxRichEditorBase::Context() const
{
    // The address of the core's context is returned, so the pointer is never null; it stays usable
    // only while FParts and its core live.
    return &FParts->Core.Context();
}

int TQxRichEditorBase::ElementCount() const
{
    // The core is the single holder of the element list, so every walking method below reads the
    // same sequence and their indexes agree with one another.
    return FParts->Core.Count();
}

bool TQxRichEditorBase::IsEmpty() const
{
    return FParts->Core.IsEmpty();
}

TREElement *TQxRichEditorBase::FirstElement() const
{
    return FParts->Core.First();
}

TREElement *TQxRichEditorBase::LastElement() const
{
    return FParts->Core.Last();
}

TREElement *TQxRichEditorBase::GetElement(int AIndex) const
{
    return FParts->Core.Item(AIndex);
}

int TQxRichEditorBase::ElementIndex(const TREElement *AElement) const
{
    // The index comes from the same core list that GetElement reads, so
    // GetElement(ElementIndex(e)) leads back to e for any element the core holds.
    return FParts->Core.IndexOf(AElement);
}

TREElement *TQxRichEditorBase::NextElement(const TREElement *AElement) const
{
    return FParts->Core.Next(AElement);
}

TREElement *TQxRichEditorBase::PreviousElement(const TREElement *AElement) const
{
    return FParts->Core.Previous(AElement);
}

void TQxRichEditorBase::ElementChanged(const TREElement *AElement)
{
    // Tells the core that one element's content changed; the range overload below does the same
    // for a span of indexes.
    FParts->Core.Changed(AElement);
}

void TQxRichEditorBase::ElementsChanged(int AFrom, int ATo)
{
    FParts->Core.Changed(AFrom, ATo);
}

// ---- removing elements -------------------------------------------------------

int TQxRichEditorBase::DeleteElement(TREElement *AElement)
{
    // Deletion goes through the deletion part, unlike DestroyElement below, which calls the core
    // directly; both return the core's or part's int result unchanged.
    return FParts->Deletion.DeleteElement(AElement);
}

int TQxRichEditorBase::DestroyElement(TREElement *AElement)
{
    return FParts->Core.Destroy(AElement);
}

// ---- adding and inserting ------------------------------------------------------

TTextElement *TQxRichEditorBase::AddText(const QString &AValue)
{
    // The colour is read from the settings on each call, so a change to the default font colour
    // affects every later plain AddText.
    return FParts->Insertion.AddText(AValue, GetDefaultFontColor());
}

TTextElement *TQxRichEditorBase::AddText(const QString &AValue, TAlphaColor AColor)
{
    return FParts->Insertion.AddText(AValue, AColor);
}

TTextElement *TQxRichEditorBase::AddText(const QString &AValue, TAlignment AAlignment)
{
    return FParts->Insertion.AddText(AValue, AAlignment);
}

TTextElement *TQxRichEditorBase::AddText(const QString &AValue, TAlphaColor AColor, TAlphaColor BkColor)
{
    return FParts->Insertion.AddText(AValue, AColor, BkColor);
}

TTextElement *TQxRichEditorBase::AddText(const QString &AValue, const TFont &AFont)
{
    return FParts->Insertion.AddText(AValue, AFont);
}

TTextElement *TQxRichEditorBase::AddText(const QString &AValue, int AFontSize, const QString &AFontName,
                                         TFontStyles AFontStyle)
{
    // Without an alignment argument the text is added left justified; the next overload lets the
    // caller choose.
    return FParts->Insertion.AddText(AValue, AFontSize, AFontName, AFontStyle, taLeftJustify);
}

TTextElement *TQxRichEditorBase::AddText(const QString &AValue, int AFontSize, const QString &AFontName,
                                         TFontStyles AFontStyle, TAlignment AAlignment)
{
    return FParts->Insertion.AddText(AValue, AFontSize, AFontName, AFontStyle, AAlignment);
}

void TQxRichEditorBase::AddHyperlink(const QString &AValue, const QString &AURL)
{
    FParts->Insertion.AddHyperlink(AValue, AURL);
}

void TQxRichEditorBase::AddLine(TAlphaColor AColor, int AWidth, TPenStyle APenStyle)
{
    FParts->Insertion.AddLine(AColor, AWidth, APenStyle);
}

TLineBreakElement *TQxRichEditorBase::AddLineBreak()
{
    return FParts->Insertion.AddLineBreak();
}

TTabElement *TQxRichEditorBase::AddTab()
{
    return FParts->Insertion.AddTab();
}

void TQxRichEditorBase::AddBullet(TBulletType AType)
{
    FParts->Insertion.AddBullet(AType);
}

TPictureElement *TQxRichEditorBase::AddImage(const QString &FileName, int AWidth, int AHeight)
{
    return FParts->Insertion.AddImage(FileName, AWidth, AHeight);
}

TPictureElement *TQxRichEditorBase::AddImage(const TPicture &Picture, int AWidth, int AHeight)
{
    return FParts->Insertion.AddImage(Picture, AWidth, AHeight);
}

void TQxRichEditorBase::AddGraphic(int AWidth, int AHeight, const QString &AID)
{
    FParts->Insertion.AddGraphic(AWidth, AHeight, AID);
}

void TQxRichEditorBase::AddNamedPicture(int AWidth, int AHeight, const QString &AName)
{
    FParts->Insertion.AddNamedPicture(AWidth, AHeight, AName);
}

void TQxRichEditorBase::AddEmoticonPicture(int AWidth, int AHeight, const QString &AName)
{
    FParts->Insertion.AddEmoticonPicture(AWidth, AHeight, AName);
}

void TQxRichEditorBase::AddMultiLineText(const QString &AValue)
{
    FParts->Insertion.AddMultiLineText(AValue);
}

TREElement *TQxRichEditorBase::AddElement(std::unique_ptr<TREElement> AElement)
{
    // Ownership of the element passes to the insertion part; the raw pointer returned is only a
    // view of it and does not own it.
    return FParts->Insertion.AddElement(std::move(AElement));
}

TREElement *TQxRichEditorBase::AppendElement(std::unique_ptr<TREElement> ANew)
{
    return FParts->Insertion.AppendElement(std::move(ANew));
}

TLineBreakElement *TQxRichEditorBase::AppendLineBreak()
{
    return FParts->Insertion.AppendLineBreak();
}

TREElement *TQxRichEditorBase::InsertElementAt(int AIndex, std::unique_ptr<TREElement> AElement)
{
    return FParts->Insertion.InsertElementAt(AIndex, std::move(AElement));
}

bool TQxRichEditorBase::InsertElementsAt(int AIndex, std::vector<std::unique_ptr<TREElement>> &AElements)
{
    // The vector is passed by reference, so the insertion part may move the elements out of it;
    // the bool reports what that part decided.
    return FParts->Insertion.InsertElementsAt(AIndex, AElements);
}

TREElement *TQxRichEditorBase::InsertElementAfter(TREElement *AElement, std::unique_ptr<TREElement> ANew)
{
    // After and before share one routine in the insertion part: true places ANew after AElement,
    // false places it before.
    return FParts->Insertion.InsertElementBeside(AElement, std::move(ANew), true);
}

TREElement *TQxRichEditorBase::InsertElementBefore(TREElement *AElement, std::unique_ptr<TREElement> ANew)
{
    return FParts->Insertion.InsertElementBeside(AElement, std::move(ANew), false);
}

TTextElement *TQxRichEditorBase::InsertText(int AIndex, const QString &AValue)
{
    return FParts->Insertion.InsertText(AIndex, AValue);
}

TTabElement *TQxRichEditorBase::InsertTab(int AIndex)
{
    return FParts->Insertion.InsertTab(AIndex);
}

TLineBreakElement *TQxRichEditorBase::InsertLineBreakAt(int AIndex)
{
    return FParts->Insertion.InsertLineBreakAt(AIndex);
}

TREElement *TQxRichEditorBase::InsertElementAtCaret(std::unique_ptr<TREElement> AElement)
{
    // Unlike the indexed inserts above, the position here comes from the caret, which the
    // insertion part reads itself.
    return FParts->Insertion.InsertElementAtCaret(std::move(AElement));
}

TTextElement *TQxRichEditorBase::InsertText(const QString &AValue)
{
    return FParts->Insertion.InsertText(AValue);
}

TTextElement *TQxRichEditorBase::InsertMultiLineText(const QString &AValue)
{
    return FParts->Insertion.InsertMultiLineText(AValue);
}

TLineBreakElement *TQxRichEditorBase::InsertLineBreak()
{
    return FParts->Insertion.InsertLineBreak();
}

TTabElement *TQxRichEditorBase::InsertTab()
{
    return FParts->Insertion.InsertTab();
}

void TQxRichEditorBase::InsertChar(QChar ch)
{
    // The single character is wrapped in a QString, so both overloads end in the typing part and
    // typed text follows one path.
    InsertChar(QString(ch));
}

void TQxRichEditorBase::InsertChar(const QString &value)
{
    FParts->Typing.InsertChar(value);
}

TPictureElement *TQxRichEditorBase::InsertImage(const QString &FileName, int AWidth, int AHeight)
{
    return FParts->Insertion.InsertImage(FileName, AWidth, AHeight);
}

TPictureElement *TQxRichEditorBase::InsertImage(QIODevice &AStream)
{
    return FParts->Insertion.InsertImage(AStream);
}

TPictureElement *TQxRichEditorBase::InsertImage(const TPicture &Picture, int AWidth, int AHeight)
{
    // This overload maps to InsertPicture rather than InsertImage, since the picture is already in
    // memory and nothing is loaded from a file or stream.
    return FParts->Insertion.InsertPicture(Picture, AWidth, AHeight);
}

TGraphicElement *TQxRichEditorBase::InsertGraphic(const QString &ID, int AWidth, int AHeight)
{
    return FParts->Insertion.InsertGraphic(ID, AWidth, AHeight);
}

TNamedPictureElement *TQxRichEditorBase::InsertNamedPicture(const QString &AName, int AWidth, int AHeight)
{
    return FParts->Insertion.InsertNamedPicture(AName, AWidth, AHeight);
}

TEmoticonPictureElement *TQxRichEditorBase::InsertEmoticonPicture(const QString &AName, int AWidth,
                                                                  int AHeight)
{
    return FParts->Insertion.InsertEmoticonPicture(AName, AWidth, AHeight);
}

void TQxRichEditorBase::InsertParagraphBreak(bool CopyAlignment, int AIndent, bool SkipWordCheck)
{
    // Paragraph breaks, list continuation and BreakParagraph all go to the paragraph-break part,
    // which keeps the rules for Enter in one place.
    FParts->ParagraphBreak.InsertParagraphBreak(CopyAlignment, AIndent, SkipWordCheck);
}

void TQxRichEditorBase::ContinueList(TBulletType AType, int AIndent)
{
    FParts->ParagraphBreak.ContinueList(AType, AIndent);
}

TLineBreakElement *TQxRichEditorBase::BreakParagraph(bool DoBullet, TBulletType BulletType,
                                                     bool SkipWordCheck, bool CopyAlignment,
                                                     int BulletIndent)
{
    return FParts->ParagraphBreak.BreakParagraph(DoBullet, BulletType, SkipWordCheck, CopyAlignment,
                                                 BulletIndent);
}

TAlphaColor TQxRichEditorBase::GetDefaultFontColor() const
{
    // The default colour is a field of the shared settings, read directly with no copy kept in the
    // façade.
    return FParts->Settings.FFontColor;
}

bool TQxRichEditorBase::IsURL(const QString &S) const
{
    // The check is a static member of TInsertion, so it needs none of the editor's parts and works
    // on the string alone.
    return TInsertion::ContainsURL(S);
}

QStringList TQxRichEditorBase::SplitURLText(const QString &AValue) const
{
    return FParts->Insertion.SplitURLText(AValue);
}

// ---- deleting ------------------------------------------------------------------

void TQxRichEditorBase::DeleteCaretElement()
{
    FParts->Deletion.DeleteCaretElement();
}

void TQxRichEditorBase::DeleteChar()
{
    FParts->Deletion.DeleteChar();
}

void TQxRichEditorBase::DeleteBackward()
{
    FParts->Deletion.DeleteBackward();
}

void TQxRichEditorBase::DeleteSelection()
{
    FParts->Deletion.DeleteSelection();
}

void TQxRichEditorBase::DeleteSelected()
{
    FParts->Deletion.DeleteSelected();
}

TBulletElement *TQxRichEditorBase::NextBullet(TREElement *AElement) const
{
    return FParts->Lists.NextBullet(AElement);
}

TBulletElement *TQxRichEditorBase::PreviousBullet(TREElement *AElement) const
{
    return FParts->Lists.PreviousBullet(AElement);
}

bool TQxRichEditorBase::IsCaretInBulletList(TBulletType &AType, int &AIndex, int &AIndent) const
{
    // The three references are out parameters filled by the lists part; the returned bool tells
    // whether the caret is in a list at all.
    return FParts->Lists.IsCaretInBulletList(AType, AIndex, AIndent);
}

bool TQxRichEditorBase::MoveCaretLeft()
{
    // The caret move is done by the navigator; the bool it returns is passed straight back to the
    // caller.
    return FParts->Navigator.MoveCaretLeft();
}

// ---- selection attributes --------------------------------------------------------

void TQxRichEditorBase::CollectSelectionElements(TSelectionType ASelectionType)
{
    // The formatting part chooses which elements to collect for the given selection type; the
    // all-element form below fills the same core list itself.
    FParts->Formatting.CollectSelectionElements(ASelectionType);
}

void TQxRichEditorBase::CollectAllElements()
{
    // The collected list lives in the core, so the formatting queries that read it see what is
    // gathered here.
    TContentCore &core = FParts->Core;
    std::vector<TREElement *> &elements = core.SelectionElements();
    // Clearing first keeps elements from an earlier collection out of the list; reserving the
    // count spares the vector repeated growth.
    elements.clear();
    elements.reserve(size_t(core.Count()));
    // Every element is taken in document order: with three elements the list becomes Item(0),
    // Item(1), Item(2), and with none it is left empty.
    for (int i = 0; i < core.Count(); ++i)
        elements.push_back(core.Item(i));
}

bool TQxRichEditorBase::IsSelectionBold() const
{
    // All the IsSelection and GetSelection queries go to the formatting part, which bases its
    // answers on the selection and its elements.
    return FParts->Formatting.IsSelectionBold();
}

bool TQxRichEditorBase::IsSelectionItalic() const
{
    return FParts->Formatting.IsSelectionItalic();
}

bool TQxRichEditorBase::IsSelectionUnderline() const
{
    return FParts->Formatting.IsSelectionUnderline();
}

bool TQxRichEditorBase::IsSelectionStrikeOut() const
{
    return FParts->Formatting.IsSelectionStrikeOut();
}

bool TQxRichEditorBase::IsSelectionSubscript() const
{
    return FParts->Formatting.IsSelectionSubscript();
}

bool TQxRichEditorBase::IsSelectionSuperscript() const
{
    return FParts->Formatting.IsSelectionSuperscript();
}

bool TQxRichEditorBase::IsSelectionUppercase() const
{
    return FParts->Formatting.IsSelectionUppercase();
}

bool TQxRichEditorBase::IsSelectionLowercase() const
{
    return FParts->Formatting.IsSelectionLowercase();
}

bool TQxRichEditorBase::IsSelectionLeft() const
{
    return FParts->Formatting.IsSelectionLeft();
}

bool TQxRichEditorBase::IsSelectionCenter() const
{
    return FParts->Formatting.IsSelectionCenter();
}

bool TQxRichEditorBase::IsSelectionRight() const
{
    return FParts->Formatting.IsSelectionRight();
}

bool TQxRichEditorBase::IsSelectionError() const
{
    return FParts->Formatting.IsSelectionError();
}

QString TQxRichEditorBase::GetSelectionFontName() const
{
    return FParts->Formatting.GetSelectionFontName();
}

int TQxRichEditorBase::GetSelectionFontSize() const
{
    return FParts->Formatting.GetSelectionFontSize();
}

TAlphaColor TQxRichEditorBase::GetSelectionTextColor() const
{
    return FParts->Formatting.GetSelectionTextColor();
}

TAlphaColor TQxRichEditorBase::GetSelectionBkColor() const
{
    return FParts->Formatting.GetSelectionBkColor();
}

int TQxRichEditorBase::GetSelectionIndent() const
{
    return FParts->Formatting.GetSelectionIndent();
}

// All the SetSelection setters go to the formatting part; the façade adds nothing before or after
// them.
void TQxRichEditorBase::SetSelectionBold(bool DoBold)
{
    FParts->Formatting.SetSelectionBold(DoBold);
}

void TQxRichEditorBase::SetSelectionItalic(bool DoItalic)
{
    FParts->Formatting.SetSelectionItalic(DoItalic);
}

void TQxRichEditorBase::SetSelectionUnderline(bool DoUnderline)
{
    FParts->Formatting.SetSelectionUnderline(DoUnderline);
}

void TQxRichEditorBase::SetSelectionStrikeOut(bool DoStrikeOut)
{
    FParts->Formatting.SetSelectionStrikeOut(DoStrikeOut);
}

void TQxRichEditorBase::SetSelectionSubscript(bool DoSubScript)
{
    FParts->Formatting.SetSelectionSubscript(DoSubScript);
}

void TQxRichEditorBase::SetSelectionSuperscript(bool DoSuperScript)
{
    FParts->Formatting.SetSelectionSuperscript(DoSuperScript);
}

void TQxRichEditorBase::SetSelectionColor(TAlphaColor AColor)
{
    FParts->Formatting.SetSelectionColor(AColor);
}

void TQxRichEditorBase::SetSelectionBkColor(TAlphaColor AColor)
{
    FParts->Formatting.SetSelectionBkColor(AColor);
}

void TQxRichEditorBase::SetSelectionFontName(const QString &AName)
{
    FParts->Formatting.SetSelectionFontName(AName);
}

void TQxRichEditorBase::SetSelectionFontSize(int ASize)
{
    FParts->Formatting.SetSelectionFontSize(ASize);
}

void TQxRichEditorBase::SetSelectionFontCharset(int ACharset)
{
    FParts->Formatting.SetSelectionFontCharset(ACharset);
}

void TQxRichEditorBase::SetSelectionUppercase(bool DoUppercase)
{
    FParts->Formatting.SetSelectionUppercase(DoUppercase);
}

void TQxRichEditorBase::SetSelectionLowercase(bool DoLowercase)
{
    FParts->Formatting.SetSelectionLowercase(DoLowercase);
}

void TQxRichEditorBase::SetSelectionNoCase(bool DoNoCase)
{
    FParts->Formatting.SetSelectionNoCase(DoNoCase);
}

void TQxRichEditorBase::SetSelectionHighlight()
{
    FParts->Formatting.SetSelectionHighlight();
}

void TQxRichEditorBase::SetSelectionHint(const QString &AHint)
{
    FParts->Formatting.SetSelectionHint(AHint);
}

void TQxRichEditorBase::SetSelectionLine(bool DoLine)
{
    FParts->Formatting.SetSelectionLine(DoLine);
}

void TQxRichEditorBase::SetSelectionHyperlink(const QString &AURL)
{
    FParts->Formatting.SetSelectionHyperlink(AURL);
}

void TQxRichEditorBase::SetSelectionError(bool AError)
{
    FParts->Formatting.SetSelectionError(AError);
}

// The bool overload of SetSelectionAttribute is passed on unchanged; overload resolution alone
// tells it apart from the alignment and font forms.
void TQxRichEditorBase::SetSelectionAttribute(bool AError)
{
    FParts->Formatting.SetSelectionAttribute(AError);
}

void TQxRichEditorBase::SetSelectionAttribute(TAlignment AAlignment)
{
    FParts->Formatting.SetSelectionAttribute(AAlignment);
}

void TQxRichEditorBase::SetSelectionAttribute(const TFont &AFont, TAlphaColor AColor, TAlphaColor BkColor)
{
    FParts->Formatting.SetSelectionAttribute(AFont, AColor, BkColor);
}

void TQxRichEditorBase::SetSelectionAttribute(const QString &AFontName, int AFontSize,
                                              TFontStyles AFontStyle, TAlphaColor AColor,
                                              TAlphaColor BkColor)
{
    // The separate name, size and style are packed into a TFont, the size turned from int to float
    // (12 becomes 12.0f), and the font overload above does the work.
    SetSelectionAttribute(TFont{AFontName, float(AFontSize), AFontStyle}, AColor, BkColor);
}

// ---- bullets and indentation ----------------------------------------------------------

TBulletType TQxRichEditorBase::GetSelectionBullet() const
{
    // The bullet kind reported for the selection is worked out by the lists part;
    // RemoveSelectionBullets below depends on this answer.
    return FParts->Lists.GetSelectionBullet();
}

bool TQxRichEditorBase::CanUnindent()
{
    return FParts->Lists.CanUnindent();
}

TBulletElement *TQxRichEditorBase::ListBulletOf(TREElement *AElement) const
{
    return FParts->Lists.ListBulletOf(AElement);
}

TBulletElement *TQxRichEditorBase::FirstBulletOfList(TREElement *AElement) const
{
    return FParts->Lists.FirstBulletOfList(AElement);
}

void TQxRichEditorBase::ClearIndents(TREElement *AElement)
{
    FParts->Lists.ClearIndents(AElement);
}

void TQxRichEditorBase::SetSelectionBullets(TBulletType AType)
{
    // Without a font name the bullets use the family of the editor's own font from GetFont(), not
    // the font of the selected text.
    SetSelectionBullets(AType, GetFont().Family);
}

void TQxRichEditorBase::SetSelectionBullets(TBulletType AType, const QString &AFontName)
{
    FParts->Lists.SetSelectionBullets(AType, AFontName);
}

void TQxRichEditorBase::RemoveSelectionBullets()
{
    // The type to remove is first read from the selection, so this removes bullets of whatever
    // kind GetSelectionBullet reports there.
    RemoveBullet(GetSelectionBullet());
}

void TQxRichEditorBase::RemoveBullet(TBulletType AType)
{
    FParts->Lists.RemoveBullet(AType);
}

void TQxRichEditorBase::ChangeListType(TBulletType AType, const QString &AFontName)
{
    FParts->Lists.ChangeListType(AType, AFontName);
}

TBulletElement *TQxRichEditorBase::InsertBullet(TBulletType AType)
{
    // The new bullet is created and placed by the lists part; the pointer returned lets the caller
    // adjust it.
    return FParts->Lists.InsertBullet(AType);
}

void TQxRichEditorBase::SetSelectionIndent(int AIndent)
{
    FParts->Lists.SetSelectionIndent(AIndent);
}

void TQxRichEditorBase::RenumberBulletList(TREElement *AElement)
{
    // Renumbering and list breaks are done by the lists part, starting from the element given.
    FParts->Lists.RenumberBulletList(AElement);
}

void TQxRichEditorBase::EnsureListBreaks(TREElement *AElement)
{
    FParts->Lists.EnsureListBreaks(AElement);
}

// ---- undo and redo ----------------------------------------------------------------------

void TQxRichEditorBase::PushUndo()
{
    // The saved state is taken by the history part; BeginUndoGroup below calls this for the
    // outermost group.
    FParts->History.Push();
}

void TQxRichEditorBase::BeginUndoGroup()
{
    // Only the outermost begin saves an undo state and starts untracked writes; nested begins only
    // deepen the group, so one Undo reverses the whole group.
    if (!FParts->History.InGroup()) {
        // The state is pushed before untracked mode starts, so the saved state is the document as
        // it was before any write in the group.
        PushUndo();
        // The readers that group their changes write fields of elements
        // they have put in without noting each write.
        FParts->Core.Context().BeginUntracked();
    }
    // The group is opened after the InGroup test, so that test sees the depth from before this
    // call.
    FParts->History.BeginGroup();
}

void TQxRichEditorBase::EndUndoGroup()
{
    // Whether a group was open is read before it is ended, because after EndGroup InGroup no
    // longer tells whether this call closed the outermost group.
    const bool open = FParts->History.InGroup();
    FParts->History.EndGroup();
    // Still in a group means an inner group ended: with two begins, the first end returns here and
    // the second carries on below.
    if (FParts->History.InGroup())
        return;
    // Undo recording is switched back on whenever no group is left open, even when an end comes
    // without a matching begin.
    FParts->History.SetDoUndo(true);
    // Untracked mode is ended only when a group was open, so each BeginUntracked from
    // BeginUndoGroup is paired with exactly one EndUntracked.
    if (open) {
        FParts->Core.Context().EndUntracked();
        // What is kept of the document is brought up to it now, as part of
        // the change, rather than by the next key.
        UpdateScrollRange();
    }
}

void TQxRichEditorBase::RestoreUndo()
{
    FParts->History.Restore();
}

void TQxRichEditorBase::Undo()
{
    FParts->History.Undo();
}

void TQxRichEditorBase::Redo()
{
    FParts->History.Redo();
}

bool TQxRichEditorBase::CanUndo() const
{
    return FParts->History.CanUndo();
}

bool TQxRichEditorBase::CanRedo() const
{
    return FParts->History.CanRedo();
}

void TQxRichEditorBase::ResetUndoRedo()
{
    FParts->History.Reset();
}

// ---- caret and selection --------------------------------------------------------------------

TCaret *TQxRichEditorBase::Caret() const
{
    // Like the other caret and selection accessors below, this returns the address of a core
    // member, so the pointer is never null.
    return &FParts->Core.Caret();
}

TSelection *TQxRichEditorBase::Selection() const
{
    return &FParts->Core.Selection();
}

TSelection *TQxRichEditorBase::CheckWord() const
{
    return &FParts->Core.CheckWord();
}

TSelection *TQxRichEditorBase::PaintSelection() const
{
    return &FParts->Core.PaintSelection();
}

TCaret *TQxRichEditorBase::DragCaret() const
{
    return &FParts->Core.DragCaret();
}

TCaret *TQxRichEditorBase::FindPos() const
{
    return &FParts->Core.FindPos();
}

TREElement *TQxRichEditorBase::Selected() const
{
    // The selected element is held by the core; SetSelected below replaces it there.
    return FParts->Core.Selected();
}

void TQxRichEditorBase::SetSelected(TREElement *AValue)
{
    FParts->Core.SetSelected(AValue);
}

void TQxRichEditorBase::CaretToSelection()
{
    // Copying between caret and selection is done by the core, which owns both.
    FParts->Core.CaretToSelection();
}

void TQxRichEditorBase::SelectionToCaret()
{
    FParts->Core.SelectionToCaret();
}

void TQxRichEditorBase::ClearSelection()
{
    TSelection &selection = FParts->Core.Selection();
    // Clearing leaves null ends with character index 0 and reports it through SelectionCleared,
    // whereas UnSelect sets the indexes to -1 and reports through DoSelectionChanged.
    selection.SetFromElement(nullptr);
    selection.SetToElement(nullptr);
    selection.SetToChar(0);
    selection.SetFromChar(0);
    SelectionCleared();
}

void TQxRichEditorBase::UnSelect()
{
    TSelection &selection = FParts->Core.Selection();
    // The ends are nulled and both indexes set to -1 before DoSelectionChanged runs, so any
    // handler it reaches sees the selection already empty.
    selection.SetToElement(nullptr);
    selection.SetFromElement(nullptr);
    selection.SetToChar(-1);
    selection.SetFromChar(-1);
    DoSelectionChanged();
}

bool TQxRichEditorBase::HasSelection() const
{
    // A selection here always means a text selection; both names give the same answer from the
    // core.
    return HasTextSelection();
}

bool TQxRichEditorBase::HasTextSelection() const
{
    return FParts->Core.HasTextSelection();
}

bool TQxRichEditorBase::IsSelectionForward() const
{
    return FParts->Core.IsSelectionForward();
}

TSelection *TQxRichEditorBase::OrderSelection()
{
    return &FParts->Core.OrderSelection();
}

void TQxRichEditorBase::EnsureCaret()
{
    FParts->Core.EnsureCaret();
}

int TQxRichEditorBase::GetSelStart(const TSelection *ASelection) const
{
    // These take any selection, not only the main one, so the same reckoning serves the selections
    // kept for words, painting and finding.
    return FParts->Core.SelStart(ASelection);
}

int TQxRichEditorBase::GetSelLength(const TSelection *ASelection) const
{
    return FParts->Core.SelLength(ASelection);
}

int TQxRichEditorBase::SelStart() const
{
    // Start and length of the main selection reuse the general forms with Selection(), so both are
    // measured the same way.
    return GetSelStart(Selection());
}

int TQxRichEditorBase::SelLength() const
{
    return GetSelLength(Selection());
}

void TQxRichEditorBase::SetSelStart(int AValue)
{
    // Observers hear of the change only when the core's setter returns true, so setting a start
    // the core reports as unchanged raises no event.
    if (FParts->Core.SetSelStart(AValue))
        DoSelectionChanged();
}

void TQxRichEditorBase::SetSelLength(int AValue)
{
    // As with SetSelStart, DoSelectionChanged runs only when the core's length setter returns
    // true.
    if (FParts->Core.SetSelLength(AValue))
        DoSelectionChanged();
}

} // namespace qx::richtext
