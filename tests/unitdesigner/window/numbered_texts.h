#pragma once
// Language tables whose every entry tells its number: interface text n reads
// "T<n>", name text n "N<n>".

#include <cstdio>

#include "datafiles/datafiles_state.h"

inline void numberedTexts() {
    for (int32_t n = 0; n < kInterfaceTextCount; ++n)
        std::snprintf(textTables.interfaceTexts[n], kInterfaceTextSize, "T%d", n);
    for (int32_t n = 0; n < kItemNameCount; ++n) std::snprintf(textTables.itemNames[n], kItemNameSize, "N%d", n);
}
