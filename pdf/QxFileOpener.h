#pragma once
// Opening a saved file with the program the desktop associates with it. The
// export components open what they saved through this interface, so that
// the program's shell can put its own services in between and tests can
// record instead of opening.
#include <QString>

#include <memory>

namespace qx::pdf {

class IQxFileOpener {
public:
    virtual ~IQxFileOpener() = default;
    virtual void OpenFile(const QString &AFileName) = 0;
};

// The desktop's default program, through QDesktopServices.
class TQxDesktopFileOpener : public IQxFileOpener {
public:
    void OpenFile(const QString &AFileName) override;
};

// The opener components use until they are given another.
std::shared_ptr<IQxFileOpener> DefaultFileOpener();

} // namespace qx::pdf
