// GoogleTest entry for every test program: the Qt application runs headless
// on the offscreen platform, so widgets, fonts and painting work without a
// display. Services are registered here explicitly, as the program entry
// registers them (app/main/main.cpp); the PDF core's modules are started by
// the tests that use them, since those tests check their start-up and
// clean-up themselves.
#include "platform/core/PictureDecode.h"
#include "richtext_formats/DocumentToRTF.h"
#include "support/SanitizerDefaults.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    qx::UsePictureAllocationLimit(); // as the program sets it at start-up
    qx::formats::RegisterRTFEngine(); // every editor owns one
    return RUN_ALL_TESTS();
}
