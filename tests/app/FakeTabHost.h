#pragma once
// A main window as a tab sees it, for driving one tab on its own: the
// options record is a plain value the test sets, and what the tab shows in
// the status bar or asks of the help window is recorded.
#include "app/Forms.h"
#include "app/TabHost.h"

#include "support/FakeDesktopServices.h"

#include <QStringList>

#include <memory>

class FakeTabHost : public qx::app::ITabHost {
public:
    FakeTabHost(FakeDesktopServices &AServices, const QString &ARootFolder)
        : FServices(AServices), FForms(std::make_unique<qx::app::Forms>(AServices, ARootFolder))
    {
        options.ROOTPATH = ARootFolder;
        options.FILE_DELIM = QStringLiteral("/");
        options.FILE_DELIM2 = QLatin1Char('/');
    }

    qx::app::Forms &forms() const override { return *FForms; }
    qx::desktop::DesktopServices &services() const override { return FServices; }
    const qx::app::TQuillexOptions &Options() const override { return options; }
    void ShowStatusText(const QString &AText) override { statusTexts << AText; }
    void ShowHelp(const QString &APage, bool) override { helpPages << APage; }
    qx::desktop::FileDialogOptions &OpenDialog() override { return openDialog; }
    qx::desktop::FileDialogOptions &SaveDialog() override { return saveDialog; }

    qx::app::TQuillexOptions options;
    QStringList statusTexts;
    QStringList helpPages;
    qx::desktop::FileDialogOptions openDialog;
    qx::desktop::FileDialogOptions saveDialog;

private:
    FakeDesktopServices &FServices;
    std::unique_ptr<qx::app::Forms> FForms;
};
