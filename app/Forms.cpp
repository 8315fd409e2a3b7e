#include "app/Forms.h"

#include "app/About1.h"
#include "app/CnvPDF1.h"
#include "app/DBLogin1.h"
#include "app/Group1.h"
#include "app/Organize1.h"
#include "app/HelpWin1.h"
#include "app/PictPrmt1.h"
#include "app/PrintFle1.h"
#include "app/Quillex1.h"
#include "app/SetOptions1.h"
#include "sharing/EMailAddr1.h"
#include "sharing/FTPFm.h"

#include <QWidget>

#include <functional>
#include <type_traits>

namespace qx::app {

namespace {

struct Registration {
    const char *name;
    // Creates the window and records it in the forms; empty for a window
    // that is not part of the program yet.
    std::function<QWidget *(Forms &)> create;
};

template <typename TWindow>
std::function<QWidget *(Forms &)> creator(TWindow *Forms::*AField)
{
    return [AField](Forms &AForms) -> QWidget * {
        TWindow *window;
        // A dialog that takes a host interface of the main window gets it:
        // the main window is created first.
        if constexpr (std::is_constructible_v<TWindow, Forms &, TQuillex1 &>)
            window = new TWindow(AForms, *AForms.Quillex1);
        else
            window = new TWindow(AForms);
        AForms.*AField = window;
        return window;
    };
}

// The FTP window lives below the program; the main window is its host.
QWidget *createFtpWindow(Forms &AForms)
{
    auto *window = new sharing::TFTPFM1(AForms.Quillex1->FtpWindowHost(), AForms.Services);
    AForms.FTPFM1 = window;
    return window;
}

// The organizer and the group window work on the main window's favorites.
template <typename TWindow>
std::function<QWidget *(Forms &)> createFavoritesWindow(TWindow *Forms::*AField)
{
    return [AField](Forms &AForms) -> QWidget * {
        auto *window = new TWindow(*AForms.Quillex1, AForms.Quillex1->FavoritesDialogHost());
        AForms.*AField = window;
        return window;
    };
}

// The registration order of the program: the main window first, then the
// dialogs. Creation follows it, so a window's creation handler may use the
// windows above it.
const std::vector<Registration> &registrations()
{
    static const std::vector<Registration> table = {
        {"Quillex1", creator(&Forms::Quillex1)},
        {"SetOptions1", creator(&Forms::SetOptions1)},
        {"About1", creator(&Forms::About1)},
        {"CnvPDF1", creator(&Forms::CnvPDF1)},
        {"DBLogin1", creator(&Forms::DBLogin1)},
        {"EMailAddr1",
         [](Forms &AForms) -> QWidget * {
             // Its host is the main window, created first.
             auto *window = new sharing::TEMailAddr1(AForms.Quillex1->EMailContactsHost());
             AForms.EMailAddr1 = window;
             return window;
         }},
        {"FTPFM1", createFtpWindow},
        {"Group1", createFavoritesWindow(&Forms::Group1)},
        {"HelpWin1", creator(&Forms::HelpWin1)},
        {"Organize1", createFavoritesWindow(&Forms::Organize1)},
        {"PictPrmt1", creator(&Forms::PictPrmt1)},
        {"PrintFle1", creator(&Forms::PrintFle1)},
    };
    return table;
}

} // namespace

Forms::Forms(desktop::DesktopServices &AServices, QString ARootFolder)
    : Services(AServices), RootFolder(std::move(ARootFolder))
{
}

Forms::~Forms()
{
    while (!FWindows.empty())
        FWindows.pop_back();
}

void Forms::CreateForms()
{
    for (const Registration &r : registrations())
        if (r.create)
            FWindows.emplace_back(r.create(*this));
}

QStringList Forms::RegisteredOrder()
{
    QStringList names;
    for (const Registration &r : registrations())
        names << QString::fromLatin1(r.name);
    return names;
}

QStringList Forms::CreatedOrder() const
{
    QStringList names;
    for (const auto &window : FWindows)
        names << window->objectName();
    return names;
}

} // namespace qx::app
