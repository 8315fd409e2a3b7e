// The options record: one record of Options.cds in the root folder, read
// once when the window is shown, written whole by the options window's Save
// and in part (window bounds, last picture, user name) at closing.
#include "app/Quillex1.h"
#include "app/tabs/SpreadsheetsTab.h"
#include "sharing/EMailAccount.h"
#include "app/tabs/EMailArea.h"
#include "app/tabs/ShareTab.h"
#include "app/tabs/Favorites.h"

#include "app/Forms.h"
#include "app/SetOptions1.h"
#include "app/ShippedFiles.h"
#include "platform/core/Error.h"
#include "platform/core/Limits.h"
#include "platform/core/SafeFile.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/desktop/DesktopServices.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>
#include <QSpinBox>

#include <algorithm>
#include <cctype>
#include <cmath>

namespace qx::app {

namespace {

using dataset::FieldType;

const dataset::FieldDefs &optionsFields()
{
    static const dataset::FieldDefs fields = [] {
        dataset::FieldDefs f = {
            {"ID", FieldType::AutoInc},          {"Style", FieldType::String, 25},
            {"UseHGrid", FieldType::Boolean},     {"UseVGrid", FieldType::Boolean},
            {"FromEMail", FieldType::String, 100},
        };
        for (int i = 1; i <= 10; ++i)
            f << dataset::FieldDef{QStringLiteral("ToEMail%1").arg(i), FieldType::String, 50};
        f << dataset::FieldDefs{
            {"UseToEMail", FieldType::Boolean},      {"ImageWidth", FieldType::Integer},
            {"ImageHeight", FieldType::Integer},     {"RTEColor", FieldType::LargeInt},
            {"GridFontClr", FieldType::LargeInt},    {"LetterColor", FieldType::LargeInt},
            {"CloudTrnpath", FieldType::String, 200}, {"LANFileDwnPath", FieldType::String, 200},
            {"LastPhoto", FieldType::String, 200},   {"LastDocument", FieldType::String, 200},
            {"LastDatabase", FieldType::String, 200}, {"LocalUser", FieldType::String, 50},
            {"Left", FieldType::Integer},            {"Top", FieldType::Integer},
            {"Height", FieldType::Integer},          {"Width", FieldType::Integer},
            {"LastUpdated", FieldType::String, 22},
        };
        return f;
    }();
    return fields;
}

// "Set": a string neither Null nor empty, any other value not Null.
bool isSet(const QVariant &AValue)
{
    return AValue.isValid() && (AValue.typeId() != QMetaType::QString || !AValue.toString().isEmpty());
}

// Colours are stored as unsigned numbers in 64-bit fields and read back as
// their low 32 bits.
TAlphaColor colorFrom(const QVariant &AValue)
{
    return TAlphaColor(quint64(AValue.toLongLong()) & 0xFFFFFFFFu);
}

// The stored bounds of the client area as a rectangle. A file can hold any
// numbers: they are cut to a range far beyond every screen first, so that
// no edge of the rectangle overflows.
QRect storedBounds(int ALeft, int ATop, int AWidth, int AHeight)
{
    constexpr int Far = 1 << 24;
    return {std::clamp(ALeft, -Far, Far), std::clamp(ATop, -Far, Far), std::clamp(AWidth, 0, Far),
            std::clamp(AHeight, 0, Far)};
}

// The part of AWanted that lies on a screen: the screen that holds most of
// it, or the primary one; the size is cut to the screen's, and is at least
// AMinimum (what the window can be shrunk to) where the screen has room.
QRect clampOntoScreen(const QRect &AWanted, const QSize &AMinimum)
{
    QScreen *best = QGuiApplication::primaryScreen();
    qint64 bestArea = -1;
    for (QScreen *screen : QGuiApplication::screens()) {
        const QRect common = screen->availableGeometry().intersected(AWanted);
        const qint64 area = common.isEmpty() ? 0 : qint64(common.width()) * common.height();
        if (area > bestArea) {
            bestArea = area;
            best = screen;
        }
    }
    if (!best)
        return AWanted;
    const QRect area = best->availableGeometry();
    const QSize least = AMinimum.expandedTo(QSize(100, 100)).boundedTo(area.size());
    QRect r(AWanted.topLeft(), QSize(std::clamp(AWanted.width(), least.width(), area.width()),
                                     std::clamp(AWanted.height(), least.height(), area.height())));
    r.moveLeft(std::clamp(r.left(), area.left(), area.right() - r.width() + 1));
    r.moveTop(std::clamp(r.top(), area.top(), area.bottom() - r.height() + 1));
    return r;
}

// Why the pictures a style sheet names with url() cannot be used; empty when
// they can. The toolkit reads them itself, from the current folder when the
// name is relative, and would wait for ever on a pipe or read a device
// without end: each must be a program resource, missing (it then shows
// nothing), or a regular file under the picture size limit.
QString styleSheetFault(const QString &ASheet)
{
    // Escapes are read as the toolkit reads them: hexadecimal ones anywhere
    // in the sheet first, then a backslash before any other character.
    QString sheet;
    sheet.reserve(ASheet.size());
    for (qsizetype i = 0; i < ASheet.size();) {
        qsizetype digits = 0;
        while (ASheet[i] == u'\\' && digits < 6 && i + 1 + digits < ASheet.size()
               && std::isxdigit(static_cast<unsigned char>(ASheet[i + 1 + digits].toLatin1())))
            ++digits;
        if (digits == 0) {
            sheet += ASheet[i++];
            continue;
        }
        const char32_t code = ASheet.mid(i + 1, digits).toUInt(nullptr, 16);
        sheet += QString::fromUcs4(&code, 1);
        i += 1 + digits;
    }
    for (qsizetype at = sheet.indexOf(QLatin1String("url("), 0, Qt::CaseInsensitive); at >= 0;
         at = sheet.indexOf(QLatin1String("url("), at, Qt::CaseInsensitive)) {
        at += 4;
        while (at < sheet.size() && sheet[at].isSpace())
            ++at;
        qsizetype end;
        if (at < sheet.size() && (sheet[at] == u'"' || sheet[at] == u'\'')) {
            end = sheet.indexOf(sheet[at], at + 1);
            ++at;
        } else {
            end = sheet.indexOf(u')', at);
        }
        if (end < 0)
            end = sheet.size();
        QString name;
        for (qsizetype i = at; i < end; ++i) {
            if (sheet[i] == u'\\' && i + 1 < end)
                ++i;
            name += sheet[i];
        }
        at = end;
        name = name.trimmed();
        if (name.isEmpty() || name.startsWith(QLatin1Char(':')) || name.startsWith(QLatin1String("qrc:")))
            continue;
        const QFileInfo file(QDir::current().absoluteFilePath(name));
        if (!file.exists())
            continue;
        if (!file.isFile())
            return QStringLiteral("\"%1\" is not a regular file.").arg(QDir::toNativeSeparators(name));
        if (file.size() > limits::MaxPictureFileBytes)
            return QStringLiteral("\"%1\" is larger than %2 MB.")
                .arg(QDir::toNativeSeparators(name))
                .arg(limits::MaxPictureFileBytes >> 20);
    }
    return {};
}

} // namespace

QString TQuillex1::OptionsFileName() const
{
    return ROOTPATH + FILE_DELIM + QStringLiteral("Options.cds");
}

bool TQuillex1::ApplyStyle(const QString &AName, bool *AFound)
{
    const QString file = FindShippedFile(StylesFolder(), STYLE_PATH, AName);
    if (AFound)
        *AFound = !file.isEmpty();
    if (file.isEmpty())
        return false;
    QByteArray sheet;
    if (file.startsWith(QLatin1Char(':'))) {
        QFile shipped(file);
        if (!shipped.open(QIODevice::ReadOnly))
            return false;
        sheet = shipped.readAll();
    } else {
        try {
            sheet = ReadWholeFile(file, limits::MaxStyleFileBytes);
        } catch (const Error &) {
            return false;
        }
    }
    const QString text = QString::fromUtf8(sheet);
    if (!styleSheetFault(text).isEmpty())
        return false;
    qApp->setStyleSheet(text);
    return true;
}

void TQuillex1::PlaceOnScreen(const QRect &AClient)
{
    // The frame around the client area is kept on the screen too.
    const QRect frame = frameGeometry();
    const QRect client = geometry();
    const QMargins margins(client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
                           frame.bottom() - client.bottom());
    const QSize least = minimumSizeHint().expandedTo(minimumSize()).grownBy(margins);
    const QRect shown = clampOntoScreen(AClient.marginsAdded(margins), least);
    setGeometry(shown.marginsRemoved(margins));
}

void TQuillex1::LoadOptionsFile()
{
    dataset::ClientDataSet &ds = *ClientDataSet7;
    TSetOptions1 *options = FForms.SetOptions1;
    ds.close();
    ds.setFieldDefs(optionsFields());
    ds.setFileName(OptionsFileName());
    if (!QFileInfo::exists(ds.fileName())) {
        // First start: an empty file, and the design values everywhere.
        try {
            ds.createDataSet();
            ds.close();
        } catch (const Error &e) {
            services().warningOk(this, e.message());
        }
        return;
    }
    try {
        ds.open();
    } catch (const Error &e) {
        // Left as it is for the user to look at; the built-in settings apply.
        services().warningOk(this, e.message() + QStringLiteral("\nThe built-in settings are used."));
    }
    if (ds.active()) {
        ds.setIndexFieldNames(QStringLiteral("ID"));
        if (!ds.isEmpty()) {
            ds.first();
            const auto get = [&](const char *AField) { return ds.value(QLatin1String(AField)); };

            const QString style = get("Style").toString();
            if (isSet(get("Style")) && IsPlainFileName(style)) {
                STYLE_NAME = style;
                ApplyStyle(STYLE_NAME);
            }

            // The bounds count only when all four are stored.
            int *bounds[] = {&WINLEFT, &WINTOP, &WINHEIGHT, &WINWIDTH};
            const char *boundFields[] = {"Left", "Top", "Height", "Width"};
            bool allBounds = true;
            for (int i = 0; i < 4 && allBounds; ++i) {
                allBounds = isSet(get(boundFields[i]));
                if (allBounds)
                    *bounds[i] = get(boundFields[i]).toInt();
            }
            // The stored bounds stay as they are; only what is shown is
            // kept on a screen.
            if (allBounds)
                PlaceOnScreen(storedBounds(WINLEFT, WINTOP, WINWIDTH, WINHEIGHT));

            if (isSet(get("UseHGrid")))
                HGRIDLINES_FLG = get("UseHGrid").toBool();
            if (isSet(get("UseVGrid")))
                VGRIDLINES_FLG = get("UseVGrid").toBool();
            QStringList recipients;
            for (int i = 1; i <= 10; ++i)
                recipients << ds.value(QStringLiteral("ToEMail%1").arg(i)).toString();
            if (options) {
                if (isSet(get("FromEMail")))
                    options->Edit32->setText(get("FromEMail").toString());
                for (int i = 0; i < 10; ++i)
                    if (!recipients[i].isEmpty())
                        options->ToEMailBoxes[size_t(i)]->setText(recipients[i]);
            }
            if (isSet(get("UseToEMail")))
                USETOEMAIL_FLG = get("UseToEMail").toBool();
            if (USETOEMAIL_FLG)
                LoadDefaultRecipients(recipients);
            if (options) {
                if (isSet(get("ImageWidth")))
                    options->SpinBox1->setValue(get("ImageWidth").toInt());
                if (isSet(get("ImageHeight")))
                    options->SpinBox2->setValue(get("ImageHeight").toInt());
                if (isSet(get("RTEColor")))
                    TSetOptions1::SetFontColor(options->Edit38, colorFrom(get("RTEColor")));
                if (isSet(get("GridFontClr")))
                    TSetOptions1::SetFontColor(options->Edit41, colorFrom(get("GridFontClr")));
                if (isSet(get("LetterColor")))
                    TSetOptions1::SetFontColor(options->Edit39, colorFrom(get("LetterColor")));
            }
            if (isSet(get("CloudTrnpath")))
                WKDWNLD_PATH = get("CloudTrnpath").toString();
            if (isSet(get("LANFileDwnPath")))
                SAVETOFLDR = get("LANFileDwnPath").toString();
            if (isSet(get("LastPhoto")))
                LAST_PICTURE = get("LastPhoto").toString();
            if (isSet(get("LocalUser")))
                LOCAL_USER = get("LocalUser").toString();
        }
        ds.close();
    }
    FillOptionsWindow();
}

void TQuillex1::FillOptionsWindow()
{
    if (TSetOptions1 *options = FForms.SetOptions1) {
        options->Edit34->setText(LOCAL_USER);
        options->Edit1->setText(SAVETOFLDR);
        options->Edit4->setText(WKDWNLD_PATH);
        options->CHKHORZLINES->setChecked(HGRIDLINES_FLG);
        options->CHKVERTLINES->setChecked(VGRIDLINES_FLG);
        options->CHKTOEMAIL->setChecked(USETOEMAIL_FLG);
        GRIDFONT_COLOR = TSetOptions1::FontColor(options->Edit41);
        FSpreadsheetsTab->ApplyGridOptions();
        ApplyEditorFontColor(TSetOptions1::FontColor(options->Edit38));
    }
    // An empty cloud folder setting keeps downloads in the root's "DownLoads".
    if (!WKDWNLD_PATH.isEmpty())
        DWNLDPICTPATH = WKDWNLD_PATH;
}

void TQuillex1::LoadDefaultRecipients(const QStringList &AAddresses)
{
    FShareTab->EMail().LoadDefaultRecipients(AAddresses);
}

void TQuillex1::UpDateOptionsFile()
{
    dataset::ClientDataSet &ds = *ClientDataSet7;
    TSetOptions1 *options = FForms.SetOptions1;
    if (!ds.active()) {
        ds.setFieldDefs(optionsFields());
        ds.setFileName(OptionsFileName());
        ds.openOrCreate();
    }
    ds.setIndexFieldNames(QStringLiteral("ID"));
    if (ds.isEmpty()) {
        ds.append();
    } else {
        ds.first();
        ds.edit();
    }
    try {
        const auto set = [&](const char *AField, const QVariant &AValue) { ds.setValue(QLatin1String(AField), AValue); };
        set("Style", STYLE_NAME);
        set("UseHGrid", HGRIDLINES_FLG);
        set("UseVGrid", VGRIDLINES_FLG);
        set("FromEMail", FROM_EMAIL);
        if (options) {
            for (int i = 0; i < 10; ++i)
                ds.setValue(QStringLiteral("ToEMail%1").arg(i + 1), options->ToEMailBoxes[size_t(i)]->text());
        }
        set("UseToEMail", USETOEMAIL_FLG);
        if (options) {
            set("ImageWidth", options->SpinBox1->value());
            set("ImageHeight", options->SpinBox2->value());
            set("RTEColor", qlonglong(TSetOptions1::FontColor(options->Edit38)));
            set("GridFontClr", qlonglong(TSetOptions1::FontColor(options->Edit41)));
            set("LetterColor", qlonglong(TSetOptions1::FontColor(options->Edit39)));
        }
        set("CloudTrnpath", WKDWNLD_PATH);
        set("LANFileDwnPath", SAVETOFLDR);
        set("LastPhoto", LAST_PICTURE);
        set("LocalUser", LOCAL_USER);
        set("Left", WINLEFT);
        set("Top", WINTOP);
        set("Height", WINHEIGHT);
        set("Width", WINWIDTH);
        QString updated = DateTimeText(services().now());
        if (updated.size() > 22) // a long local format would not fit the field
            updated = services().now().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
        set("LastUpdated", updated);
        ds.post();
    } catch (...) {
        ds.cancel();
        throw;
    }
    ds.saveToFile(ds.fileName());
}

void TQuillex1::SaveWindowPosition()
{
    dataset::ClientDataSet &ds = *ClientDataSet7;
    if (!ds.active()) {
        ds.setFieldDefs(optionsFields());
        ds.setFileName(OptionsFileName());
        if (!QFileInfo::exists(ds.fileName())) {
            ds.createDataSet();
            ds.close();
            return;
        }
        try {
            ds.open();
        } catch (const Error &) {
            return; // reported when it was read at start; it stays as it is
        }
    }
    ds.setIndexFieldNames(QStringLiteral("ID"));
    if (ds.isEmpty())
        return;
    ds.first();
    ds.edit();
    try {
        ds.setValue(QStringLiteral("Left"), WINLEFT);
        ds.setValue(QStringLiteral("Top"), WINTOP);
        ds.setValue(QStringLiteral("Height"), WINHEIGHT);
        ds.setValue(QStringLiteral("Width"), WINWIDTH);
        ds.setValue(QStringLiteral("LastPhoto"), LAST_PICTURE);
        ds.setValue(QStringLiteral("LocalUser"), LOCAL_USER);
        ds.post();
    } catch (...) {
        ds.cancel();
        throw;
    }
}

std::vector<TDataFile> TQuillex1::DataFiles()
{
    return {
        {&FFavorites->FavoritesTable(), QStringLiteral("Favorites.cds"), QStringLiteral("Favorites.cds"), -1, true},
        {ClientDataSet7, QStringLiteral("Options.cds"), QStringLiteral("Options.CDS"), -1},
        {EMailAccountsTable(), QLatin1String(sharing::EMailCfgFileName), QStringLiteral("EMailCfg.CDS"),
         sharing::EMailFilePermissions},
        {EMailContactsTable(), QLatin1String(sharing::EMailAddrFileName), QStringLiteral("EMailAddr.CDS"),
         sharing::EMailFilePermissions},
        {FFavorites->GroupsTable(), QStringLiteral("Groups.cds"), QStringLiteral("Groups.CDS"), -1},
    };
}

QStringList TQuillex1::BackupDatabase(const QString &AFolder)
{
    return BackupDataFiles({services(), this, ROOTPATH, DataFiles()}, AFolder);
}

QStringList TQuillex1::RestoreDatabase(const QString &AFolder)
{
    std::vector<const dataset::ClientDataSet *> restored;
    const QStringList problems = RestoreDataFiles({services(), this, ROOTPATH, DataFiles()}, AFolder, restored);
    const auto wasRestored = [&](const dataset::ClientDataSet *ATable) {
        return std::find(restored.begin(), restored.end(), ATable) != restored.end();
    };
    // What the program holds in memory follows the restored files, so that
    // its closing write cannot put the old values back.
    if (wasRestored(ClientDataSet7))
        LoadOptionsFile();
    if (wasRestored(&FFavorites->FavoritesTable()) || wasRestored(FFavorites->GroupsTable())) {
        OpenDataFile3();
        AddFavoritestoGroups();
    }
    return problems;
}

} // namespace qx::app
