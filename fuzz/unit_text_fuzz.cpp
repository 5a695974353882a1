// Reads a unit text from the input through the reader of the unit text
// import; every design it accepts must be one the construction rules allow.

#include "rules/rules.h"
#include "rules/rules_state.h"
#include "unitdesigner/construction.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = [] {
        std::strcpy(logState.path, "/dev/null");
        return true;
    }();
    (void)quiet;
    static UnitTextImportStatus status;
    UnitRecord design;
    std::string chassis;
    if (!readUnitText(std::span<const uint8_t>(data, size), "fuzz", design, chassis, status)) return 0;
    if (design.kind != kUnitMech || design.tonnage < 10 || design.tonnage > 100) __builtin_trap();
    if (getTotalWeight(design) > design.tonnage * 4) __builtin_trap();
    if (!std::memchr(design.typeName, 0, sizeof design.typeName)) __builtin_trap();
    if (!std::memchr(design.modelName, 0, sizeof design.modelName)) __builtin_trap();
    getKW(design);
    unitChecksum(design);
    return 0;
}
