#include <cstring>

#include "rules/rules.h"

bool readLine(std::FILE* file, char* buffer, int maximum) {
    if (maximum <= 0) return false;
    for (int i = 0; i < maximum; ++i) {
        int byte = std::fgetc(file);
        if (byte == EOF) {
            // What was read stays a usable text even without its line end.
            buffer[i] = '\0';
            return false;
        }
        buffer[i] = static_cast<char>(byte);
        if (byte == '\0') return true;
        if (byte == '\n') {
            if (i > 0 && buffer[i - 1] == '\r') buffer[i - 1] = '\0';
            else buffer[i] = '\0';
            return true;
        }
    }
    // The line does not fit: the text ends inside the buffer all the same.
    buffer[maximum - 1] = '\0';
    return false;
}

void trimTrailingBlanks(char* text) {
    std::size_t length = std::strlen(text);
    while (length > 0 && (text[length - 1] == ' ' || text[length - 1] == '\t')) --length;
    text[length] = '\0';
}

int findNthChar(const char* text, char character, int n, int start) {
    if (n <= 0 || start < 0) return -1;
    int length = static_cast<int>(std::strlen(text));
    int found = 0;
    for (int i = start; i < length; ++i) {
        if (text[i] == character && ++found == n) return i;
    }
    return -1;
}
