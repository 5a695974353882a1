// Passwords of e-mail games: only texts whose every character scrambles to
// neither the terminator nor a line feed are taken.

#include <gtest/gtest.h>

#include <string>

#include "launcher/launcher.h"

namespace {

TEST(PasswordText, OnlyPrintableAsciiIsAPassword) {
    struct Case {
        std::string text;
        bool taken;
    };
    const Case cases[] = {
        {"", true},
        {"geheim", true},
        {" ~!az09", true},
        {"a\nb", false},
        {"tab\there", false},
        {std::string("nul") + '\0', false},
        {"\x7f", false},
        {"M\xe4hle", false},          // Latin-1
        {"M\xc3\xa4hle", false},      // UTF-8
    };
    for (const Case& c : cases) EXPECT_EQ(isPasswordText(c.text), c.taken) << c.text;
}

}  // namespace
