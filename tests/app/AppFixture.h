#pragma once
// Runs the program's windows headless in a fresh root folder with scripted
// desktop services: start() creates them and shows the main window, stop()
// closes it and destroys everything, as the end of a run does.
#include "app/Forms.h"
#include "app/HelpWin1.h"
#include "app/Quillex1.h"
#include "app/SetOptions1.h"
#include "app/tabs/CloudArea.h"
#include "app/tabs/EMailArea.h"
#include "app/tabs/LanArea.h"
#include "app/tabs/PhotoPanel.h"
#include "app/tabs/ShareTab.h"
#include "platform/tethering/TetheringManager.h"
#include "TabsOf.h"

#include "support/FakeDesktopServices.h"
#include "support/QtPrinters.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

class AppFixture : public ::testing::Test {
protected:
    ~AppFixture() override
    {
        stop();
        qApp->setStyleSheet({});
    }

    QString root() const { return FRoot.path(); }
    QString file(const QString &AName) const { return QDir(FRoot.path()).filePath(AName); }

    qx::app::TQuillex1 &start()
    {
        forms = std::make_unique<qx::app::Forms>(services, root());
        forms->CreateForms();
        // The program's LAN manager would use the real network: it stays
        // off it here (the LAN tests run their instances on loopback).
        lan().TethMangr1->SetAllowedAdapters(QString());
        forms->Quillex1->show();
        return *forms->Quillex1;
    }

    void stop()
    {
        if (!forms)
            return;
        forms->Quillex1->close();
        forms.reset();
    }

    qx::app::TQuillex1 &main() const { return *forms->Quillex1; }
    qx::app::TSetOptions1 &options() const { return *forms->SetOptions1; }
    // The options record, changed as the options window changes it.
    qx::app::TQuillexOptions &editOptions() const
    {
        return static_cast<qx::app::IOptionsWindowHost &>(main()).EditOptions();
    }
    // The page the help window was last asked to show.
    QString &helpPage() const { return forms->HelpWin1->HELP_FILE; }
    qx::app::TDocumentsTab &documents() const { return DocumentsOf(main()); }
    qx::app::TShareTab &shareTab() const { return *qobject_cast<qx::app::TShareTab *>(main().Controls().TabShare); }
    qx::app::TEMailArea &mail() const { return shareTab().EMail(); }
    qx::app::TPhotoPanel &photos() const { return shareTab().Photos(); }
    qx::app::TLanArea &lan() const { return shareTab().Lan(); }
    qx::app::TCloudArea &cloud() const { return shareTab().Cloud(); }

    QTemporaryDir FRoot;
    FakeDesktopServices services;
    std::unique_ptr<qx::app::Forms> forms;
};
