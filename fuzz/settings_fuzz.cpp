// Reads Settings.Dat from the input as the launcher does at its start. What
// was read is written back and read again: the same fields, the same bytes.

#include "launcher/launcher.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const SettingsFile file = readSettingsFile(std::span<const uint8_t>(data, size));
    if (file.fieldsRead < 0 || file.fieldsRead > settingsFieldCount) __builtin_trap();
    for (const std::string* text : {&file.smtpServer, &file.musicFolder, &file.currentMapFile})
        if (text->size() > kSettingsTextMax) __builtin_trap();
    const std::vector<uint8_t> bytes = writeSettingsFile(file);
    const SettingsFile back = readSettingsFile(bytes);
    if (back.fieldsRead != settingsFieldCount || writeSettingsFile(back) != bytes) __builtin_trap();
    return 0;
}
