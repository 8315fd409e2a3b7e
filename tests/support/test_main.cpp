// GoogleTest entry for every test program: the Qt application runs headless
// on the offscreen platform, so widgets, fonts and painting work without a display.
#include <QApplication>
#include <gtest/gtest.h>

// Defaults the sanitizer runtimes read at start-up. Only fontconfig's
// process-lifetime caches are exempt from leak checking; a broader exemption
// (say, any stack through Qt) would hide leaks of our own objects, since all
// event-driven code runs under Qt frames.
extern "C" const char *__asan_default_options()
{
    return "detect_leaks=1:strict_string_checks=1";
}
extern "C" const char *__ubsan_default_options()
{
    return "print_stacktrace=1:halt_on_error=1";
}
extern "C" const char *__lsan_default_suppressions()
{
    return "leak:libfontconfig\n";
}

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
