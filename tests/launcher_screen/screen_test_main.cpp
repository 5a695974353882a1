// Runs the screen tests on the X display they are given (xcb platform), a
// screen with a desktop's panels along its top and bottom edges.

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <QApplication>

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "tests/platform/x_properties.h"

// Qt, fontconfig and the X libraries keep what they allocate until exit.
extern "C" const char* __lsan_default_options() { return "suppressions=" GORV_LSAN_SUPPRESSIONS; }

namespace {

// The work area a window manager announces for panels of 32 pixels at the
// top and 40 at the bottom: the screen's available area is the rest.
// The connection stays open: the server forgets the root window's properties
// when its last client leaves.
xcb_connection_t* announcePanels() {
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (!xcb_connection_has_error(connection)) {
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
        const xcb_atom_t workArea = internAtom(connection, "_NET_WORKAREA");
        const uint32_t area[4] = {0, 32, 1280, 1024 - 32 - 40};
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, root, internAtom(connection, "_NET_SUPPORTED"),
                            XCB_ATOM_ATOM, 32, 1, &workArea);
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, root, workArea, XCB_ATOM_CARDINAL, 32, 4, area);
        xcb_flush(connection);
    }
    return connection;
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "xcb");
    xcb_connection_t* panels = announcePanels();
    if (xcb_connection_has_error(panels)) return 1;
    int result = 0;
    {
        QApplication application(argc, argv);
        ::testing::InitGoogleTest(&argc, argv);
        result = RUN_ALL_TESTS();
    }
    xcb_disconnect(panels);
    return result;
}
