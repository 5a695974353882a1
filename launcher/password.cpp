// Passwords of e-mail games are stored scrambled and never unscrambled: an
// entered password is scrambled and compared with the stored one.

#include <cstring>

#include "datafiles/datafiles.h"
#include "launcher/launcher.h"

void scramblePassword(char* text) {
    for (; *text; ++text) *text = char(scrambleByte(uint8_t(*text), kPasswordKey));
}

bool isPasswordText(const std::string& text) {
    for (const char c : text)
        if (c < 0x20 || c > 0x7e) return false;
    return true;
}
