/*
 * Tool bars bound to a rich editor control. The base class registers with its editor, and it adds
 * buttons whose actions run on the bound editor inside a TEditProgress scope. The editor calls
 * UpdateToolBar, which reaches UpdateButtons only for the bar's own editor; the edit bar then
 * enables Undo and Redo, and the format bar mirrors the selection's style. The proofing bar drives
 * a spell checker. actionEvent drops action changes that leave a button's look as it was, so the
 * bar is not laid out again for a checked or enabled toggle.
 */
#include "richtext/control/RichEditorToolBars.h"

#include "richtext/control/EditProgress.h"
#include "richtext/control/RichEditorSpellCheck.h"

#include <QActionEvent>
#include <QColor>
#include <QComboBox>
#include <QFontComboBox>
#include <QMenu>
#include <QPixmap>
#include <QToolButton>

namespace qx::richtext {

// ---- the common part ---------------------------------------------------------------------------

TQxRichEditorToolBar::TQxRichEditorToolBar(QWidget *AParent) : QToolBar(AParent) {}

TQxRichEditorToolBar::~TQxRichEditorToolBar()
{
    // Leaves the editor's tool bar list so the editor no longer calls back into this bar. The
    // QPointer is null if the editor went first.
    if (FRichEditor)
        FRichEditor->RemoveToolBar(this);
}

void TQxRichEditorToolBar::SetRichEditor(TQxRichEditor *AValue)
{
    // Unregistering from the old editor first keeps the bar in at most one editor's list. The new
    // editor's state is then shown at once.
    if (FRichEditor)
        FRichEditor->RemoveToolBar(this);
    FRichEditor = AValue;
    if (FRichEditor) {
        FRichEditor->AddToolBar(this);
        UpdateToolBar(FRichEditor);
    }
}

void TQxRichEditorToolBar::UpdateToolBar(TQxRichEditor *AEditor)
{
    // An update for null or for any editor other than the bound one is ignored.
    if (AEditor && AEditor == FRichEditor)
        UpdateButtons(*AEditor);
}

void TQxRichEditorToolBar::actionEvent(QActionEvent *AEvent)
{
    const QAction *action = AEvent->action();
    // Forgetting a removed action stops a later action created at the same address from matching
    // its stale look.
    if (action && AEvent->type() == QEvent::ActionRemoved)
        FLooks.remove(action);
    if (action && AEvent->type() == QEvent::ActionChanged) {
        // The icon is compared by its cache key, not by its pixels. Checked and enabled states are
        // not part of the look, so changes to them alone count as no change.
        const TLook look{action->text(),      action->iconText(),  action->icon().cacheKey(),
                         action->font(),      action->isVisible(), action->isSeparator()};
        const auto known = FLooks.find(action);
        // Returning without the base call swallows the event, so QToolBar skips its layout pass.
        // The button widget still follows the action's own changes.
        if (known != FLooks.end() && *known == look)
            return;
        // A first sight or a changed look is recorded and passed on to QToolBar.
        FLooks.insert(action, look);
    }
    QToolBar::actionEvent(AEvent);
}

QAction *TQxRichEditorToolBar::AddButton(const char *AName, const QString &AText, const QString &AHint,
                                         std::function<void(TQxRichEditor &)> AAction, bool ACheckable)
{
    QAction *action = addAction(AText);
    action->setObjectName(QLatin1String(AName));
    action->setToolTip(AHint);
    action->setCheckable(ACheckable);
    // The action is moved into the handler, so each button keeps its own copy. A click with no
    // bound editor does nothing.
    connect(action, &QAction::triggered, this, [this, AAction = std::move(AAction)] {
        if (FRichEditor) {
            // The scope is held until the action returns, so it covers the whole operation.
            TEditProgress progress(*FRichEditor);
            AAction(*FRichEditor);
        }
    });
    return action;
}

// ---- editing -----------------------------------------------------------------------------------

TQxRichEditorEditToolBar::TQxRichEditorEditToolBar(QWidget *AParent) : TQxRichEditorToolBar(AParent)
{
    CutBtn = AddButton("CutBtn", tr("Cut"), tr("Cut"), [](TQxRichEditor &AEditor) { AEditor.CutToClipboard(); });
    CopyBtn = AddButton("CopyBtn", tr("Copy"), tr("Copy"),
                        [](TQxRichEditor &AEditor) { AEditor.CopySelectionOrPicture(); });
    // A host can take over pasting through OnPaste; the editor argument then goes unused.
    PasteBtn = AddButton("PasteBtn", tr("Paste"), tr("Paste"), [this](TQxRichEditor &AEditor) {
        if (OnPaste)
            OnPaste(this);
        else
            AEditor.PasteFromClipboard();
    });
    addSeparator();
    UndoBtn = AddButton("UndoBtn", tr("Undo"), tr("Undo"), [](TQxRichEditor &AEditor) { AEditor.Undo(); });
    RedoBtn = AddButton("RedoBtn", tr("Redo"), tr("Redo"), [](TQxRichEditor &AEditor) { AEditor.Redo(); });
    // Nothing to undo until an editor says otherwise.
    UndoBtn->setEnabled(false);
    RedoBtn->setEnabled(false);
}

void TQxRichEditorEditToolBar::UpdateButtons(TQxRichEditor &AEditor)
{
    UndoBtn->setEnabled(AEditor.CanUndo());
    RedoBtn->setEnabled(AEditor.CanRedo());
}

// ---- formatting --------------------------------------------------------------------------------

namespace {

// A 16×16 pixmap filled with the colour, used as the icon of a colour menu entry.
QIcon colorIcon(const QColor &AColor)
{
    QPixmap swatch(16, 16);
    swatch.fill(AColor);
    return QIcon(swatch);
}

} // namespace

TQxRichEditorFormatToolBar::TQxRichEditorFormatToolBar(QWidget *AParent) : TQxRichEditorToolBar(AParent)
{
    FontNameBox = new QFontComboBox(this);
    FontNameBox->setObjectName(QStringLiteral("FontNameBox"));
    FontNameBox->setToolTip(tr("Font"));
    addWidget(FontNameBox);
    connect(FontNameBox, &QFontComboBox::textActivated, this, [this](const QString &AName) {
        // An empty font name from the box is ignored.
        if (RichEditor() && !AName.isEmpty()) {
            TEditProgress progress(*RichEditor());
            RichEditor()->SetSelectionFontName(AName);
        }
    });

    FontSizeBox = new QComboBox(this);
    FontSizeBox->setObjectName(QStringLiteral("FontSizeBox"));
    FontSizeBox->setToolTip(tr("Font size"));
    FontSizeBox->setEditable(true);
    // Room for two digits whatever a style sheet's frame takes.
    FontSizeBox->setMinimumContentsLength(4);
    FontSizeBox->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    for (int size : {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72})
        FontSizeBox->addItem(QString::number(size));
    addWidget(FontSizeBox);
    connect(FontSizeBox, &QComboBox::textActivated, this, [this](const QString &AText) {
        bool ok = false;
        // The size box is editable, so the text is free input. For example, " 12 " is trimmed and
        // applied as 12. "12.5" and "abc" fail toInt, and 0 or anything above 1638 is rejected, so
        // none of these changes anything.
        const int size = AText.trimmed().toInt(&ok);
        if (RichEditor() && ok && size > 0 && size <= 1638) {
            TEditProgress progress(*RichEditor());
            RichEditor()->SetSelectionFontSize(size);
        }
    });

    addSeparator();
    BoldBtn = AddButton("BoldBtn", tr("B"), tr("Bold"),
                        [this](TQxRichEditor &AEditor) { AEditor.SetSelectionBold(BoldBtn->isChecked()); }, true);
    ItalicBtn = AddButton(
        "ItalicBtn", tr("I"), tr("Italic"),
        [this](TQxRichEditor &AEditor) { AEditor.SetSelectionItalic(ItalicBtn->isChecked()); }, true);
    UnderlineBtn = AddButton(
        "UnderlineBtn", tr("U"), tr("Underline"),
        [this](TQxRichEditor &AEditor) { AEditor.SetSelectionUnderline(UnderlineBtn->isChecked()); }, true);
    StrikeOutBtn = AddButton(
        "StrikeOutBtn", tr("S"), tr("Strike out"),
        [this](TQxRichEditor &AEditor) { AEditor.SetSelectionStrikeOut(StrikeOutBtn->isChecked()); }, true);

    ColorBtn = new QToolButton(this);
    ColorBtn->setObjectName(QStringLiteral("ColorBtn"));
    ColorBtn->setToolTip(tr("Text colour"));
    ColorBtn->setText(tr("A"));
    ColorBtn->setPopupMode(QToolButton::InstantPopup);
    auto *colors = new QMenu(ColorBtn);
    // Each entry's value goes to the editor unchanged and is also turned into the entry's swatch
    // by QColor::fromRgba.
    const struct {
        const char *name;
        TAlphaColor color;
    } swatches[] = {{"Black", 0xFF000000}, {"Dark Gray", 0xFF404040}, {"Red", 0xFFFF0000},
                    {"Orange", 0xFFFFA500}, {"Green", 0xFF008000}, {"Blue", 0xFF0000FF},
                    {"Navy", 0xFF000080},  {"Purple", 0xFF800080}};
    for (const auto &swatch : swatches) {
        QAction *action = colors->addAction(colorIcon(QColor::fromRgba(swatch.color)), tr(swatch.name));
        // The colour is captured by value, so each menu entry applies its own.
        connect(action, &QAction::triggered, this, [this, color = swatch.color] {
            if (RichEditor()) {
                TEditProgress progress(*RichEditor());
                RichEditor()->SetSelectionColor(color);
            }
        });
    }
    ColorBtn->setMenu(colors);
    addWidget(ColorBtn);

    addSeparator();
    // The three alignment buttons are independent checkable actions with no action group. Their
    // checked states come from UpdateButtons.
    AlignLeftBtn = AddButton("AlignLeftBtn", tr("Left"), tr("Align left"),
                             [](TQxRichEditor &AEditor) { AEditor.SetSelectionAttribute(taLeftJustify); }, true);
    AlignCenterBtn = AddButton("AlignCenterBtn", tr("Center"), tr("Center"),
                               [](TQxRichEditor &AEditor) { AEditor.SetSelectionAttribute(taCenter); }, true);
    AlignRightBtn = AddButton("AlignRightBtn", tr("Right"), tr("Align right"),
                              [](TQxRichEditor &AEditor) { AEditor.SetSelectionAttribute(taRightJustify); }, true);

    addSeparator();
    // Bullets and numbering are not checkable, and UpdateButtons does not touch them.
    BulletsBtn = AddButton("BulletsBtn", tr("Bullets"), tr("Bulleted list"),
                           [](TQxRichEditor &AEditor) { AEditor.SetSelectionBullets(btCircle); });
    NumberingBtn = AddButton("NumberingBtn", tr("Numbering"), tr("Numbered list"),
                             [](TQxRichEditor &AEditor) { AEditor.SetSelectionBullets(btNumber); });
    // With nothing left to unindent, the click runs inside a progress scope but changes nothing.
    OutdentBtn = AddButton("OutdentBtn", tr("Outdent"), tr("Decrease indent"), [](TQxRichEditor &AEditor) {
        if (AEditor.CanUnindent())
            AEditor.SetSelectionIndent(-IndentStep);
    });
    IndentBtn = AddButton("IndentBtn", tr("Indent"), tr("Increase indent"),
                          [](TQxRichEditor &AEditor) { AEditor.SetSelectionIndent(IndentStep); });
}

// setEditText changes only the shown text. textActivated fires only on a user's choice, so showing
// the selection's font name and size does not apply them back.
void TQxRichEditorFormatToolBar::UpdateButtons(TQxRichEditor &AEditor)
{
    // Setting the states fires none of the buttons' actions.
    BoldBtn->setChecked(AEditor.IsSelectionBold());
    ItalicBtn->setChecked(AEditor.IsSelectionItalic());
    UnderlineBtn->setChecked(AEditor.IsSelectionUnderline());
    StrikeOutBtn->setChecked(AEditor.IsSelectionStrikeOut());
    AlignLeftBtn->setChecked(AEditor.IsSelectionLeft());
    AlignCenterBtn->setChecked(AEditor.IsSelectionCenter());
    AlignRightBtn->setChecked(AEditor.IsSelectionRight());
    FontNameBox->setEditText(AEditor.GetSelectionFontName());
    FontSizeBox->setEditText(QString::number(AEditor.GetSelectionFontSize()));
}

// ---- proofing ----------------------------------------------------------------------------------

TQxRichEditorProofingToolBar::TQxRichEditorProofingToolBar(QWidget *AParent) : TQxRichEditorToolBar(AParent)
{
    // The editor argument goes unused. The check runs on the spell checker's own bound editor,
    // which is set apart from this bar's editor.
    CheckBtn = AddButton("CheckBtn", tr("Spelling"), tr("Check the spelling of the document"),
                         [this](TQxRichEditor &) {
                             if (FSpellCheck)
                                 FSpellCheck->CheckDocument();
                         });
    // The checker is told to cancel before OnCancel fires, so a handler already sees the check
    // forgotten.
    CancelBtn = AddButton("CancelBtn", tr("Cancel"), tr("Cancel the spelling check"), [this](TQxRichEditor &) {
        if (FSpellCheck)
            FSpellCheck->Cancel();
        if (OnCancel)
            OnCancel(this);
    });
}

} // namespace qx::richtext
