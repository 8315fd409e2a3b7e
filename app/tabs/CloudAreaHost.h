#pragma once
// What the cloud photo services of the "LAN / Cloud / EMail" tab need of the
// window beyond ITabHost: the file filter their dialogs share with the
// picture tab's, and the download folder they remember in the options.
#include <QString>

namespace qx::app {

class ICloudAreaHost {
public:
    virtual ~ICloudAreaHost() = default;

    // The filter the last picture or download dialog offered; the cloud
    // dialogs start from it and a download sets it.
    virtual QString FileFilter() const = 0;
    virtual void SetFileFilter(const QString &AFilter) = 0;
    // The folder the last download was saved in (the options record's).
    virtual void SetDownloadPathOption(const QString &AFolder) = 0;
};

} // namespace qx::app
