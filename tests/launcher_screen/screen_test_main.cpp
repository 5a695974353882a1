// Runs the screen tests on the X display they are given (xcb platform).
// Without options the screen is a bare one with a desktop's panels along
// its top and bottom edges; with --window-manager a window manager of the
// desktop (openbox) runs on it for the whole run, started and stopped here.

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <QApplication>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "tests/platform/x_properties.h"

extern char** environ;

// Qt, fontconfig and the X libraries keep what they allocate until exit.
extern "C" const char* __lsan_default_options() { return "suppressions=" GORV_LSAN_SUPPRESSIONS; }

namespace {

xcb_window_t rootOf(xcb_connection_t* connection) {
    return xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
}

// The work area a window manager announces for panels of 32 pixels at the
// top and 40 at the bottom: the screen's available area is the rest.
// The connection stays open: the server forgets the root window's properties
// when its last client leaves.
void announcePanels(xcb_connection_t* connection) {
    const xcb_window_t root = rootOf(connection);
    const xcb_atom_t workArea = internAtom(connection, "_NET_WORKAREA");
    const uint32_t area[4] = {0, 32, 1280, 1024 - 32 - 40};
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, root, internAtom(connection, "_NET_SUPPORTED"),
                        XCB_ATOM_ATOM, 32, 1, &workArea);
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, root, workArea, XCB_ATOM_CARDINAL, 32, 4, area);
    xcb_flush(connection);
}

// Starts openbox with its stock settings and waits until it manages the
// screen (it names its check window on the root); 0 when it does not.
pid_t startWindowManager(xcb_connection_t* connection) {
    char program[] = "openbox";
    char noSession[] = "--sm-disable";
    char* arguments[] = {program, noSession, nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, program, nullptr, nullptr, arguments, environ) != 0) {
        std::fprintf(stderr, "openbox cannot be started\n");
        return 0;
    }
    const xcb_atom_t check = internAtom(connection, "_NET_SUPPORTING_WM_CHECK");
    for (int waited = 0; waited < 200; ++waited) {
        if (windowProperty(connection, rootOf(connection), check).size() == sizeof(xcb_window_t)) return pid;
        if (waitpid(pid, nullptr, WNOHANG) == pid) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    std::fprintf(stderr, "openbox did not take the screen\n");
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "xcb");
    const bool windowManager = argc > 1 && std::strcmp(argv[1], "--window-manager") == 0;
    if (windowManager) {
        argv[1] = argv[0];
        ++argv;
        --argc;
    }
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) return 1;
    pid_t manager = 0;
    if (windowManager) {
        manager = startWindowManager(connection);
        if (manager == 0) return 1;
    } else {
        announcePanels(connection);
    }
    int result = 0;
    {
        QApplication application(argc, argv);
        ::testing::InitGoogleTest(&argc, argv);
        result = RUN_ALL_TESTS();
    }
    if (manager != 0) {
        kill(manager, SIGTERM);
        waitpid(manager, nullptr, 0);
    }
    xcb_disconnect(connection);
    return result;
}
