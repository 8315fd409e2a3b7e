#pragma once
// What a tab of the main window, or a window it opens, may use of the main
// window: the options record, the desktop services, the status bar, the help
// window and the file dialogs every tab shares. A tab takes this interface
// (and, where it hands work to another tab, a small interface of its own)
// instead of the window itself.
#include "platform/desktop/DesktopServices.h"

#include <QChar>
#include <QString>

#include <array>

namespace qx::app {

class Forms;

// 32-bit colour: alpha in bits 24-31, then red, green, blue.
using TAlphaColor = quint32;

// The options record (stored in Options.cds, see Quillex1Options.cpp) and the
// tables made once at start: set by the window and the options window, read
// by every tab.
struct TQuillexOptions {
    QString ROOTPATH;
    QString FILE_DELIM;
    QChar FILE_DELIM2;
    QString HELPPATH;
    QString STYLE_PATH;
    QString STYLE_NAME;
    QString HLDCAPTION;
    QString DWNLDPICTPATH;
    QString WKDWNLD_PATH;
    QString SAVETOFLDR;
    QString LOCAL_USER;
    QString FROM_EMAIL;
    bool USETOEMAIL_FLG = false;
    bool HGRIDLINES_FLG = false;
    bool VGRIDLINES_FLG = false;
    TAlphaColor GRIDFONT_COLOR = 0xFF000000;
    int FONT_SIZE = 18;
    QString FONT_NAME;
    QString PRINT_PATH;
    int NUMEMAIL_READ = 10;
    int WINLEFT = 100;
    int WINTOP = 100;
    int WINHEIGHT = 755;
    int WINWIDTH = 1350;

    // File-type extension tables (upper case, no dot) and the last index
    // used in each; lookups stop at that index.
    std::array<QString, 71> EXT_PICT_ARR;
    std::array<QString, 71> EXT_MULT_ARR;
    std::array<QString, 71> EXT_TEXT_ARR;
    std::array<QString, 11> EXT_DATA_ARR;
    int LASTPICTURE = 0;
    int LASTMEDIA = 0;
    int LASTTEXT = 0;
    int LASTDATA = 0;
    // File-dialog labels and patterns; the first TOTAL_FILTERS pairs make
    // the start value of a tab's file filter.
    std::array<QString, 51> FILELABEL_ARR;
    std::array<QString, 51> FILEFILTR_ARR;
    int TOTAL_FILTERS = 0;
    // The password scrambling tables.
    std::array<QString, 93> ALPHA_ARR;
    std::array<QString, 93> ALPHCNV_ARR;
};

class ITabHost {
public:
    virtual ~ITabHost() = default;

    virtual Forms &forms() const = 0;
    virtual desktop::DesktopServices &services() const = 0;
    virtual const TQuillexOptions &Options() const = 0;
    // Shows AText in the status bar as plain text: the current file of the
    // active tab, or a short status message.
    virtual void ShowStatusText(const QString &AText) = 0;
    // Shows the help page APage in the help window, modally or not.
    virtual void ShowHelp(const QString &APage, bool AModal) = 0;
    // The open and save dialogs' settings, shared by every tab so that each
    // dialog keeps its folder and the filter last chosen.
    virtual desktop::FileDialogOptions &OpenDialog() = 0;
    virtual desktop::FileDialogOptions &SaveDialog() = 0;
};

} // namespace qx::app
