#pragma once
// What the "Edit Document" tab needs of the rest of the window beyond
// ITabHost: the LAN send of the document, the options window and the
// program's settings file.
#include <QSettings>

#include <memory>

namespace qx::app {

class IDocumentsTabHost {
public:
    virtual ~IDocumentsTabHost() = default;

    // Sends the document in the editor to the selected LAN peer.
    virtual void SendDocumentToPeer() = 0;
    virtual void ShowOptionsWindow() = 0;
    // Settings the options record has no field for (the conversion
    // service's address and key among them).
    virtual std::unique_ptr<QSettings> ProgramSettings() const = 0;
};

} // namespace qx::app
