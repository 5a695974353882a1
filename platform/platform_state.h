#pragma once
// What the platform layer keeps between calls.

#include <set>
#include <string>

// The atomic writer's bookkeeping for this run.
struct FileState {
    // Folders already cleared of the temporary files of writers that are
    // gone; each is looked at once, on the first write into it.
    std::set<std::string> sweptFolders;
    // Makes each temporary name of this process new.
    unsigned temporaryCount = 0;
};
extern FileState fileState;
