#pragma once
// Helpers of the image tab's tests: the program started on the image tab,
// pictures made in code and saved as files, and pixel probes.
#include "AppFixture.h"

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

class ImageTabFixture : public AppFixture {
protected:
    qx::app::TQuillex1 &startOnImageTab()
    {
        qx::app::TQuillex1 &w = start();
        w.TabControl1->setCurrentWidget(w.TabDrawings);
        return w;
    }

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
        main().DOpenBtnClick();
    }

    // A drag on the picture in bitmap pixels, with moves on the way.
    void drag(const QPointF &AFrom, const QPointF &ATo, Qt::MouseButton AButton = Qt::LeftButton)
    {
        main().Image1MouseDown(AButton, AFrom.x(), AFrom.y());
        main().Image1MouseMove((AFrom.x() + ATo.x()) / 2, (AFrom.y() + ATo.y()) / 2);
        main().Image1MouseMove(ATo.x(), ATo.y());
        main().Image1MouseUp(AButton, ATo.x(), ATo.y());
    }

    QRgb pixel(int AX, int AY) const { return main().Image1->bitmap().pixel(AX, AY); }
};
