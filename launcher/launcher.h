#pragma once
// Services of the launcher that need no window of its own: the header reader
// of map, saved-game and turn files, the composer of a new game's file, the
// save-file dialog, Settings.Dat, the music folder, passwords, the seats of
// a new game, and the texts the windows share.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "rules/rules_state.h"

// Reads the header of the file at the path (relative to the working folder)
// into the game's state: title and briefing, the players the file defines,
// enemy rows, map size and terrain, limits, start zones; for saved games and
// turn files (".sav", ".vzm") names, passwords and the acting player. Walks
// the rest to prove the file complete. False when the file cannot be read,
// is cut short or holds impossible values, with why when asked.
bool loadMapData(const char* path, std::string* why = nullptr);
// What a player is told of a file loadMapData cannot read: it cannot be
// opened, it is a file of the game that is damaged, or it is none of the
// game's files at all.
enum class UnreadableFile { cannotOpen, damaged, notTheGames };
UnreadableFile unreadableFileKind(const char* path);
// The same over an open packed buffer positioned at the title line.
bool readMapHeader(int32_t handle, bool savedGame);

// Walkers over sections of a game file; true when the whole section could
// be skipped.
bool skipGoalList(int32_t handle);
bool skipUnitList(int32_t handle);
bool skipObjectSections(int32_t handle);
bool skipMineList(int32_t handle);
bool skipGameStateSection(int32_t handle);

// Composes the game file of a new game into gameFileBuffer from the selected
// map and the players' chosen units; false (the buffer released) when the
// map cannot be read, an edited copy is missing or a player's zones cannot
// take his units.
bool setupMap();
// Whether a hex may take one of the player's new units.
bool isInStartArea(int32_t player, int32_t x, int32_t y);

// The save-file dialog on the maps folder for ".sav" files: true with the
// chosen path.
bool SaveDialog1(std::string& path);

// ---- Settings.Dat ----

inline constexpr const char* kSettingsFileName = "Settings.Dat";
// Texts keep at most this many characters, as the game's 200-byte fields.
inline constexpr std::size_t kSettingsTextMax = 199;
// The fields in the order the file holds them.
enum SettingsField : int32_t {
    settingsSwitches,
    settingsViewDistance,
    settingsSnowFlakes,
    settingsSmtpServer,
    settingsMusicFolder,
    settingsLanguage,
    settingsResolution,
    settingsColourDepth,
    settingsDepthBuffer,
    settingsWindowed,
    settingsCurrentFile,
    settingsFieldCount,
};

// What Settings.Dat holds: the switches and values, and the launcher's
// control states (item indexes, -1 for none; an empty current file when no
// file was selected).
struct SettingsFile {
    uint8_t optionFlags[kOptionFlagCount] = {};
    int32_t viewDistance = 40;
    int32_t nrSnowFlakes = 0;
    std::string smtpServer;
    std::string musicFolder;
    int32_t language = 0;
    int32_t resolutionItem = -1;
    int32_t colourDepthItem = -1;
    int32_t depthBufferItem = -1;
    int32_t windowed = 0;
    std::string currentMapFile;
    // Read back: how many fields, in file order, the file held whole; the
    // rest keep their values.
    int32_t fieldsRead = settingsFieldCount;
};

SettingsFile readSettingsFile(std::span<const uint8_t> bytes);
std::vector<uint8_t> writeSettingsFile(const SettingsFile& file);
// Settings.Dat of the working folder, written whole or not at all; read,
// false when there is none.
bool saveSettingsFile(const SettingsFile& file);
bool loadSettingsFile(SettingsFile& file);

// ---- Music folder ----

// Appends the music titles of the folder (MP3, OGG, WAV, the tracker
// formats; extensions in any case) to displaySettings.musicFiles, at most
// kMusicFileCount in all.
void scanMusicFolder(const char* folder);

// ---- Passwords ----

// Scrambles a password in place; the terminator stays.
void scramblePassword(char* text);
// Printable ASCII only: every such character scrambles to one that is
// neither the terminator nor a line feed, so the stored text keeps its
// length through the game file's lines.
bool isPasswordText(const std::string& text);

// ---- Seats ----

// The kinds of a seat, as the new-game dialog offers them.
constexpr int32_t kSeatLocal = 0;
constexpr int32_t kSeatNetwork = 1;
constexpr int32_t kSeatEmail = 2;
constexpr int32_t kSeatComputer = 3;
constexpr int32_t kSeatAbsent = 4;
// A seat's count while the host waits for its unit list (a list that came
// adds one).
constexpr int32_t kUnitListAwaited = 10;
// The seats a new game starts from, by the players the file defines: those
// played here, the others absent; a file of no player or of player 1 alone
// seats the first two.
void preselectSeats(const int32_t present[kMaxPlayers], int32_t kinds[kMaxPlayers]);

// What the seats of a new game ask for beyond the players' flags.
struct SeatUse {
    bool network = false;
    bool email = false;
};
// The seat kinds of the new-game dialog, players 1 to 4, into the players
// seated here (local, e-mail and computer seats) and the computer players.
SeatUse takeSeatKinds(const int32_t kinds[kMaxPlayers]);
// The host's message that starts the joiners' games: the computer players
// and the players seated here as bit masks (bit p for player p), then the
// four player names; the players seated here are named by netState's
// ownAddress first.
std::vector<uint8_t> gameStartMessage();
// An e-mail game from its seats' texts ("E-Mail: " and the address): each
// player is named by his address, player 1 alone plays here, and his
// address sends the turn files.
void takeEmailSeats(const std::string (&seatTexts)[kMaxPlayers]);

// Where a network seat's joiner stands in the new-game dialog's list of
// connected players.
enum class JoinerState : int32_t { gone, waiting, ready };
// One seat of the new-game dialog as the setup rules read it.
struct SeatSetup {
    int32_t kind = kSeatAbsent;
    // The seat's text: its kind, a joiner's name, or "E-Mail: " and an
    // address.
    std::string text;
    JoinerState joiner = JoinerState::gone;
    // The player's limits (grid rows 1 to 3); no number is no limit.
    int32_t maxBattleValue = 0;
    int32_t maxUnits = 0;
    int32_t maxTonnage = 0;
};
// The first reason why the seats (players 1 to 4) cannot start a game, as an
// interface-text message, or none; reads the enemy rows and the players the
// file defines.
std::string firstSetupProblem(const SeatSetup (&seats)[kMaxPlayers]);

// ---- Start-unit entries ----

// An entry of a player's chosen start units: an optional reinforcement
// mark, an optional edited mark (an edited copy of the record goes with the
// entry), the design, " (", the pilot, ";", piloting, "/", gunnery, ")".
inline constexpr const char* kReinforcementMark = "*";
inline constexpr const char* kEditedMark = "mod. ";
inline constexpr const char* kEditedReinforcementMark = "*mod. ";
struct UnitEntry {
    std::string prefix;   // both marks, one of them, or none
    std::string design;
    std::string pilot;
    int32_t piloting = 5;
    int32_t gunnery = 4;
};
// False when the text is no entry.
bool splitUnitEntry(const std::string& text, UnitEntry& entry);
// The entry's text; a "(" in the pilot's name becomes "[", so that the
// entry splits where it should.
std::string unitEntryText(const UnitEntry& entry);
bool isReinforcementEntry(const std::string& text);
bool hasEditedMark(const std::string& text);
// The battle value with the pilot's skills: piloting below 5 and gunnery
// below 4 raise it, above lower it.
int32_t battleValueWithSkills(int32_t battleValue, int32_t piloting, int32_t gunnery);

// ---- Texts ----

// A player's caption by his number from 1: "Spieler 3".
std::string playerCaption(int32_t number);

// The text of a socket error code, as the launcher shows it.
const char* socketErrorText(int32_t code);

// The whole text as a decimal integer; the fallback when it is none.
int32_t wholeInteger(std::string_view text, int32_t fallback);

// The players the selected file defines, "1 (blue), 3 (red)" with their
// colour names; interface text 17 ("none") when it defines none.
std::string definedPlayersText();

// A text into a fixed field of the given size, cut to fit with its
// terminator.
inline void copyText(char* target, std::size_t size, const std::string& text) {
    if (size == 0) return;
    const std::size_t length = std::min(text.size(), size - 1);
    text.copy(target, length);
    target[length] = '\0';
}
