#pragma once
// The tool bars bound to an editor control: editing (cut, copy, paste, undo,
// redo), formatting (font, size, styles, colour, alignment, lists, indent)
// and proofing (check the document, cancel). Each works through the
// editor's operations and follows its selection. The editor is not owned: a
// tool bar leaves the editor's list when it goes, and forgets an editor that
// goes first.
#include "richtext/control/RichEditor.h"

#include <QFont>
#include <QHash>
#include <QPointer>
#include <QToolBar>

#include <functional>

class QComboBox;
class QFontComboBox;
class QToolButton;

namespace qx::richtext {

class TRichEditorSpellCheck;

class TQxRichEditorToolBar : public QToolBar, public IQxRichEditorToolBar {
    Q_OBJECT
public:
    using TNotifyEvent = std::function<void(QObject *Sender)>;

    explicit TQxRichEditorToolBar(QWidget *AParent = nullptr);
    ~TQxRichEditorToolBar() override;

    TQxRichEditor *RichEditor() const { return FRichEditor; }
    void SetRichEditor(TQxRichEditor *AValue);
    void UpdateToolBar(TQxRichEditor *AEditor) override;

protected:
    // A button of the tool bar (objectName AName, tool tip AHint) that runs
    // AAction on the bound editor; nothing happens without one.
    QAction *AddButton(const char *AName, const QString &AText, const QString &AHint,
                       std::function<void(TQxRichEditor &)> AAction, bool ACheckable = false);
    // Shows the state at the caret.
    virtual void UpdateButtons(TQxRichEditor &AEditor) {}
    // A button checked or enabled, as the caret moves, keeps its size: the
    // bar (and with it the window around it) is laid out again only for a
    // change of what a button shows. Otherwise every key that moved from
    // bold into plain text, or the first one that made Undo possible, drew
    // the whole window again.
    void actionEvent(QActionEvent *AEvent) override;

private:
    QPointer<TQxRichEditor> FRichEditor;
    // What each button shows, as the bar was last laid out for it.
    struct TLook {
        QString Text;
        QString IconText;
        qint64 Icon = 0;
        QFont Font;
        bool Visible = true;
        bool Separator = false;
        friend bool operator==(const TLook &, const TLook &) = default;
    };
    QHash<const QAction *, TLook> FLooks;
};

class TQxRichEditorEditToolBar : public TQxRichEditorToolBar {
    Q_OBJECT
public:
    explicit TQxRichEditorEditToolBar(QWidget *AParent = nullptr);

    QAction *CutBtn = nullptr;
    QAction *CopyBtn = nullptr;
    QAction *PasteBtn = nullptr;
    QAction *UndoBtn = nullptr;
    QAction *RedoBtn = nullptr;

    // Paste runs this instead of the editor's own paste when it is set.
    TNotifyEvent OnPaste;

protected:
    // Undo and Redo are enabled as far as the editor can undo and redo.
    void UpdateButtons(TQxRichEditor &AEditor) override;
};

class TQxRichEditorFormatToolBar : public TQxRichEditorToolBar {
    Q_OBJECT
public:
    explicit TQxRichEditorFormatToolBar(QWidget *AParent = nullptr);

    QFontComboBox *FontNameBox = nullptr;
    QComboBox *FontSizeBox = nullptr;
    QAction *BoldBtn = nullptr;
    QAction *ItalicBtn = nullptr;
    QAction *UnderlineBtn = nullptr;
    QAction *StrikeOutBtn = nullptr;
    QToolButton *ColorBtn = nullptr;
    QAction *AlignLeftBtn = nullptr;
    QAction *AlignCenterBtn = nullptr;
    QAction *AlignRightBtn = nullptr;
    QAction *BulletsBtn = nullptr;
    QAction *NumberingBtn = nullptr;
    QAction *IndentBtn = nullptr;
    QAction *OutdentBtn = nullptr;

    // The step of the indent buttons, in pixels. Outdenting asks the editor
    // first (CanUnindent).
    static constexpr int IndentStep = 100;

protected:
    void UpdateButtons(TQxRichEditor &AEditor) override;
};

class TQxRichEditorProofingToolBar : public TQxRichEditorToolBar {
    Q_OBJECT
public:
    explicit TQxRichEditorProofingToolBar(QWidget *AParent = nullptr);

    TRichEditorSpellCheck *SpellCheck() const { return FSpellCheck; }
    void SetSpellCheck(TRichEditorSpellCheck *AValue) { FSpellCheck = AValue; }

    QAction *CheckBtn = nullptr;
    QAction *CancelBtn = nullptr;

    // Cancel: a running check is forgotten, then this fires.
    TNotifyEvent OnCancel;

private:
    QPointer<TRichEditorSpellCheck> FSpellCheck;
};

} // namespace qx::richtext
