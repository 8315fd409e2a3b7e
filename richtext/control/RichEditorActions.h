#pragma once
// Cut, Copy and Paste as actions that menus and tool bars can hold: each
// works on the editor it is bound to, or with none on the focused editor.
#include <QAction>
#include <QPointer>

namespace qx::richtext {

class TQxRichEditor;

class TQxRichEditorAction : public QAction {
    Q_OBJECT
public:
    explicit TQxRichEditorAction(const QString &AText, QObject *AParent = nullptr);

    // Cleared by itself when the editor goes.
    TQxRichEditor *Control() const { return FControl; }
    void SetControl(TQxRichEditor *AValue) { FControl = AValue; }

    // ATarget is the bound editor (or, unbound, any editor), and it has the
    // focus or AlwaysFocus.
    bool HandlesTarget(QObject *ATarget) const;
    // The editor the action works on now, or nullptr.
    TQxRichEditor *Target() const;
    // Enables the action for the target's state; disabled without a target.
    void UpdateTarget();

protected:
    virtual bool EnabledFor(TQxRichEditor &AEditor) const = 0;
    virtual void ExecuteTarget(TQxRichEditor &AEditor) = 0;

private:
    QPointer<TQxRichEditor> FControl;
};

class TQxRichEditorCut : public TQxRichEditorAction {
    Q_OBJECT
public:
    explicit TQxRichEditorCut(QObject *AParent = nullptr);

protected:
    bool EnabledFor(TQxRichEditor &AEditor) const override;
    void ExecuteTarget(TQxRichEditor &AEditor) override;
};

class TQxRichEditorCopy : public TQxRichEditorAction {
    Q_OBJECT
public:
    explicit TQxRichEditorCopy(QObject *AParent = nullptr);

protected:
    bool EnabledFor(TQxRichEditor &AEditor) const override;
    void ExecuteTarget(TQxRichEditor &AEditor) override;
};

class TQxRichEditorPaste : public TQxRichEditorAction {
    Q_OBJECT
public:
    explicit TQxRichEditorPaste(QObject *AParent = nullptr);

protected:
    bool EnabledFor(TQxRichEditor &AEditor) const override;
    void ExecuteTarget(TQxRichEditor &AEditor) override;
};

} // namespace qx::richtext
