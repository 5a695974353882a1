// Runs the window tests on Qt's offscreen platform, so they need no display.

#include <gtest/gtest.h>

#include <QApplication>

// Qt and fontconfig keep their caches until exit, and Qt the answer of a
// name lookup that a test ends before; the leak checker is told so, and our
// own leaks still fail.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libQt6\nleak:libfontconfig\nleak:libglib\nleak:libgobject\nleak:lookupHost\n";
}

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
