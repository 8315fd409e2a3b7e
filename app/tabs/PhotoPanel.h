#pragma once
// The photo panel of the "LAN / Cloud / EMail" tab: the photo to send and the
// photo received, shared by the LAN and the cloud photo services; opening a
// photo, moving the received one over, and adding it to the document.
#include <QWidget>

class QImage;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace qx::app {

class ITabHost;
class ILanAreaHost;
class PhotoBox;

class TPhotoPanel : public QWidget {
    Q_OBJECT
public:
    TPhotoPanel(ITabHost &ATabHost, ILanAreaHost &AHost, QWidget *AParent);

    PhotoBox *Image13 = nullptr; // "Photo to Send"
    QLineEdit *Edit13C = nullptr;
    PhotoBox *Image14 = nullptr; // "Received Photo"
    QLineEdit *Edit14 = nullptr;
    QPushButton *CldOpenBtn = nullptr;
    QToolButton *CldMovBtn = nullptr;
    PhotoBox *Image11 = nullptr; // the arrow icon beside CldMovBtn
    QPushButton *CAddAlbBtn = nullptr;

    // Makes APicture the photo to send, named AName.
    void SetPhotoToSend(const QImage &APicture, const QString &AName);
    // Makes APicture the received photo, named AName.
    void SetReceivedPhoto(const QImage &APicture, const QString &AName);

    void CldOpenBtnClick();
    void CldMovBtnClick();
    void CAddAlbBtnClick();

private:
    void LoadPhotoToSend(const QString &AFileName);

    ITabHost &FTabHost;
    ILanAreaHost &FHost;
};

} // namespace qx::app
