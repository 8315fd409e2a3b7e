#pragma once
// What the print window needs of the main window: what the active tab
// gives to print, and the help window.
#include <QString>

namespace qx::app {

class IPrintWindowHost {
public:
    // The page the print window prepares when it is shown.
    enum class TPrintSource {
        Nothing, // a tab that prints nothing: the page stays as it was
        Picture, // the picture tab: the picture file PrintPath()
        Table,   // the spreadsheet tab: the table file PrintPath()
    };

    virtual ~IPrintWindowHost() = default;

    virtual TPrintSource PrintSource() const = 0;
    // The file the tab's print button handed over (PRINT_PATH).
    virtual QString PrintPath() const = 0;
    virtual void ShowHelp(const QString &APage, bool AModal) = 0;
};

} // namespace qx::app
