#pragma once
// The font files the test setup installs, and reading one whole.
#include <QByteArray>
#include <QFile>
#include <QString>

#include <gtest/gtest.h>

namespace qx::fonts::testing {

inline const QString kDejaVuDir = QStringLiteral("/usr/share/fonts/truetype/dejavu/");
inline const QString kLiberationDir = QStringLiteral("/usr/share/fonts/truetype/liberation2/");
inline const QString kWqyCollection = QStringLiteral("/usr/share/fonts/truetype/wqy/wqy-microhei.ttc");
// OpenType with CFF outlines.
inline const QString kCantarellRegular = QStringLiteral("/usr/share/fonts/opentype/cantarell/Cantarell-Regular.otf");

inline QByteArray readFontBytes(const QString &path)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    return f.readAll();
}

} // namespace qx::fonts::testing
