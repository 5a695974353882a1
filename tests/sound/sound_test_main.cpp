// The sound tests render into loopback devices, so they need no sound card;
// the music's end notices reach the game thread through its event queue.

#include <gtest/gtest.h>

#include <QCoreApplication>

// OpenAL keeps what it allocates until exit.
extern "C" const char* __lsan_default_options() { return "suppressions=" GORV_LSAN_SUPPRESSIONS; }

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    QCoreApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
