#pragma once
// Helpers shared by the ASE readers, the model and animation imports and the
// firing-point table.

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "datafiles/datafiles.h"
#include "platform/files.h"
#include "vedozerev/vedozerev.h"

// ASE keys and texture names compare without regard to case, ASCII letters
// only (equalNoCase).


// A message text from a printf format.
[[gnu::format(printf, 1, 2)]] inline std::string formatMessage(const char* format, ...) {
    char text[512];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    return text;
}

// Shows a text in the editor's plain message box.
void showEditorMessage(const std::string& text);

// The progress label of the "Einheitenanimationen" tab shows each step
// followed by blanks that wipe a longer text before it.
void reportStep(const ProgressCallback& progress, const char* step, std::size_t blanks = 14);

// The unit object at a directory index of the object archive, unpacked and
// read. Ends silently (false, nothing shown) when there is no such entry,
// the archive cannot be read or the level is not 1 to 3; an entry that the
// game's reader refuses is reported by a message box.
bool loadUnitObject(int32_t objectIndex, ObjectPayload& object);

// Packs the unit object back into its entry (reported as "Packe das Ganze"),
// confirms and rescans the archive. A payload the writer refuses is reported
// by a message box and nothing is written.
bool storeUnitObject(int32_t objectIndex, const ObjectPayload& object, const ProgressCallback& progress);
