// LAN sharing with other instances and companion programs, and the photo
// panel of the "LAN / Cloud / EMail" tab that the LAN and the cloud photo
// services share.
#include "app/Quillex1.h"

#include "app/PhotoBox.h"
#include "app/PictureView.h"
#include "app/tabs/EMailArea.h"
#include "app/tabs/ShareTab.h"
#include "platform/core/Limits.h"
#include "platform/core/SafeFile.h"
#include "platform/core/Error.h"
#include "platform/core/PictureDecode.h"
#include "platform/desktop/DesktopServices.h"
#include "platform/imaging/PictureKinds.h"
#include "platform/tethering/TetheringAppProfile.h"
#include "platform/tethering/TetheringManager.h"
#include "platform/text/ByteOrderMark.h"
#include "platform/text/Windows1252.h"
#include "app/tabs/DocumentsTab.h"
#include "app/tabs/DrawingsTab.h"
#include "richtext/control/RichEditor.h"
#include "sharing/SharingConfig.h"

#include <QBuffer>
#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <utility>

namespace qx::app {

namespace {

const QString kPhotoFilter = QStringLiteral(
    "Bitmap | *.bmp;|Icon | *.ico;|Jpg | *.jpg;|Jpeg | *.jpeg;|Png | *.png;|Gif | *.gif;|Tif | *.tif;|Wmf | "
    "*.wmf;|All Files | *.bmp;*.ico;*.jpg;*.jpeg;*.png;*.gif;*.tif;*.wmf");

const QString kManagerText = QStringLiteral("Mirelle");
// Remote profiles whose text begins with this take part.
const QString kProfileWord = QStringLiteral("MirelleApp1");

// Transfers at least this large show the status bar's progress bar.
constexpr qint64 kLanProgressBytes = 1 << 20;

// Lines as a string list reads them: CR LF, LF and CR each end a line, and a
// break at the very end starts no further line.
QStringList textLines(const QString &AText)
{
    if (AText.isEmpty())
        return {};
    QString text = AText;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    return text.split(QLatin1Char('\n'));
}

} // namespace

// ---- Building ----

void TQuillex1::BuildShareTab()
{
    // The tab takes the place of the one the constructor made for it.
    const int index = TabControl1->indexOf(TabShare);
    const QString caption = TabControl1->tabText(index);
    FShareTab = new TShareTab(*this, *this, TabControl1);
    TabControl1->removeTab(index);
    delete TabShare;
    TabShare = FShareTab;
    TabControl1->insertTab(index, FShareTab, caption);
}

sharing::IFtpWindowHost &TQuillex1::FtpWindowHost()
{
    return FShareTab->FtpHost();
}

sharing::IEMailContactsHost &TQuillex1::EMailContactsHost()
{
    return FShareTab->EMail();
}

bool TQuillex1::LoadMailConfig(sharing::SharingConfig &AConfig)
{
    return LoadSharingFile(*this, this, AConfig);
}

dataset::ClientDataSet *TQuillex1::EMailAccountsTable() const
{
    return FShareTab->EMail().ClientDataSet6;
}

dataset::ClientDataSet *TQuillex1::EMailContactsTable() const
{
    return FShareTab->EMail().ClientDataSet8;
}

QString TQuillex1::StatusText() const
{
    return Label1->text();
}

void TQuillex1::ShowPictureInImageTab(const QString &AFileName)
{
    // The picture on the image tab stays until the new one has decoded.
    if (!FDrawingsTab->MaySetAsidePicture())
        return;
    const QImage picture = DecodePicture(ReadWholeFile(AFileName, limits::MaxPictureFileBytes));
    FDrawingsTab->ShowPicture(AFileName, picture);
    TabControl1->setCurrentWidget(TabDrawings);
}

void TQuillex1::BuildLanArea()
{
    // The left part of the sharing tab: the photo panel and the LAN bar on
    // top; the cloud services take the room below.
    auto *area = FShareTab->LanCloudArea();
    auto *areaLayout = qobject_cast<QVBoxLayout *>(area->layout());
    areaLayout->setContentsMargins(0, 0, 0, 0);

    PhotoPanel = new QWidget(area);
    PhotoPanel->setObjectName(QStringLiteral("PhotoPanel"));
    auto *grid = new QGridLayout(PhotoPanel);
    grid->setContentsMargins(0, 0, 0, 0);
    areaLayout->addWidget(PhotoPanel, 3);

    const auto photo = [this](PhotoBox *&ABox, const char *AName, const char *AHint) {
        ABox = new PhotoBox(PhotoPanel);
        ABox->setObjectName(QLatin1String(AName));
        ABox->setToolTip(QLatin1String(AHint));
        ABox->setMinimumSize(120, 90);
    };
    const auto edit = [this](QLineEdit *&AEdit, const char *AName, const char *AHint) {
        AEdit = new QLineEdit(PhotoPanel);
        AEdit->setObjectName(QLatin1String(AName));
        AEdit->setToolTip(QLatin1String(AHint));
    };
    const auto push = [](QPushButton *&AButton, QWidget *AParent, const char *AName, const char *AText,
                         const char *AHint) {
        AButton = new QPushButton(QLatin1String(AText), AParent);
        AButton->setObjectName(QLatin1String(AName));
        AButton->setToolTip(QLatin1String(AHint));
    };

    grid->addWidget(new QLabel(QStringLiteral("Photo to Send"), PhotoPanel), 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("Received Photo"), PhotoPanel), 0, 2);
    photo(Image13, "Image13", "Photo to Send");
    photo(Image14, "Image14", "Photo Received from Selected Cloud Service");
    grid->addWidget(Image13, 1, 0);
    grid->addWidget(Image14, 1, 2);
    edit(Edit13C, "Edit13C", "Name of Photo to Send");
    edit(Edit14, "Edit14", "Name of Photo Received or Folder to Create");
    grid->addWidget(Edit13C, 2, 0);
    grid->addWidget(Edit14, 2, 2);

    // The arrow between the pictures: the button and its icon image do the same.
    auto *move = new QVBoxLayout;
    CldMovBtn = new QToolButton(PhotoPanel);
    CldMovBtn->setObjectName(QStringLiteral("CldMovBtn"));
    CldMovBtn->setToolTip(QStringLiteral("Move Received Photo to Send Image"));
    CldMovBtn->setArrowType(Qt::LeftArrow);
    Image11 = new PhotoBox(PhotoPanel);
    Image11->setObjectName(QStringLiteral("Image11"));
    Image11->setToolTip(QStringLiteral("Move Received Photo to Send Image"));
    Image11->setFixedSize(32, 32);
    Image11->setBitmap(style()->standardIcon(QStyle::SP_ArrowLeft).pixmap(32, 32).toImage());
    move->addStretch(1);
    move->addWidget(CldMovBtn, 0, Qt::AlignHCenter);
    move->addWidget(Image11, 0, Qt::AlignHCenter);
    move->addStretch(1);
    grid->addLayout(move, 1, 1);

    auto *photoButtons = new QHBoxLayout;
    push(CldOpenBtn, PhotoPanel, "CldOpenBtn", "Open", "Open Photo or Multimedia File");
    push(CAddAlbBtn, PhotoPanel, "CAddAlbBtn", "Add", "Add Received Photo to Selected Photo Album");
    photoButtons->addWidget(CldOpenBtn);
    photoButtons->addStretch(1);
    photoButtons->addWidget(CAddAlbBtn);
    grid->addLayout(photoButtons, 3, 0, 1, 3);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(2, 1);

    auto *lanBar = new QWidget(area);
    lanBar->setObjectName(QStringLiteral("LanBar"));
    auto *lanLayout = new QHBoxLayout(lanBar);
    lanLayout->setContentsMargins(0, 0, 0, 0);
    CMBUSERS = new QComboBox(lanBar);
    CMBUSERS->setObjectName(QStringLiteral("CMBUSERS"));
    push(ConnectBtn, lanBar, "ConnectBtn", "Connect",
         "Find any computer or device on LAN running Corvane or Halvex to sahre data");
    push(SendBtn, lanBar, "SendBtn", "Send", "Send Data to selected User");
    SendBtn->setEnabled(false);
    push(LANHelpBtn, lanBar, "LANHelpBtn", "Help", "Help with Brevand");
    lanLayout->addWidget(CMBUSERS, 1);
    lanLayout->addWidget(ConnectBtn);
    lanLayout->addWidget(SendBtn);
    lanLayout->addWidget(LANHelpBtn);
    areaLayout->addWidget(lanBar);
    areaLayout->addStretch(2);

    LanProgress = new QProgressBar(this);
    LanProgress->setObjectName(QStringLiteral("LanProgress"));
    LanProgress->setMaximumWidth(200);
    LanProgress->setVisible(false);
    statusBar()->addPermanentWidget(LanProgress);

    TethMangr1 = new tethering::TTetheringManager(FLanSettings, this);
    TethMangr1->setObjectName(QStringLiteral("TethMangr1"));
    TethMangr1->SetText(kManagerText);
    TethMangr1->SetAllowedAdapters(QStringLiteral("Network"));
    TetheringAppProfile1 = new tethering::TTetheringAppProfile(this);
    TetheringAppProfile1->setObjectName(QStringLiteral("TetheringAppProfile1"));
    TetheringAppProfile1->SetText(kProfileWord);
    TetheringAppProfile1->SetGroup(QStringLiteral("a"));
    TetheringAppProfile1->SetManager(TethMangr1);

    using namespace std::placeholders;
    TethMangr1->OnEndManagersDiscovery = std::bind(&TQuillex1::TethMangr1EndManagersDiscovery, this, _1, _2);
    TethMangr1->OnEndProfilesDiscovery = std::bind(&TQuillex1::TethMangr1EndProfilesDiscovery, this, _1, _2);
    TethMangr1->OnRequestManagerPassword = std::bind(&TQuillex1::TethMangr1RequestManagerPassword, this, _1, _2, _3);
    TethMangr1->OnRequestStorage = std::bind(&TQuillex1::TethMangr1RequestStorage, this, _1, _2);
    TetheringAppProfile1->OnResourceOffer = std::bind(&TQuillex1::TetheringAppProfile1ResourceOffer, this, _1, _2);
    TetheringAppProfile1->OnResourceReceived =
        std::bind(&TQuillex1::TetheringAppProfile1ResourceReceived, this, _1, _2);
    TetheringAppProfile1->OnSendFinished = [this](tethering::TTetheringAppProfile *, quint32 ATransfer,
                                                  tethering::TSendResult AResult, const QString &AMessage) {
        LanSendFinished(ATransfer, AResult, AMessage);
    };
    TetheringAppProfile1->OnSendProgress = [this](tethering::TTetheringAppProfile *, quint32, qint64 ASent,
                                                  qint64 ATotal) { ShowLanProgress(ASent, ATotal); };
    TetheringAppProfile1->OnReceiveProgress = [this](tethering::TTetheringAppProfile *,
                                                     const tethering::TTetheringProfileInfo &, qint64 AReceived,
                                                     qint64 ATotal) { ShowLanProgress(AReceived, ATotal); };
    TetheringAppProfile1->OnReceiveFailed = [this](tethering::TTetheringAppProfile *,
                                                   const tethering::TTetheringProfileInfo &, const QString &AReason) {
        LanProgress->setVisible(false);
        Label1->setText(AReason);
    };

    // Choosing an entry does not connect; the flag tells whether the chosen
    // peer is connected, and the next send connects when it is not.
    connect(CMBUSERS, &QComboBox::currentIndexChanged, this, [this](int AIndex) {
        WKCONNECTED_FLG = AIndex >= 0 && AIndex < FLanPeers.size()
                          && TetheringAppProfile1->IsConnected(FLanPeers.at(AIndex));
    });
    connect(CldOpenBtn, &QPushButton::clicked, this, &TQuillex1::CldOpenBtnClick);
    connect(CldMovBtn, &QToolButton::clicked, this, &TQuillex1::CldMovBtnClick);
    connect(Image11, &PhotoBox::clicked, this, &TQuillex1::CldMovBtnClick);
    connect(CAddAlbBtn, &QPushButton::clicked, this, &TQuillex1::CAddAlbBtnClick);
    connect(ConnectBtn, &QPushButton::clicked, this, &TQuillex1::ConnectBtnClick);
    connect(SendBtn, &QPushButton::clicked, this, &TQuillex1::SendBtnClick);
    connect(LANHelpBtn, &QPushButton::clicked, this, &TQuillex1::LANHelpBtnClick);
}

// ---- Photo panel ----

void TQuillex1::SetPhotoToSend(const QImage &APicture, const QString &AName)
{
    Image13->setBitmap(APicture);
    Edit13C->setText(AName);
}

void TQuillex1::CldOpenBtnClick()
{
    desktop::FileDialogOptions options;
    options.title = QStringLiteral("Open Pictures To Send or Add Received To Organizer");
    options.filter = kPhotoFilter;
    options.filterIndex = 3;
    if (!services().openFileDialog(this, options))
        return;
    LoadPhotoToSend(options.fileName);
}

void TQuillex1::LoadPhotoToSend(const QString &AFileName)
{
    QImage picture;
    try {
        picture = imaging::loadPicture(AFileName);
    } catch (const Error &e) {
        services().warningOk(this, e.message());
        return;
    }
    Image13->setBitmap(picture);
    const QString path = QDir::toNativeSeparators(AFileName);
    const int at = InStrRev(path, QDir::separator());
    Edit13C->setText(at > 0 ? path.mid(at).trimmed() : path);
}

void TQuillex1::CldMovBtnClick()
{
    Image13->setBitmap(Image14->bitmap());
    Edit13C->setText(Edit14->text());
}

void TQuillex1::CAddAlbBtnClick()
{
    if (!Image14->hasBitmap())
        return;
    const QString path = ROOTPATH + FILE_DELIM + QStringLiteral("a.jpg");
    const QImage &picture = Image14->bitmap();
    try {
        imaging::savePicture(picture, path);
    } catch (const Error &e) {
        services().warningOk(this, e.message());
        return;
    }
    Label1->setText(QDir::toNativeSeparators(path));
    FDocumentsTab->InsertPicture(path, picture.width(), picture.height());
    TabControl1->setCurrentWidget(TabDocuments);
}

void TQuillex1::LANHelpBtnClick()
{
    ShowHelp(QStringLiteral("sharing_photos_on_LAN.htm"), false);
}

// ---- LAN: discovery and the peer list ----

void TQuillex1::StartLanSharing(const QString &AProfileText)
{
    TetheringAppProfile1->SetText(AProfileText);
    if (!TethMangr1->Enabled()) {
        sharing::SharingConfig config;
        if (!LoadMailConfig(config))
            return;
        FLanSettings = config.lan;
        // Discovery confined to this computer keeps the sessions here too.
        if (QHostAddress(FLanSettings.LanBroadcastAddress.trimmed()).isLoopback())
            FLanSettings.ListenAddress = QHostAddress(QHostAddress::LocalHost);
        TethMangr1->SetSettings(FLanSettings);
        TetheringAppProfile1->SetEnabled(true);
        try {
            TethMangr1->SetEnabled(true);
        } catch (const Error &e) {
            services().warningOk(this, e.message());
            return;
        }
    }
    DiscoverLanPeers();
}

void TQuillex1::DiscoverLanPeers()
{
    {
        // A new round leaves WKCONNECTED_FLG for ListLanProfiles to replace.
        const QSignalBlocker quiet(CMBUSERS);
        CMBUSERS->clear();
        FLanPeers.clear();
    }
    const tethering::TTetheringManagerInfoList paired = TethMangr1->PairedManagers();
    for (qsizetype i = paired.size() - 1; i >= 0; --i)
        TethMangr1->UnPairManager(paired.at(i));
    try {
        TethMangr1->DiscoverManagers();
    } catch (const Error &e) {
        services().warningOk(this, e.message());
    }
}

void TQuillex1::TethMangr1EndManagersDiscovery(tethering::TTetheringManager *Sender,
                                               const tethering::TTetheringManagerInfoList &ARemoteManagers)
{
    for (const tethering::TTetheringManagerInfo &manager : ARemoteManagers)
        if (manager.ManagerText == kManagerText)
            Sender->PairManager(manager);
}

void TQuillex1::TethMangr1EndProfilesDiscovery(tethering::TTetheringManager *,
                                               const tethering::TTetheringProfileInfoList &)
{
    ListLanProfiles();
}

void TQuillex1::TethMangr1RequestManagerPassword(tethering::TTetheringManager *, const QString &,
                                                 QString &APassword)
{
    APassword = FLanSettings.LanCode;
}

void TQuillex1::TethMangr1RequestStorage(tethering::TTetheringManager *, tethering::TTetheringStorage *&AStorage)
{
    AStorage = nullptr; // the manager's own storage serves
}

void TQuillex1::ListLanProfiles()
{
    QAbstractButton *documentSend = DocumentSendButton();
    {
        const QSignalBlocker quiet(CMBUSERS);
        CMBUSERS->clear();
        FLanPeers.clear();
        SendBtn->setEnabled(false);
        if (documentSend)
            documentSend->setEnabled(false);
        for (const tethering::TTetheringProfileInfo &profile : TethMangr1->RemoteProfiles()) {
            if (!profile.ProfileText.startsWith(kProfileWord))
                continue;
            FLanPeers.append(profile);
            CMBUSERS->addItem(profile.ProfileText);
        }
    }
    const bool asked = std::exchange(FLanSearchAsked, false);
    if (FLanPeers.isEmpty()) {
        if (asked)
            services().warningOk(this, QStringLiteral("No other computer or device running Quillex answered on the "
                                                      "LAN. Start Quillex there, on the same network, and click "
                                                      "Connect again."));
        return;
    }
    CMBUSERS->setCurrentIndex(0);
    WKCONNECTED_FLG = TetheringAppProfile1->Connect(FLanPeers.first());
    SendBtn->setEnabled(true);
    if (documentSend)
        documentSend->setEnabled(true);
    if (WKCONNECTED_FLG)
        Label1->setText(QStringLiteral("Sucessfully Connected to Mobile Device"));
}

QAbstractButton *TQuillex1::DocumentSendButton() const
{
    return FDocumentsTab->DCSendBtn;
}

QPlainTextEdit *TQuillex1::LanTextField() const
{
    return FDrawingsTab->Memo2;
}

const tethering::TTetheringProfileInfo *TQuillex1::SelectedLanPeer()
{
    if (CMBUSERS->count() == 0 || FLanPeers.isEmpty())
        return nullptr;
    if (CMBUSERS->currentIndex() < 0)
        CMBUSERS->setCurrentIndex(0);
    const int index = CMBUSERS->currentIndex();
    return index >= 0 && index < FLanPeers.size() ? &FLanPeers.at(index) : nullptr;
}

void TQuillex1::ConnectLanPeer(const tethering::TTetheringProfileInfo &APeer)
{
    // Connection state is kept per peer: a peer chosen after another one was
    // connected gets its own connection.
    WKCONNECTED_FLG = TetheringAppProfile1->IsConnected(APeer) || TetheringAppProfile1->Connect(APeer);
}

void TQuillex1::ConnectBtnClick()
{
    // The user asked: a search that finds nobody is reported.
    FLanSearchAsked = true;
    DiscoverLanPeers();
}

void TQuillex1::WarnNoLanPeer()
{
    services().warningOk(this, QStringLiteral("No computer or device on the LAN is connected to send to. Click "
                                              "Connect on the \"LAN / Cloud / EMail\" tab to find one."));
}

// ---- LAN: sending ----

void TQuillex1::SendBtnClick()
{
    SendPictureToPeer(Image13->bitmap());
}

void TQuillex1::SendPictureToPeer(const QImage &ABitmap)
{
    const tethering::TTetheringProfileInfo *selected = SelectedLanPeer();
    if (!selected) {
        WarnNoLanPeer();
        return;
    }
    const tethering::TTetheringProfileInfo peer = *selected;
    if (ABitmap.isNull()) {
        services().warningOk(this, QStringLiteral("Photo did not Send."));
        return;
    }
    ConnectLanPeer(peer);
    QByteArray png;
    QBuffer stream(&png);
    stream.open(QIODevice::WriteOnly);
    if (!ABitmap.save(&stream, "PNG")) {
        services().warningOk(this, QStringLiteral("Photo did not Send."));
        return;
    }
    const QString description = QStringLiteral("Picture") + CMBUSERS->currentText() + QLatin1Char('|') + Label1->text();
    SendLanResource(peer, description, png, false);
}

void TQuillex1::SendTextToPeer(const QString &AKind)
{
    if (AKind != QLatin1String("R"))
        return;
    const tethering::TTetheringProfileInfo *selected = SelectedLanPeer();
    if (!selected) {
        WarnNoLanPeer();
        return;
    }
    const tethering::TTetheringProfileInfo peer = *selected;
    ConnectLanPeer(peer);
    QByteArray data;
    QBuffer stream(&data);
    stream.open(QIODevice::WriteOnly);
    try {
        FDocumentsTab->RichEditor1->SaveToStream(stream);
    } catch (const Error &e) {
        services().warningOk(this, e.message());
        return;
    }
    if (const QPlainTextEdit *memo = LanTextField(); memo && !memo->toPlainText().isEmpty()) {
        for (const QString &line : memo->toPlainText().split(QLatin1Char('\n')))
            data += text::toWindows1252(line) + "\r\n";
    }
    Label1->setText(QStringLiteral("Preparing to Send Text."));
    const QString description = QStringLiteral("TextR") + CMBUSERS->currentText() + QLatin1Char('|') + Label1->text();
    SendLanResource(peer, description, data, true);
}

bool TQuillex1::SendLanResource(const tethering::TTetheringProfileInfo &APeer, const QString &ADescription,
                                const QByteArray &AData, bool AIsText)
{
    try {
        const quint32 transfer = TetheringAppProfile1->SendStream(APeer, ADescription, AData);
        if (AIsText)
            FTextTransfers.insert(transfer);
        return true;
    } catch (const Error &e) {
        services().warningOk(this, e.message());
        return false;
    }
}

void TQuillex1::LanSendFinished(quint32 ATransfer, tethering::TSendResult AResult, const QString &AMessage)
{
    const bool text = FTextTransfers.remove(ATransfer);
    LanProgress->setVisible(false);
    if (AResult == tethering::srDelivered) {
        if (text)
            Label1->setText(QStringLiteral("Text Successfully Sent."));
        return;
    }
    // Only the receiver's Done counts as sent: a refusal or a broken
    // connection is reported, and a text send keeps its "Preparing" status.
    services().warningOk(this, (text ? QStringLiteral("Text did not Send.") : QStringLiteral("Photo did not Send."))
                                   + QLatin1Char('\n') + AMessage);
}

void TQuillex1::ShowLanProgress(qint64 ADone, qint64 ATotal)
{
    if (ATotal < kLanProgressBytes)
        return;
    LanProgress->setRange(0, 1000);
    LanProgress->setValue(int(ADone * 1000 / ATotal));
    LanProgress->setVisible(ADone < ATotal);
}

// ---- LAN: receiving ----

bool TQuillex1::TetheringAppProfile1ResourceOffer(tethering::TTetheringAppProfile *,
                                                  const tethering::TResourceOffer &AOffer)
{
    QString what;
    QString replaces;
    switch (AOffer.Kind) {
    case tethering::rkPicture:
        what = QStringLiteral("a photo");
        break;
    case tethering::rkTextR:
        what = QStringLiteral("a document");
        replaces = QStringLiteral("\nThe document being edited will be replaced.");
        break;
    case tethering::rkText:
        what = QStringLiteral("text");
        replaces = QStringLiteral("\nThe text to add to photos will be replaced.");
        break;
    default:
        return false;
    }
    const QString question = QStringLiteral("Accept %1 (%2) from %3?")
                                 .arg(what, QLocale().formattedDataSize(AOffer.Size), AOffer.From.ProfileText)
                             + replaces;
    return services().warningYesNo(this, question) == desktop::Answer::Yes;
}

void TQuillex1::TetheringAppProfile1ResourceReceived(tethering::TTetheringAppProfile *,
                                                     const tethering::TRemoteResource &AResource)
{
    const QString &hint = AResource.Hint;
    if (hint.startsWith(QLatin1String("File")))
        return;
    qint64 textStart = 0;
    if (hint.startsWith(QLatin1String("Picture"))) {
        QImage picture;
        try {
            picture = DecodePicture(AResource.Stream);
        } catch (const Error &) {
            Label1->setText(QStringLiteral("Photo Not Received from Device."));
            return;
        }
        Image14->setBitmap(picture);
    }
    if (hint.startsWith(QLatin1String("TextR"))) {
        // The document is read whole into a scratch editor first, so that a
        // damaged one leaves the user's document as it was.
        QByteArray data = AResource.Stream;
        QBuffer stream(&data);
        stream.open(QIODevice::ReadOnly);
        try {
            richtext::TQxRichEditorBase scratch;
            scratch.LoadFromStream(stream);
            stream.seek(0);
            FDocumentsTab->RichEditor1->Clear();
            FDocumentsTab->RichEditor1->LoadFromStream(stream);
        } catch (const std::exception &) {
            Label1->setText(QStringLiteral("Text Not Received from Device."));
            return;
        }
        textStart = stream.pos();
    }
    if (hint.startsWith(QLatin1String("Text"))) {
        const QStringList lines = textLines(text::decodeWithBom(QByteArrayView(AResource.Stream).sliced(textStart)));
        if (QPlainTextEdit *memo = LanTextField())
            memo->setPlainText(lines.join(QLatin1Char('\n')));
    }
    Label1->setText(QStringLiteral("Text Received from Computer or Mobile Device."));
}

} // namespace qx::app
