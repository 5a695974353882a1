// The entries of the chosen start units and the battle value of a pilot's
// skills, without the dialog that lists them.

#include <gtest/gtest.h>

#include <string>

#include "launcher/launcher.h"

namespace {

TEST(BattleValueWithSkills, BetterPilotsAreWorthMore) {
    struct Case {
        int32_t piloting, gunnery, value;
    };
    for (const Case& c : {Case{5, 4, 100}, Case{4, 3, 125}, Case{3, 2, 150}, Case{0, 0, 205}, Case{7, 7, 60}})
        EXPECT_EQ(battleValueWithSkills(100, c.piloting, c.gunnery), c.value) << c.piloting << "/" << c.gunnery;
}

// Each mark is read from the front only, and an entry written from its parts
// splits into them again.
TEST(UnitEntries, MarksAndPartsComeBackFromTheText) {
    struct Case {
        std::string text, prefix, design, pilot;
        int32_t piloting, gunnery;
        bool reinforcement, edited;
    };
    const Case cases[] = {
        {"Wolf WF-2 (Kurt;4/3)", "", "Wolf WF-2", "Kurt", 4, 3, false, false},
        {"*Wolf WF-2 (Kurt;4/3)", "*", "Wolf WF-2", "Kurt", 4, 3, true, false},
        {"mod. Hase HS-1 (Spieler 1;5/4)", "mod. ", "Hase HS-1", "Spieler 1", 5, 4, false, true},
        {"*mod. Hase HS-1 (Anna [die Alte);0/7)", "*mod. ", "Hase HS-1", "Anna [die Alte)", 0, 7, true, true},
        {"Xmod. 1 (Kurt;4/3)", "", "Xmod. 1", "Kurt", 4, 3, false, false},
    };
    for (const Case& c : cases) {
        UnitEntry entry;
        ASSERT_TRUE(splitUnitEntry(c.text, entry)) << c.text;
        EXPECT_EQ(entry.prefix, c.prefix) << c.text;
        EXPECT_EQ(entry.design, c.design) << c.text;
        EXPECT_EQ(entry.pilot, c.pilot) << c.text;
        EXPECT_EQ(entry.piloting, c.piloting) << c.text;
        EXPECT_EQ(entry.gunnery, c.gunnery) << c.text;
        EXPECT_EQ(isReinforcementEntry(c.text), c.reinforcement) << c.text;
        EXPECT_EQ(hasEditedMark(c.text), c.edited) << c.text;
        EXPECT_EQ(unitEntryText(entry), c.text);
    }
    UnitEntry entry;
    EXPECT_FALSE(splitUnitEntry("Wolf WF-2", entry));
}

TEST(UnitEntries, APilotsBracketCannotSplitTheEntry) {
    EXPECT_EQ(unitEntryText({"", "Wolf WF-2", "Kurt (der Lange)", 4, 3}), "Wolf WF-2 (Kurt [der Lange);4/3)");
}

}  // namespace
