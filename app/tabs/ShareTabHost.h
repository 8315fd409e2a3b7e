#pragma once
// What the "LAN / Cloud / EMail" tab needs of the rest of the window beyond
// ITabHost: the options it writes back, the windows and tabs it hands work to.
#include <QString>

namespace qx::app {

class IShareTabHost {
public:
    virtual ~IShareTabHost() = default;

    // The sender address of outgoing mail, kept in the options record: the
    // account chosen in the e-mail setup replaces it.
    virtual QString FromEMail() const = 0;
    virtual void SetFromEMailOption(const QString &AAddress) = 0;
    // The current file of the work tab shown last (the document's, the
    // picture's or the database's); empty when that tab has none.
    virtual QString CurrentFile() const = 0;
    // Shows the options window, not modally.
    virtual void ShowOptionsWindow() = 0;
    // Loads the picture file into the image tab and makes that tab active;
    // raises the picture error for a file that is no picture. Nothing
    // happens when the picture there has changes the user keeps.
    virtual void ShowPictureInImageTab(const QString &AFileName) = 0;
};

} // namespace qx::app
