// The GL tests draw into a real window on the xcb platform (the test script
// starts a virtual X server); listing them needs no display.

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <QGuiApplication>

#include <chrono>
#include <thread>

// Qt, Mesa and the X libraries keep what they allocate until exit.
extern "C" const char* __lsan_default_options() { return "suppressions=" GORV_LSAN_SUPPRESSIONS; }

namespace {

// The virtual X server, busy beside a loaded machine's other tests, now and
// then turns a connection away; the platform plugin would abort on it.
// Waits up to ten seconds for one it takes, and keeps it open: a server
// that resets as its last client goes would otherwise reset between this
// connection and the application's own.
xcb_connection_t* waitForTheDisplay() {
    for (int tries = 0; tries < 100; ++tries) {
        xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(connection) == 0) return connection;
        xcb_disconnect(connection);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();
    qputenv("QT_QPA_PLATFORM", "xcb");
    xcb_connection_t* held = waitForTheDisplay();
    // The application and the window stay to the end: tearing them down
    // unloads the platform plugin and the GL driver, whose leftovers could
    // then not be told from our own.
    static int applicationArgc = argc;
    static QGuiApplication* application = new QGuiApplication(applicationArgc, argv);
    (void)application;
    if (held) xcb_disconnect(held);
    return RUN_ALL_TESTS();
}
