// The entries of a player's chosen start units as the start-units dialog
// lists them and the composition of a new game reads them, and what a
// pilot's skills make of a unit's battle value.

#include <algorithm>

#include "datafiles/datafiles.h"
#include "launcher/launcher.h"

namespace {

bool startsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

}  // namespace

bool splitUnitEntry(const std::string& text, UnitEntry& entry) {
    if (!splitUnitListName(text.c_str(), entry.design, entry.pilot, entry.piloting, entry.gunnery)) return false;
    entry.prefix.clear();
    for (const char* prefix : {kEditedReinforcementMark, kEditedMark, kReinforcementMark})
        if (startsWith(text, prefix)) {
            entry.prefix = prefix;
            break;
        }
    return true;
}

std::string unitEntryText(const UnitEntry& entry) {
    std::string pilot = entry.pilot;
    std::replace(pilot.begin(), pilot.end(), '(', '[');
    return entry.prefix + entry.design + " (" + pilot + ";" + std::to_string(entry.piloting) + "/" +
           std::to_string(entry.gunnery) + ")";
}

bool isReinforcementEntry(const std::string& text) { return startsWith(text, kReinforcementMark); }

bool hasEditedMark(const std::string& text) {
    return startsWith(text, kEditedMark) || startsWith(text, kEditedReinforcementMark);
}

int32_t battleValueWithSkills(int32_t battleValue, int32_t piloting, int32_t gunnery) {
    float factor = piloting < 5 ? 1.0f + float(5 - piloting) * 0.05f : 1.0f - float(piloting - 5) * 0.05f;
    factor = gunnery < 4 ? factor + float(4 - gunnery) * 0.2f : factor - float(gunnery - 4) * 0.1f;
    return int32_t(float(battleValue) * factor + 0.49f);
}
