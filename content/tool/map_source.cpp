// The map sources of content/maps: one statement a line, words separated by
// blanks, "double quotes" around a word with blanks, # to the end of a line a
// comment. The file is UTF-8 of Latin-1 characters; the game's texts are
// Latin-1 bytes. Text blocks (intro, comment, mission) and the hex drawing (hexes)
// run up to a line holding only "end".

#include "content/tool/map_source.h"

#include <cstdlib>
#include <fstream>

#include "content/tool/content_build.h"
#include "datafiles/datafiles.h"
#include "rules/hexmap.h"
#include "rules/minefields.h"

namespace {

// Reads a map source into a MapSource. parseMapSource first turns the whole file into Latin-1
// lines, then walks them with a shared cursor, sending the words of each non-blank line to
// statement. Block statements move the same cursor on through their lines up to "end". Each
// statement reads its words through Args, whose ok flag records any missing or malformed word so
// that it can be checked once at the end. Order matters: keys and size must come before hexes,
// hexes before scenery, and a unit before its arrive lines. mapScenery later derives the trees
// from the terrain and adds the scenery placed explicitly.
struct Parser {
    std::string file;
    std::vector<std::string> lines;
    std::size_t next = 0;
    std::string& error;

    // The cursor has already moved past the line being handled, so next is that line's 1-based
    // number. While parsing lines[4] it reads "name:5: ...". When a block runs off the end of the
    // file, it reports the last line.
    bool fail(const std::string& what) {
        error = file + ":" + std::to_string(next) + ": " + what;
        return false;
    }
};

// A '#' starts a comment only where a word would begin, so "a#b" stays one word. A quoted word
// loses its quotes and may contain blanks or '#'. An unclosed quote takes the rest of the line.
// For example, title "Red Hill" # x gives the words "title" and "Red Hill".
std::vector<std::string> words(const std::string& line) {
    std::vector<std::string> out;
    std::size_t i = 0;
    while (i < line.size()) {
        if (line[i] == ' ' || line[i] == '\t' || line[i] == '\r') {
            ++i;
        } else if (line[i] == '#') {
            break;
        } else if (line[i] == '"') {
            const std::size_t end = line.find('"', i + 1);
            const std::size_t stop = end == std::string::npos ? line.size() : end;
            out.push_back(line.substr(i + 1, stop - i - 1));
            i = stop + 1;
        } else {
            std::size_t end = i;
            while (end < line.size() && line[end] != ' ' && line[end] != '\t' && line[end] != '\r') ++end;
            out.push_back(line.substr(i, end - i));
            i = end;
        }
    }
    return out;
}

bool number(const std::string& word, int32_t& value) {
    char* end = nullptr;
    // Base 0 accepts 0x hexadecimal and reads a leading 0 as octal, so "010" is 8. Trailing
    // characters, an empty word and -2147483648 are all rejected.
    const long parsed = std::strtol(word.c_str(), &end, 0);
    if (word.empty() || *end != '\0' || parsed < -2147483647L || parsed > 2147483647L) return false;
    value = static_cast<int32_t>(parsed);
    return true;
}

bool realNumber(const std::string& word, float& value) {
    char* end = nullptr;
    // The value is written even when the word turns out not to be a number.
    value = std::strtof(word.c_str(), &end);
    return !word.empty() && *end == '\0';
}

// Words after the first: numbers, keyword and value pairs.
struct Args {
    const std::vector<std::string>& w;
    std::size_t at = 1;
    bool ok = true;

    bool more() const { return at < w.size(); }
    const std::string& word() { return w[at++]; }
    int32_t integer() {
        int32_t value = 0;
        if (!more() || !number(w[at], value)) ok = false;
        ++at;
        return value;
    }
    float real() {
        float value = 0;
        if (!more() || !realNumber(w[at], value)) ok = false;
        ++at;
        return value;
    }
    std::string text() {
        if (!more()) {
            ok = false;
            return {};
        }
        return w[at++];
    }
};

bool player(int32_t p) { return p >= 0 && p < 4; }

const char* const kGoalNames[] = {"enemies", "unit", "area", "losses", "area-losses", "building", "turn"};
// Lists, for each entry of kGoalNames at the same index, how many integers that goal takes. For
// example, "area" reads 5 and "enemies" reads none.
constexpr int32_t kGoalParameterCounts[] = {0, 1, 5, 2, 6, 2, 2};

// "[not] KIND parameters... [and|or]" into a goal; "call" is the arrival
// condition of a unit that comes when its player calls it.
bool parseGoal(Args& args, GoalRecord& goal) {
    // The kind field combines the optional negative flag, the on-call flag or the goal index, all
    // OR-ed together. For example, "not unit 7 and" gives kGoalNegative | 1, parameters[0] = 7 and
    // an and link. Without a final word the link is or, and only one word may follow the
    // parameters.
    goal = GoalRecord{};
    std::string kind = args.text();
    if (kind == "not") {
        goal.kind = kGoalNegative;
        kind = args.text();
    }
    if (kind == "call") {
        goal.kind |= kGoalOnCall;
    } else {
        int32_t k = -1;
        for (int32_t i = 0; i < 7; ++i)
            if (kind == kGoalNames[i]) k = i;
        if (k < 0) return false;
        goal.kind |= k;
        for (int32_t i = 0; i < kGoalParameterCounts[k]; ++i) goal.parameters[i] = args.integer();
    }
    goal.link = kGoalLinkOr;
    if (args.more()) {
        const std::string link = args.word();
        if (link == "and") goal.link = kGoalLinkAnd;
        else if (link != "or") return false;
    }
    return args.ok && !args.more();
}

const char* const kEventNames[] = {"visible", "camera", "picture", "fade-in", "fade-out", "flight", "eye-move",
                                   "target-move", "leave", "fog", "music", "orbit", "bird", "glide", "place",
                                   "shot", "fire", "walk", "sample", "stop-sample", "toggle"};

bool parseEvent(Args& args, MapEvent& event) {
    event.time = args.integer();
    const std::string kind = args.text();
    event.kind = -1;
    for (int32_t i = 0; i < 21; ++i)
        if (kind == kEventNames[i]) event.kind = i;
    if (event.kind < 0) return false;
    // Each further word must be key=value. A single letter a to g fills ints[0..6]. "f" followed
    // by a number from 0 to 12 fills floats. "f" on its own is a single letter, so "f=2" sets
    // ints[5], while "f3=1.5" sets floats[3].
    while (args.ok && args.more()) {
        const std::string field = args.word();
        const std::size_t equals = field.find('=');
        if (equals == std::string::npos) return false;
        const std::string key = field.substr(0, equals);
        const std::string value = field.substr(equals + 1);
        if (key == "name") {
            event.name = value;
        } else if (key.size() == 1 && key[0] >= 'a' && key[0] <= 'g') {
            if (!number(value, event.ints[static_cast<std::size_t>(key[0] - 'a')])) return false;
        } else if (key.size() >= 2 && key[0] == 'f') {
            int32_t index = 0;
            if (!number(key.substr(1), index) || index < 0 || index > 12 ||
                !realNumber(value, event.floats[static_cast<std::size_t>(index)]))
                return false;
        } else {
            return false;
        }
    }
    // A name of 80 or more characters fails the event.
    return args.ok && event.name.size() < 80;
}

bool parseUnit(Args& args, MapUnit& unit) {
    // The id, design, owner and position come first in fixed order, followed by optional keyword
    // pairs in any order. Only the owner and the facing (0 to 5) are range-checked here. "zone
    // pick" stores kPickStartZone and any other zone value must be a number.
    unit.id = args.integer();
    unit.design = args.text();
    unit.owner = args.integer();
    unit.x = args.integer();
    unit.y = args.integer();
    while (args.ok && args.more()) {
        const std::string key = args.word();
        if (key == "facing") {
            unit.facing = args.integer();
        } else if (key == "pilot") {
            unit.pilot = args.text();
        } else if (key == "skills") {
            unit.piloting = args.integer();
            unit.gunnery = args.integer();
        } else if (key == "zone") {
            const std::string zone = args.text();
            if (zone == "pick") unit.startZone = kPickStartZone;
            else if (!number(zone, unit.startZone)) return false;
        } else {
            return false;
        }
    }
    return args.ok && player(unit.owner) && unit.facing >= 0 && unit.facing < 6;
}

bool parseBuilding(Args& args, MapBuilding& building) {
    building.name = args.text();
    building.x = args.integer();
    building.y = args.integer();
    building.model = args.text();
    while (args.ok && args.more()) {
        const std::string key = args.word();
        if (key == "height") building.height = args.integer();
        else if (key == "cf") building.cf = args.integer();
        else if (key == "rotation") building.rotation = args.integer();
        else return false;
    }
    // The optional height, cf and rotation are taken as given, without range checks.
    return args.ok;
}

bool parseMinefield(Args& args, MapMinefield& mine) {
    mine.x = args.integer();
    mine.y = args.integer();
    const std::string kind = args.text();
    if (kind == "conventional") mine.kind = kMineConventional;
    else if (kind == "command") mine.kind = kMineCommand;
    else if (kind == "vibrabomb") mine.kind = kMineVibrabomb;
    else return false;
    mine.owner = args.integer();
    if (!args.ok || !player(mine.owner)) return false;
    // The owner always knows its own minefield. Each "known P" adds another player, and repeating
    // one does no harm.
    mine.known[static_cast<std::size_t>(mine.owner)] = true;
    while (args.ok && args.more()) {
        const std::string key = args.word();
        if (key == "density") {
            mine.density = args.integer();
        } else if (key == "setting") {
            mine.setting = args.integer();
        } else if (key == "known") {
            const int32_t p = args.integer();
            if (!player(p)) return false;
            mine.known[static_cast<std::size_t>(p)] = true;
        } else {
            return false;
        }
    }
    return args.ok;
}

// Lines up to "end".
bool block(Parser& parser, std::vector<std::string>& out) {
    while (parser.next < parser.lines.size()) {
        std::string line = parser.lines[parser.next++];
        // getline leaves a carriage return on lines of files with CRLF endings. Stripping it lets
        // "end" match. Otherwise the line must be exactly "end", and the block's lines are kept as
        // written, comments included.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line == "end") return true;
        out.push_back(line);
    }
    return parser.fail("block without its end line");
}

// Where the hex's scenery stands: the hex centre moved by (dx, dy) on its ground.
MapScenery placed(const MapSource& map, const std::string& model, int32_t x, int32_t y, float dx, float dy) {
    MapScenery object;
    object.model = model;
    // Odd columns sit half a hex lower, as in the hex layout. z is set from the key's level plus
    // 6, so level -6 stands at z = 0 and level 0 at six level heights. The hex must have its row
    // and its key, because keys.at throws on a missing one.
    object.x = static_cast<float>(x) * kColumnSpacing + dx;
    object.y = static_cast<float>(y) + ((x & 1) ? 0.5f : 0.0f) + dy;
    const MapTerrainKey& key = map.keys.at(map.rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)]);
    object.z = static_cast<float>(key.level + 6) * kLevelHeight;
    return object;
}

bool statement(Parser& parser, MapSource& map, const std::vector<std::string>& w) {
    Args args{w};
    const std::string& what = w[0];
    if (what == "title") {
        map.title = args.text();
    } else if (what == "intro" || what == "comment" || what == "mission") {
        const std::size_t index = what == "intro" ? 0 : what == "comment" ? 1 : 2;
        // Block statements return straight away, so any words after "intro", "comment" or
        // "mission" on that line are not checked.
        return block(parser, map.briefing[index]);
    } else if (what == "players") {
        // A "players" line with no numbers is accepted and changes nothing.
        while (args.ok && args.more()) {
            const int32_t p = args.integer();
            if (!player(p)) return parser.fail("no such player");
            map.players[static_cast<std::size_t>(p)] = true;
        }
    } else if (what == "enemies") {
        const int32_t p = args.integer();
        const int32_t q = args.integer();
        if (!args.ok || !player(p) || !player(q)) return parser.fail("enemies: two players");
        // Enmity is stored both ways, so "enemies 0 1" also makes 1 an enemy of 0.
        map.enemies[static_cast<std::size_t>(p)][static_cast<std::size_t>(q)] = true;
        map.enemies[static_cast<std::size_t>(q)][static_cast<std::size_t>(p)] = true;
    } else if (what == "goal") {
        const int32_t p = args.integer();
        GoalRecord goal;
        if (!args.ok || !player(p) || !parseGoal(args, goal)) return parser.fail("goal: PLAYER [not] KIND PARAMETERS [and|or]");
        map.goals[static_cast<std::size_t>(p)].push_back(goal);
    } else if (what == "size") {
        map.width = args.integer();
        map.height = args.integer();
        if (!args.ok || map.width < 1 || map.height < 1 || map.width > kMaxMapSize || map.height > kMaxMapSize)
            return parser.fail("size: WIDTH HEIGHT, 1 to 300 each");
    } else if (what == "key") {
        const std::string character = args.text();
        MapTerrainKey key;
        key.texture = args.text();
        key.terrain = args.integer();
        key.level = args.integer();
        while (args.ok && args.more()) {
            const std::string flag = args.word();
            // Flags are OR-ed into the terrain number before the range check, so the combined
            // value must still fit in 0 to 0xFFFF.
            if (flag == "no-transition") key.terrain |= 0x40;
            else if (flag == "deck") key.terrain |= 0x400;
            else return parser.fail("unknown terrain flag " + flag);
        }
        if (!args.ok || character.size() != 1 || key.terrain < 0 || key.terrain > 0xFFFF || key.level < -6 ||
            key.level > 249)
            return parser.fail("key: CHARACTER TEXTURE KIND LEVEL [FLAGS]");
        // A later key for the same character replaces the earlier one.
        map.keys[character[0]] = key;
    } else if (what == "hexes") {
        // The block appends to rows, so a second "hexes" block leaves more rows than the height
        // and fails. Every row must be exactly the width in characters, each with a key given
        // above.
        if (!block(parser, map.rows)) return false;
        if (static_cast<int32_t>(map.rows.size()) != map.height) return parser.fail("hexes: one row per map row");
        for (const std::string& row : map.rows) {
            if (static_cast<int32_t>(row.size()) != map.width) return parser.fail("hexes: a row of " + row);
            for (char c : row)
                if (!map.keys.count(c)) return parser.fail(std::string("hexes: no key for ") + c);
        }
    } else if (what == "trees") {
        while (args.more()) map.treeModels.push_back(args.word());
    } else if (what == "limit") {
        const int32_t p = args.integer();
        if (!args.ok || !player(p)) return parser.fail("limit: PLAYER TONNAGE UNITS BATTLE-VALUE");
        // Reads exactly three values into the player's limits, which start out unlimited.
        for (int32_t& value : map.limits[static_cast<std::size_t>(p)]) value = args.integer();
    } else if (what == "zone") {
        const int32_t p = args.integer();
        // The words of a braced initialiser are read left to right, so X1 Y1 X2 Y2 arrive in
        // order. The sound line at the "sound" statement relies on the same rule.
        StartZone zone{args.integer(), args.integer(), args.integer(), args.integer()};
        if (!args.ok || !player(p)) return parser.fail("zone: PLAYER X1 Y1 X2 Y2");
        map.zones[static_cast<std::size_t>(p)].push_back(zone);
    } else if (what == "unit") {
        MapUnit unit;
        if (!parseUnit(args, unit)) return parser.fail("unit: ID DESIGN OWNER X Y [facing F] [pilot P] [skills P G] [zone N|pick]");
        map.units.push_back(unit);
    } else if (what == "arrive") {
        const int32_t id = args.integer();
        GoalRecord goal;
        if (!args.ok || !parseGoal(args, goal)) return parser.fail("arrive: UNIT-ID [not] KIND PARAMETERS [and|or]");
        // The goal goes to the first unit above with that id. An unknown or later unit fails the
        // line.
        for (MapUnit& unit : map.units) {
            if (unit.id == id) {
                unit.arrival.push_back(goal);
                return true;
            }
        }
        return parser.fail("arrive: no unit " + std::to_string(id) + " above");
    } else if (what == "building") {
        MapBuilding building;
        if (!parseBuilding(args, building)) return parser.fail("building: NAME X Y MODEL [height H] [cf CF] [rotation R]");
        map.buildings.push_back(building);
    } else if (what == "scenery") {
        const std::string model = args.text();
        const int32_t x = args.integer();
        const int32_t y = args.integer();
        if (!args.ok || map.rows.empty() || x < 0 || y < 0 || x >= map.width || y >= map.height)
            return parser.fail("scenery: MODEL X Y [rotation R] [flags F], after the hexes");
        MapScenery object = placed(map, model, x, y, 0.0f, 0.0f);
        // Shared model is the default. A "flags" value replaces it entirely rather than adding to
        // it.
        object.flags = kScenerySharedModel;
        while (args.ok && args.more()) {
            const std::string key = args.word();
            if (key == "rotation") object.rotation = args.real();
            else if (key == "flags") object.flags = args.integer();
            else return parser.fail("scenery: unknown " + key);
        }
        if (!args.ok) return parser.fail("scenery: MODEL X Y [rotation R] [flags F]");
        map.scenery.push_back(object);
    } else if (what == "weather") {
        const std::string kind = args.text();
        // Stored as 0 for none, 1 for rain and 2 for snow.
        if (kind == "none") map.weather = 0;
        else if (kind == "rain") map.weather = 1;
        else if (kind == "snow") map.weather = 2;
        else return parser.fail("weather: none, rain or snow");
    } else if (what == "wind") {
        map.wind = args.integer();
        if (!args.ok || map.wind < 0 || map.wind > 5) return parser.fail("wind: 0 to 5");
    } else if (what == "sound") {
        MapSound sound{args.integer(), args.integer(), args.text(), args.integer(), args.integer()};
        if (!args.ok) return parser.fail("sound: X Y SAMPLE MIN-MS MAX-MS");
        map.sounds.push_back(sound);
    } else if (what == "mine") {
        MapMinefield mine;
        if (!parseMinefield(args, mine))
            return parser.fail("mine: X Y conventional|command|vibrabomb OWNER [density D] [setting T] [known P]");
        map.minefields.push_back(mine);
    } else if (what == "event") {
        MapEvent event;
        if (!parseEvent(args, event)) return parser.fail("event: TIME KIND [a..g=INTEGER] [f0..f12=NUMBER] [name=TEXT]");
        map.events.push_back(event);
    } else {
        return parser.fail("unknown statement " + what);
    }
    // Catches a missing or bad word that a statement did not check itself, and any word left over.
    if (!args.ok || args.more()) return parser.fail("wrong words for " + what);
    return true;
}

}  // namespace

bool parseMapSource(const std::filesystem::path& file, MapSource& map, std::string& error) {
    // Opened in binary mode, so carriage returns reach the parser. words treats them as blanks and
    // block strips them.
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot read " + file.string();
        return false;
    }
    map = MapSource{};
    // Each player's limits default to unlimited until a "limit" line sets them.
    for (auto& limit : map.limits) limit = {kUnlimited, kUnlimited, kUnlimited};
    Parser parser{file.filename().string(), {}, 0, error};
    for (std::string line; std::getline(in, line);) {
        std::string latin1;
        if (!toLatin1(line, latin1)) {
            // The failing line has not been stored yet, so one more than the stored count is its
            // line number.
            parser.next = parser.lines.size() + 1;
            return parser.fail("not UTF-8 of Latin-1 characters");
        }
        parser.lines.push_back(latin1);
    }
    while (parser.next < parser.lines.size()) {
        const std::vector<std::string> w = words(parser.lines[parser.next++]);
        if (!w.empty() && !statement(parser, map, w)) return false;
    }
    // Hexes and title are required, but only checked after every line has been read.
    if (map.rows.empty()) return parser.fail("no hexes");
    if (map.title.empty()) return parser.fail("no title");
    return true;
}

std::vector<MapScenery> mapScenery(const MapSource& map) {
    // Spots around the hex centre, inside its inner circle.
    constexpr float kSpots[3][2] = {{-0.18f, -0.16f}, {0.2f, 0.05f}, {-0.05f, 0.24f}};
    std::vector<MapScenery> objects;
    std::size_t model = 0;
    // With no tree models, no trees are placed at all.
    for (int32_t y = 0; y < map.height && !map.treeModels.empty(); ++y) {
        for (int32_t x = 0; x < map.width; ++x) {
            // The low four bits of the terrain decide the trees: kind 1 gets one tree and kind 2
            // gets three, one on each spot.
            const int32_t kind = map.keys.at(map.rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)]).terrain & 15;
            const int32_t trees = kind == 1 ? 1 : kind == 2 ? 3 : 0;
            for (int32_t i = 0; i < trees; ++i) {
                // Each tree a little off its spot, so that woods do not stand in rows.
                const auto jitter = [&](int32_t salt) {
                    // The offset runs from -4 to 4 steps of 0.012, at most 0.048 either way. For x
                    // 1, y 0, i 0 and salt 0: 73 % 9 = 1, giving -3 and an offset of -0.036.
                    return static_cast<float>((x * 73 + y * 151 + i * 37 + salt) % 9 - 4) * 0.012f;
                };
                // Models are used in turn across all tree hexes in row order, so neighbouring
                // trees differ when several models are listed.
                MapScenery tree = placed(map, map.treeModels[model++ % map.treeModels.size()], x, y,
                                         kSpots[i][0] + jitter(0), kSpots[i][1] + jitter(5));
                // The rotation is fixed by position, so each build gives the same woods. The tree
                // at x 1, y 0, i 0 turns 37 degrees.
                tree.rotation = static_cast<float>((x * 37 + y * 53 + i * 101) % 360);
                tree.flags = kSceneryTree | kScenerySharedModel;
                objects.push_back(tree);
            }
        }
    }
    // Placed scenery follows all the trees in the returned list.
    objects.insert(objects.end(), map.scenery.begin(), map.scenery.end());
    return objects;
}
