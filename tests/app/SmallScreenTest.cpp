// Every tab and window on a 1024 x 768 screen: each control lies whole in
// its window and in every box around it, no control covers another beside
// it, no tool bar hides a button behind its overflow arrow, and every
// caption fits its control. A picture of each goes to "screens-1024x768" in
// the test's working folder, to look at.
#include "AppFixture.h"

#include "app/About1.h"
#include "app/CnvPDF1.h"
#include "app/DBLogin1.h"
#include "app/Group1.h"
#include "app/HelpWin1.h"
#include "app/Organize1.h"
#include "app/PictPrmt1.h"
#include "app/PrintFle1.h"
#include "sharing/EMailAddr1.h"
#include "sharing/EMailSet1.h"
#include "sharing/FTPFm.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QSplitterHandle>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleOption>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>

using namespace qx::app;

namespace {

// The room a window's client area has on a 1024 x 768 screen, after its
// frame and title bar and the desktop's panel.
constexpr QSize Room(1016, 730);

QString nameOf(const QWidget *AWidget)
{
    return AWidget->objectName().isEmpty() ? QString::fromLatin1(AWidget->metaObject()->className())
                                           : AWidget->objectName();
}

// Widgets whose insides are their own business: a list scrolls, a combo
// box or spin box draws its parts.
bool isComposite(const QWidget *AWidget)
{
    return qobject_cast<const QAbstractScrollArea *>(AWidget) || qobject_cast<const QComboBox *>(AWidget)
           || qobject_cast<const QAbstractSpinBox *>(AWidget) || qobject_cast<const QTabBar *>(AWidget);
}

bool insideComposite(const QWidget *AWidget, const QWidget *AWindow)
{
    for (const QWidget *p = AWidget->parentWidget(); p && p != AWindow; p = p->parentWidget())
        if (isComposite(p))
            return true;
    return false;
}

bool isDecoration(const QWidget *AWidget)
{
    const QByteArray kind = AWidget->metaObject()->className();
    return qobject_cast<const QSplitterHandle *>(AWidget) || kind == "QToolBarSeparator" || kind == "QToolBarExtension"
           || kind == "QSizeGrip" || kind == "QStatusBarPrivate" || kind == "QFocusFrame" || kind == "QRubberBand";
}

// A control: something to read or use, not a box around others.
bool isControl(const QWidget *AWidget)
{
    if (isDecoration(AWidget))
        return false;
    if (isComposite(AWidget) || qobject_cast<const QAbstractButton *>(AWidget) || qobject_cast<const QLabel *>(AWidget)
        || qobject_cast<const QLineEdit *>(AWidget))
        return true;
    for (const QWidget *child : AWidget->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (!child->isWindow() && child->isVisibleTo(AWidget))
            return false;
    return !qobject_cast<const QStackedWidget *>(AWidget);
}

QRect rectIn(const QWidget *AWidget, const QWidget *AWindow)
{
    return QRect(AWidget->mapTo(AWindow, QPoint(0, 0)), AWidget->size());
}

// What of AWidget can be seen: its window's client area and every box
// around it clip it.
QRect visibleArea(const QWidget *AWidget, const QWidget *AWindow)
{
    QRect area = AWindow->rect();
    for (const QWidget *p = AWidget->parentWidget(); p && p != AWindow; p = p->parentWidget())
        area &= rectIn(p, AWindow);
    return area;
}

QString plainCaption(QString AText)
{
    // A mnemonic's "&" is not drawn.
    return AText.replace(QLatin1String("&&"), QLatin1String("\x01")).remove(QLatin1Char('&')).replace(QChar(1), QLatin1Char('&'));
}

// The width a line edit draws its text, and its hint, in.
int placeholderRoom(const QLineEdit *ALine)
{
    QStyleOptionFrame option;
    option.initFrom(ALine);
    option.lineWidth = ALine->hasFrame() ? ALine->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, ALine) : 0;
    const QRect contents = ALine->style()->subElementRect(QStyle::SE_LineEditContents, &option, ALine);
    const QMargins margins = ALine->textMargins();
    // Qt keeps two pixels free on each side of the text.
    return contents.width() - margins.left() - margins.right() - 4;
}

// What is wrong with the caption of AWidget, or nothing.
QString captionProblem(const QWidget *AWidget)
{
    const QFontMetrics metrics(AWidget->font());
    QString text;
    int room = 0;
    if (const auto *check = qobject_cast<const QCheckBox *>(AWidget)) {
        text = plainCaption(check->text());
        room = check->width() - check->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, check)
               - check->style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, check);
    } else if (const auto *radio = qobject_cast<const QRadioButton *>(AWidget)) {
        text = plainCaption(radio->text());
        room = radio->width() - radio->style()->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, radio)
               - radio->style()->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, radio);
    } else if (const auto *button = qobject_cast<const QAbstractButton *>(AWidget)) {
        text = plainCaption(button->text());
        room = button->width() - 4;
    } else if (const auto *label = qobject_cast<const QLabel *>(AWidget)) {
        if (label->wordWrap() || Qt::mightBeRichText(label->text()))
            return {};
        text = label->buddy() ? plainCaption(label->text()) : label->text();
        room = label->contentsRect().width();
        if (!text.isEmpty() && metrics.height() > label->contentsRect().height())
            return QStringLiteral("\"%1\" is cut at the bottom").arg(text);
    } else if (const auto *group = qobject_cast<const QGroupBox *>(AWidget)) {
        text = group->title();
        room = group->width() - 8;
    } else if (const auto *line = qobject_cast<const QLineEdit *>(AWidget)) {
        // An empty box shows its hint, which must be read whole.
        if (!line->text().isEmpty())
            return {};
        text = line->placeholderText();
        room = placeholderRoom(line);
    } else if (const auto *combo = qobject_cast<const QComboBox *>(AWidget)) {
        if (combo->isEditable() && combo->currentText().isEmpty()) {
            text = combo->lineEdit()->placeholderText();
            room = placeholderRoom(combo->lineEdit());
            const QString line = text.section(QLatin1Char('\n'), 0, 0);
            if (!line.isEmpty() && metrics.horizontalAdvance(line) > room)
                return QStringLiteral("hint \"%1\" needs %2 pixels and has %3")
                    .arg(line)
                    .arg(metrics.horizontalAdvance(line))
                    .arg(room);
            return {};
        }
        // The choice shown, in the part of the box left of its arrow.
        QStyleOptionComboBox option;
        option.initFrom(combo);
        option.editable = combo->isEditable();
        option.frame = combo->hasFrame();
        option.currentText = combo->currentText();
        option.subControls = QStyle::SC_All;
        text = combo->currentText();
        // Less what the label's margins and a style sheet's frame take.
        room = combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo).width()
               - 4;
    }
    const QString line = text.section(QLatin1Char('\n'), 0, 0);
    if (!line.isEmpty() && metrics.horizontalAdvance(line) > room)
        return QStringLiteral("\"%1\" needs %2 pixels and has %3").arg(line).arg(metrics.horizontalAdvance(line)).arg(room);
    return {};
}

class SmallScreen : public AppFixture {
protected:
    QString shotsFolder() const
    {
        const QString folder = QDir::current().absoluteFilePath(QStringLiteral("screens-1024x768"));
        QDir().mkpath(folder);
        return folder;
    }

    // The style the pictures are taken in: a prefix of their names.
    QString FStyle;

    // Brings AWindow to the small screen (shown, unless it runs work on
    // showing) and checks every page of its tab controls.
    void checkWindow(QWidget *AWindow, bool AShow = true)
    {
        SCOPED_TRACE((FStyle + QLatin1Char(' ') + nameOf(AWindow)).toStdString());
        const QSize least = AWindow->minimumSizeHint().expandedTo(AWindow->minimumSize());
        EXPECT_TRUE(least.width() <= Room.width() && least.height() <= Room.height())
            << "cannot be made smaller than " << least.width() << " x " << least.height();
        AWindow->resize(AWindow->size().boundedTo(Room));
        if (AShow)
            AWindow->show();
        settle(AWindow);
        EXPECT_TRUE(AWindow->width() <= Room.width() && AWindow->height() <= Room.height())
            << AWindow->width() << " x " << AWindow->height();

        const QList<QTabWidget *> tabs = AWindow->findChildren<QTabWidget *>();
        checkPage(AWindow, nameOf(AWindow));
        for (QTabWidget *tab : tabs) {
            if (!tab->isVisibleTo(AWindow) && !reveal(tab, AWindow))
                continue;
            for (int i = 0; i < tab->count(); ++i) {
                if (!tab->isTabVisible(i))
                    continue;
                reveal(tab, AWindow);
                tab->setCurrentIndex(i);
                settle(AWindow);
                checkPage(AWindow, nameOf(AWindow) + QLatin1Char('-') + nameOf(tab->widget(i)));
            }
        }
    }

    // Makes the pages of the tab controls around AWidget current.
    static bool reveal(QWidget *AWidget, QWidget *AWindow)
    {
        for (QWidget *w = AWidget; w && w != AWindow; w = w->parentWidget()) {
            auto *stack = qobject_cast<QStackedWidget *>(w->parentWidget());
            auto *tab = stack ? qobject_cast<QTabWidget *>(stack->parentWidget()) : nullptr;
            if (tab)
                tab->setCurrentWidget(w);
        }
        settle(AWindow);
        return AWidget->isVisibleTo(AWindow);
    }

    static void settle(QWidget *AWindow)
    {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::sendPostedEvents();
            if (AWindow->layout())
                AWindow->layout()->activate();
            QCoreApplication::processEvents();
        }
    }

    void checkPage(QWidget *AWindow, const QString &AName)
    {
        SCOPED_TRACE(AName.toStdString());
        EXPECT_TRUE(AWindow->grab().save(shotsFolder() + QLatin1Char('/') + FStyle + QLatin1Char('-') + AName
                                         + QStringLiteral(".png")));
        QList<QWidget *> controls;
        for (QWidget *w : AWindow->findChildren<QWidget *>()) {
            if (w->isWindow() || w->window() != AWindow || !w->isVisibleTo(AWindow) || insideComposite(w, AWindow)
                || !isControl(w))
                continue;
            controls << w;
            const QRect rect = rectIn(w, AWindow);
            EXPECT_TRUE(visibleArea(w, AWindow).contains(rect))
                << nameOf(w).toStdString() << " at " << rect.x() << "," << rect.y() << " " << rect.width() << "x"
                << rect.height() << " is cut off";
            const QString caption = captionProblem(w);
            EXPECT_TRUE(caption.isEmpty()) << nameOf(w).toStdString() << ": " << caption.toStdString();
        }
        // Neighbours do not cover each other.
        for (qsizetype i = 0; i < controls.size(); ++i)
            for (qsizetype j = i + 1; j < controls.size(); ++j)
                if (controls[i]->parentWidget() == controls[j]->parentWidget()) {
                    EXPECT_FALSE(controls[i]->geometry().intersects(controls[j]->geometry()))
                        << nameOf(controls[i]).toStdString() << " and " << nameOf(controls[j]).toStdString()
                        << " cover each other";
                }
        // Every button of a tool bar is on it, none behind its arrow.
        for (QToolBar *bar : AWindow->findChildren<QToolBar *>()) {
            if (!bar->isVisibleTo(AWindow))
                continue;
            const auto *more = bar->findChild<QWidget *>(QStringLiteral("qt_toolbar_ext_button"));
            EXPECT_FALSE(more && more->isVisibleTo(AWindow)) << nameOf(bar).toStdString() << " hides buttons";
        }
        // Tabs show whole, with their captions.
        for (QTabBar *bar : AWindow->findChildren<QTabBar *>()) {
            if (!bar->isVisibleTo(AWindow))
                continue;
            for (int i = 0; i < bar->count(); ++i) {
                const QRect tab = bar->tabRect(i);
                EXPECT_TRUE(bar->rect().contains(tab)) << bar->tabText(i).toStdString() << " is cut off";
                EXPECT_LE(bar->fontMetrics().horizontalAdvance(bar->tabText(i)), tab.width())
                    << bar->tabText(i).toStdString();
            }
        }
    }
};

TEST_F(SmallScreen, EveryTabAndWindowFitsWithItsCaptions)
{
    // The style files differ in their colours only: one of them stands for all.
    for (const QString &style : {QStringLiteral("Built-in"), QStringLiteral("Air.Style")}) {
        FStyle = style;
        TQuillex1 &w = start();
        if (style != QLatin1String("Built-in")) {
            ASSERT_TRUE(w.ApplyStyle(style));
        }
        // The main window as wide and high as the screen lets it be.
        w.resize(Room);
        checkWindow(&w);
        mail().EMSetupBtnClick(); // made on first use
        ASSERT_TRUE(mail().EMailSet1);
        QWidget *const dialogs[] = {forms->SetOptions1, forms->About1,    forms->DBLogin1,  forms->EMailAddr1,
                                    forms->FTPFM1,      forms->Group1,    forms->HelpWin1,  forms->Organize1,
                                    forms->PictPrmt1,   forms->PrintFle1, mail().EMailSet1.get()};
        for (QWidget *dialog : dialogs) {
            checkWindow(dialog);
            dialog->close();
        }
        // The conversion window converts as it shows: looked at as it is laid out.
        checkWindow(forms->CnvPDF1, false);
        stop();
        qApp->setStyleSheet({});
    }
}

} // namespace
