// The GL tests draw into a real window on the xcb platform (the test script
// starts a virtual X server); listing them needs no display.

#include <gtest/gtest.h>

#include <QGuiApplication>

// Qt, Mesa and the X libraries keep what they allocate until exit.
extern "C" const char* __lsan_default_options() { return "suppressions=" GORV_LSAN_SUPPRESSIONS; }

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();
    qputenv("QT_QPA_PLATFORM", "xcb");
    // The application and the window stay to the end: tearing them down
    // unloads the platform plugin and the GL driver, whose leftovers could
    // then not be told from our own.
    static int applicationArgc = argc;
    static QGuiApplication* application = new QGuiApplication(applicationArgc, argv);
    (void)application;
    return RUN_ALL_TESTS();
}
