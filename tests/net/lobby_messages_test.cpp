// Lobby messages: each layout decoded into the fields the launcher applies,
// or refused with its reason.

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/net/frame_bytes.h"

namespace {

// A text of that many characters with its NUL.
Bytes textOf(std::size_t length) {
    Bytes text(length, 'x');
    text.push_back(0);
    return text;
}

// Each of its texts with its NUL, after the id and what follows it.
Bytes withTexts(Bytes payload, const std::vector<std::string>& texts) {
    for (const std::string& text : texts) {
        payload.insert(payload.end(), text.begin(), text.end());
        payload.push_back(0);
    }
    return payload;
}

std::vector<std::string> textsNamed(const char* stem, int32_t count) {
    std::vector<std::string> texts;
    for (int32_t i = 0; i < count; ++i) texts.push_back(stem + std::to_string(i));
    return texts;
}

struct Fault {
    const char* what;
    Bytes payload;
    const char* reason;
};

// Layouts cut short, run on or over-long, and counts out of range.
std::vector<Fault> layoutFaults() {
    Bytes hundredEntries{15, 1, 100};
    for (int32_t i = 0; i < 100; ++i) hundredEntries = bytesOf({hundredEntries, be(1), {'W', 0}});
    const Bytes map = withTexts({4}, {"Karte", "2", "10x10"});
    return {
        {"a chat without its end", {1, 'c', 'c'}, "Text ohne Ende"},
        {"a chat with bytes behind it", {1, 'c', 0, 'c'}, "Text ohne Ende"},
        {"a chat of the id alone", {1}, "Text ohne Ende"},
        {"a chat of 200 characters", bytesOf({{1}, textOf(200)}), "Text zu lang"},
        {"claimed names without a count", {2}, "zu viele Namen"},
        {"four claimed names", withTexts({2, 4}, textsNamed("n", 4)), "zu viele Namen"},
        {"two names announced, one sent", withTexts({2, 2}, {"a"}), "Namen ohne Ende"},
        {"a name with bytes behind it", {2, 1, 'a', 0, 'b'}, "Namen ohne Ende"},
        {"a name of 200 characters", bytesOf({{2, 1}, textOf(200)}), "Name zu lang"},
        {"changed names cut", {3, 1, 'a'}, "Namen ohne Ende"},
        {"map data without all flags", bytesOf({map, {1, 1}}), "Kartendaten unvollstaendig"},
        {"map data with five flags", bytesOf({map, {1, 1, 1, 1, 1}}), "Kartendaten unvollstaendig"},
        {"map data of two texts", withTexts({4}, {"Karte", "2"}), "Kartendaten unvollstaendig"},
        {"a cancel with a byte", {5, 0}, "falsche Laenge"},
        {"a goodbye with a byte", {6, 0}, "falsche Laenge"},
        {"a ready with a byte", {11, 0}, "falsche Laenge"},
        {"a not-ready with a byte", {12, 0}, "falsche Laenge"},
        {"three seat texts", withTexts({7}, textsNamed("s", 3)), "Plaetze unvollstaendig"},
        {"five seat texts", withTexts({7}, textsNamed("s", 5)), "Plaetze unvollstaendig"},
        {"nineteen grid cells", withTexts({8}, textsNamed("", 19)), "Grenzen unvollstaendig"},
        {"twenty-one grid cells", withTexts({8}, textsNamed("", 21)), "Grenzen unvollstaendig"},
        {"a goal choice without its item", {9}, "keine solche Wahl"},
        {"a goal choice of 2", {9, 2}, "keine solche Wahl"},
        {"a goal choice with a byte behind", {9, 1, 0}, "keine solche Wahl"},
        {"a name without its end", {10, 'x'}, "Text ohne Ende"},
        {"a name of 300 characters", bytesOf({{10}, textOf(300)}), "Text zu lang"},
        {"a game start without the host's seats", {14, 0}, "Spielstart unvollstaendig"},
        {"a game start of three names", withTexts({14, 0, 1}, textsNamed("p", 3)), "Spielstart unvollstaendig"},
        {"a game start of five names", withTexts({14, 0, 1}, textsNamed("p", 5)), "Spielstart unvollstaendig"},
        {"a unit list without its count", {15, 1}, "falsche Laenge"},
        {"a hundred entries", hundredEntries, "zu viele Einheiten"},
        {"an entry cut in its checksum", {15, 1, 1, 0, 0, 0}, "Eintrag ohne Ende"},
        {"an entry without its text", bytesOf({{15, 1, 1}, be(1)}), "Eintrag ohne Ende"},
        {"an entry without its end", bytesOf({{15, 1, 1}, be(1), {'W'}}), "Eintrag ohne Ende"},
        {"two entries announced, one sent", bytesOf({{15, 1, 2}, be(1), {'W', 0}}), "Eintrag ohne Ende"},
        {"a unit list with a byte behind", {15, 1, 0, 9}, "Bytes hinter der Liste"},
        {"an announcement cut", bytesOf({{17, 0, 0, 0}, be(100)}), "falsche Laenge"},
        {"an announcement with a byte behind", bytesOf({{17, 0, 0, 0, 0}, be(100), {0}}), "falsche Laenge"},
        {"an edited unit cut", bytesOf({{18}, Bytes(kUnitRecordSize - 1, 0)}), "falsche Laenge"},
        {"an edited unit with a byte behind", bytesOf({{18}, Bytes(kUnitRecordSize + 1, 0)}), "falsche Laenge"},
        {"chosen ids cut", bytesOf({{19, 1}, Bytes(4 * 99 - 1, 0)}), "falsche Laenge"},
        {"chosen ids with a byte behind", bytesOf({{19, 1}, Bytes(4 * 99 + 1, 0)}), "falsche Laenge"},
    };
}

// The fields a decoded message filled, in a line: what the launcher gets.
std::string describe(const LobbyMessage& m) {
    std::ostringstream out;
    out << int(m.id);
    auto texts = [&out](const char* name, const std::vector<std::string>& list) {
        if (list.empty()) return;
        out << " " << name;
        for (const std::string& text : list) out << " " << text;
    };
    if (!m.text.empty()) out << " text " << m.text;
    texts("names", m.names);
    texts("map", m.mapTexts);
    if (m.id == kLobbyMapData) {
        out << " present";
        for (uint8_t flag : m.playerPresent) out << " " << int(flag);
    }
    texts("seats", m.seatTexts);
    texts("grid", m.limitGrid);
    if (m.goalChoice) out << " goal " << m.goalChoice;
    if (m.computerSeats || m.hostSeats) out << " computer " << int(m.computerSeats) << " host " << int(m.hostSeats);
    texts("players", m.playerNames);
    if (m.player >= 0) out << " player " << m.player;
    for (const LobbyUnitEntry& unit : m.units) out << " " << unit.checksum << ":" << unit.entry;
    if (!m.chunk.empty()) {
        out << " chunk";
        for (uint8_t byte : m.chunk) out << " " << int(byte);
    }
    if (m.gameFileTotal) {
        out << " modifiers";
        for (int8_t modifier : m.playerToHitModifier) out << " " << int(modifier);
        out << " total " << m.gameFileTotal;
    }
    if (m.unit.unitId) out << " unit " << m.unit.unitId << " of " << m.unit.owner << " " << m.unit.typeName;
    for (int32_t i = 0; i < kMaxChosenUnits; ++i)
        if (m.chosenUnitIds[i]) out << " id" << i << " " << m.chosenUnitIds[i];
    return out.str();
}

// Every layout of the lobby table, with texts at their longest and lists
// empty and full, decodes into the fields the launcher applies.
TEST(LobbyLayouts, DecodeIntoTheirFields) {
    UnitRecord edited{};
    edited.unitId = 777;
    edited.owner = 1;
    std::snprintf(edited.typeName, sizeof edited.typeName, "Wolf");
    ByteWriter editedBytes;
    editedBytes.u8(kLobbyEditedUnit);
    writeUnitRecord(editedBytes, edited);
    Bytes chosenIds = bytesOf({{19, 2}, be(-1)});
    for (int32_t i = 1; i < kMaxChosenUnits; ++i) chosenIds = bytesOf({chosenIds, be(i == 98 ? 1234 : 0)});
    Bytes fullList{15, 3, 99};
    std::string fullListShown = "15 player 3";
    for (int32_t i = 0; i < kMaxChosenUnits; ++i) {
        fullList = bytesOf({fullList, be(i), {'W', 0}});
        fullListShown += " " + std::to_string(i) + ":W";
    }
    const std::string longest(kMessageTextSize - 1, 'x');
    struct Case {
        const char* what;
        Bytes payload;
        std::string shown;
    };
    const std::vector<Case> cases = {
        {"a chat line", withTexts({1}, {"host: hallo"}), "1 text host: hallo"},
        {"an empty chat line", {1, 0}, "1"},
        {"a chat line at its longest", withTexts({1}, {longest}), "1 text " + longest},
        {"three claimed names", withTexts({2, 3}, {"Anna", "Bert", "Cora"}), "2 names Anna Bert Cora"},
        {"no claimed names", {2, 0}, "2"},
        {"changed names", withTexts({3, 1}, {"Dirk"}), "3 names Dirk"},
        {"map data", bytesOf({withTexts({4}, {"Karte", "2", "10x10"}), {1, 0, 1, 1}}),
         "4 map Karte 2 10x10 present 1 0 1 1"},
        {"a cancel", {5}, "5"},
        {"a goodbye", {6}, "6"},
        {"seat texts", withTexts({7}, {"host: Anna", "alpha: Bert", "", ""}), "7 seats host: Anna alpha: Bert  "},
        {"the limit grid", withTexts({8}, textsNamed("c", 20)),
         "8 grid c0 c1 c2 c3 c4 c5 c6 c7 c8 c9 c10 c11 c12 c13 c14 c15 c16 c17 c18 c19"},
        {"a goal choice", {9, 1}, "9 goal 1"},
        {"a joiner's name", withTexts({10}, {"alpha"}), "10 text alpha"},
        {"a ready", {11}, "11"},
        {"a not-ready", {12}, "12"},
        {"a game start", withTexts({14, 0x0a, 0x01}, {"host: Anna", "Computer", "alpha: Bert", "Computer"}),
         "14 computer 10 host 1 players host: Anna Computer alpha: Bert Computer"},
        {"a unit list", bytesOf({{15, 1, 2}, be(0x12345678), withTexts({}, {"*Wolf WF-1 (Anna; 4/5)"}), be(-2), {'B', 0}}),
         "15 player 1 305419896:*Wolf WF-1 (Anna; 4/5) -2:B"},
        {"an empty unit list", {15, 0, 0}, "15 player 0"},
        {"a full unit list", fullList, fullListShown},
        {"a chunk", {16, 1, 2, 3}, "16 chunk 1 2 3"},
        {"an announcement", bytesOf({{17, 0xfd, 2, 0, 9}, be(12000)}), "17 modifiers -3 2 0 9 total 12000"},
        {"an edited unit", editedBytes.bytes(), "18 unit 777 of 1 Wolf"},
        {"chosen ids", chosenIds, "19 player 2 id0 -1 id98 1234"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LobbyMessage message;
        std::string why;
        ASSERT_TRUE(decodeLobbyMessage(c.payload, message, &why)) << why;
        EXPECT_EQ(describe(message), c.shown);
    }
}

// A layout cut short, run on or out of range is refused with its reason.
TEST(LobbyLayouts, RefuseFaultsWithTheirReason) {
    std::vector<Fault> faults = layoutFaults();
    faults.push_back({"an empty payload", {}, "leer"});
    faults.push_back({"id 13", {13}, "unbekannte Nachricht"});
    faults.push_back({"a play message", {30, 1}, "unbekannte Nachricht"});
    for (const Fault& c : faults) {
        SCOPED_TRACE(c.what);
        LobbyMessage message;
        std::string why;
        EXPECT_FALSE(decodeLobbyMessage(c.payload, message, &why));
        EXPECT_EQ(why, c.reason);
    }
}

}  // namespace
