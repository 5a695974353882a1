#pragma once
// The readers of outside bytes explain why they refused them in one line.

#include <cstdarg>
#include <cstdio>
#include <string>

// Formats the reason into *error (when given) and returns false, so that a
// reader can write `return readError(error, ...)`.
[[gnu::format(printf, 2, 3)]] inline bool readError(std::string* error, const char* format, ...) {
    if (error) {
        char text[512];
        va_list arguments;
        va_start(arguments, format);
        std::vsnprintf(text, sizeof text, format, arguments);
        va_end(arguments);
        *error = text;
    }
    return false;
}
