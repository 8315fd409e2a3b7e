#pragma once
// Helpers of the image tab's tests: the program started on the image tab,
// or the tab alone against stand-ins of the window; pictures made in code and
// saved as files, and pixel probes.
#include "AppFixture.h"
#include "FakeTabHost.h"

#include "app/tabs/DrawingsTabHost.h"

#include "app/ColorPanel.h"
#include "app/IconList.h"
#include "app/PictureView.h"
#include "app/ToolStrip.h"
#include "app/TrackBar.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>

// The rest of the window as the image tab sees it: what is handed on is recorded.
class FakeDrawingsTabHost : public qx::app::IDrawingsTabHost {
public:
    void InsertPictureInDocument(const QString &AFileName, int AWidth, int AHeight) override
    {
        inserted << QStringLiteral("%1 %2x%3").arg(AFileName).arg(AWidth).arg(AHeight);
    }
    void SendPictureFromImageTab(const QImage &APicture, const QString &AName) override
    {
        sent = APicture;
        sentName = AName;
    }
    void SetPrintPath(const QString &APath) override { printPath = APath; }
    void SetLastPicture(const QString &AFileName) override { lastPicture = AFileName; }
    void SetFileFilter(const QString &AFilter) override { fileFilter = AFilter; }

    QStringList inserted;
    QImage sent;
    QString sentName;
    QString printPath;
    QString lastPicture;
    QString fileFilter;
};

class ImageTabFixture : public AppFixture {
protected:
    ~ImageTabFixture() override { FAloneTab.reset(); }

    // The whole program, started on the image tab.
    qx::app::TDrawingsTab &startOnImageTab()
    {
        qx::app::TQuillex1 &w = start();
        w.Controls().TabControl1->setCurrentWidget(w.Controls().TabDrawings);
        FTab = &DrawingsOf(w);
        return *FTab;
    }

    // The tab on its own, shown at about the window's size.
    qx::app::TDrawingsTab &startTabAlone()
    {
        FTabHost = std::make_unique<FakeTabHost>(services, root());
        FAloneTab = std::make_unique<qx::app::TDrawingsTab>(*FTabHost, drawingsHost);
        FAloneTab->resize(1350, 700);
        FAloneTab->show();
        FTab = FAloneTab.get();
        return *FTab;
    }

    qx::app::TDrawingsTab &tab() const { return *FTab; }
    // The window's stand-in of a tab started alone.
    FakeTabHost &tabHost() const { return *FTabHost; }

    // A picture of ASize filled with AColor.
    static QImage solid(const QSize &ASize, QRgb AColor)
    {
        QImage picture(ASize, QImage::Format_RGB32);
        picture.fill(AColor);
        return picture;
    }

    // Colour bands and a gradient, so filters and codecs have something to change.
    static QImage photo(const QSize &ASize)
    {
        QImage picture(ASize, QImage::Format_RGB32);
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                picture.setPixel(x, y, qRgb((x * 255) / std::max(1, picture.width() - 1), (y * 7) % 256,
                                            ((x / 8 + y / 8) % 2) ? 200 : 40));
        return picture;
    }

    // Writes APicture as the file AName in the root folder and opens it in
    // the tab, as the user would.
    void openPicture(const QImage &APicture, const QString &AName)
    {
        ASSERT_TRUE(APicture.save(file(AName)));
        services.fileChoices.push_back(FakeDesktopServices::FileChoice{file(AName)});
        tab().DOpenBtnClick();
    }

    // A drag on the picture in bitmap pixels, with moves on the way.
    void drag(const QPointF &AFrom, const QPointF &ATo, Qt::MouseButton AButton = Qt::LeftButton)
    {
        tab().Image1MouseDown(AButton, AFrom.x(), AFrom.y());
        tab().Image1MouseMove((AFrom.x() + ATo.x()) / 2, (AFrom.y() + ATo.y()) / 2);
        tab().Image1MouseMove(ATo.x(), ATo.y());
        tab().Image1MouseUp(AButton, ATo.x(), ATo.y());
    }

    QRgb pixel(int AX, int AY) const { return tab().Image1->bitmap().pixel(AX, AY); }

    FakeDrawingsTabHost drawingsHost;

private:
    qx::app::TDrawingsTab *FTab = nullptr;
    std::unique_ptr<FakeTabHost> FTabHost;
    std::unique_ptr<qx::app::TDrawingsTab> FAloneTab;
};
