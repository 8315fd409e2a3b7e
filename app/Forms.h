#pragma once
// The program's windows, created in the order the program registers them
// and owned here until the end. Every window gets this object: through it a
// window reaches the desktop services, the root folder and the other
// windows; a dialog that needs the main window is given one of its host
// interfaces as well.
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class QWidget;

namespace qx::desktop {
class DesktopServices;
}
namespace qx::sharing {
class TEMailAddr1;
class TFTPFM1;
}

namespace qx::app {

class TQuillex1;
class TSetOptions1;
class TAbout1;
class TCnvPDF1;
class THelpWin1;
class TPrintFle1;
class TPictPrmt1;
class TDBLogin1;
class TGroup1;
class TOrganize1;

class Forms {
public:
    // ARootFolder: the folder the program keeps its data in (the current
    // folder at start-up).
    Forms(desktop::DesktopServices &AServices, QString ARootFolder);
    ~Forms(); // destroys the windows in the reverse order of creation
    Forms(const Forms &) = delete;
    Forms &operator=(const Forms &) = delete;

    // Creates every window in the registered order; each runs its creation
    // handler as it comes into being.
    void CreateForms();

    // The windows' object names in the order the program registers them.
    static QStringList RegisteredOrder();
    // The object names of the windows created so far, in creation order.
    QStringList CreatedOrder() const;

    desktop::DesktopServices &Services;
    const QString RootFolder;

    TQuillex1 *Quillex1 = nullptr;
    TSetOptions1 *SetOptions1 = nullptr;
    TAbout1 *About1 = nullptr;
    TCnvPDF1 *CnvPDF1 = nullptr;
    THelpWin1 *HelpWin1 = nullptr;
    TPrintFle1 *PrintFle1 = nullptr;
    sharing::TEMailAddr1 *EMailAddr1 = nullptr;
    TPictPrmt1 *PictPrmt1 = nullptr;
    sharing::TFTPFM1 *FTPFM1 = nullptr;
    TDBLogin1 *DBLogin1 = nullptr;
    TGroup1 *Group1 = nullptr;
    TOrganize1 *Organize1 = nullptr;

private:
    std::vector<std::unique_ptr<QWidget>> FWindows;
};

} // namespace qx::app
