// The unit text import: mech designs written down in a fixed text layout
// become designs of the unit database that came with the program.

#include "unitdesigner/construction.h"

#include "datafiles/datafiles.h"
#include "datafiles/datafiles_state.h"
#include "platform/files.h"
#include "rules/item_tables.h"
#include "rules/rules.h"

#include <algorithm>
#include <cstdlib>
#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <utility>
#include <vector>

namespace {

// Lines are cut to this size before trailing blanks are stripped, so a cut line can end up shorter
// than the limit once its trailing blanks are gone.
constexpr std::size_t kLineBufferSize = 199;  // a line keeps at most 198 characters
// Scan::number clamps each step to this, and scanNumber uses it as the default limit, so any run
// of digits reads without overflow; e.g. 99999999999 reads as 1000000000.
constexpr int32_t kNoLimit = 1000000000;
// Numbers no rule bounds (armour, heat sinks, jump MP) stay small enough that
// every sum of the construction rules fits 32 bits.
constexpr int32_t kLargestPlainNumber = 9999;

// Text layout order -> record location, and -> armour index.
constexpr int kLayoutLocations[kLocationCount] = {5, 0, 6, 1, 4, 3, 7, 2};
// The a-th armour line of the text goes to armour index kLayoutArmour[a]: the first eight follow
// the same order as the locations, and the ninth to eleventh lines go to indices 9, 10 and 8.
constexpr int kLayoutArmour[kArmourLocationCount] = {5, 0, 6, 1, 4, 3, 7, 2, 9, 10, 8};

// One candidate model: defaultDesignModel picks an entry by tonnage alone, while modelByName
// scores compared against the design name among entries of equal tonnage.
struct ModelByTonnage {
    const char* compared;  // compared with the design name
    const char* model;
    int32_t tonnage;
};
// fixedModel refers to entries by position (1, 2, 3, 5, 7, 8, 9 and 10), so reordering this table
// changes which model those tonnages get.
constexpr ModelByTonnage kModels[11] = {
    {"Sperber", "mech20", 20},  {"Falke", "mech30", 30},   {"Luchs", "mech40", 40},   {"Wolf", "mech50", 50},
    {"Keiler", "mech55", 55},   {"Baer", "mech60", 60},    {"Drache", "mech70", 70},  {"Titan", "mech75", 75},
    {"Koloss", "mech90", 90},   {"Bollwerk", "mech100", 100}, {"Donnerkeil", "mech100c", 100},
};
// readUnitText keeps this value when the text has no m: line; modelByName runs only while the
// model still equals it, and for 100 tons fixedModel picks kModels[9] only in that case.
constexpr const char* kNoModel = "LEER";
// Picture name kept when no stored unit's name begins with the imported chassis.
constexpr const char* kNoPicture = "no pic";

}  // namespace

// Nearest tonnage wins, and only a strictly smaller distance replaces the current pick, so ties
// keep the earlier entry; e.g. 25 tons is 5 from both 20 and 30 and gives mech20, and 100 gives
// mech100 rather than the later mech100c.
const char* defaultDesignModel(int32_t tonnage) {
    const ModelByTonnage* nearest = &kModels[0];
    for (const ModelByTonnage& entry : kModels)
        if (std::abs(entry.tonnage - tonnage) < std::abs(nearest->tonnage - tonnage)) nearest = &entry;
    return nearest->model;
}

namespace {

// The tonnages with a model of their own, whatever the text names.
const char* fixedModel(int32_t tonnage, int32_t techBase, const std::string& model) {
    // Tonnages not listed return nullptr and keep the model found so far; e.g. 35 tons always gets
    // kModels[1]'s model, whatever the text named.
    switch (tonnage) {
        case 30: case 35: return kModels[1].model;
        case 40: case 45: return kModels[2].model;
        case 50: return kModels[3].model;
        case 60: return kModels[5].model;
        case 75: case 80: return kModels[7].model;
        case 85: case 90: case 95: return kModels[8].model;
        case 100:
            if (techBase == techBaseClan) return kModels[10].model;
            return model == kNoModel ? kModels[9].model : nullptr;
        default: return nullptr;
    }
}

// Text longer than 599 characters is cut by vsnprintf, which still ends the buffer with a
// terminator.
std::string formatText(const char* format, ...) {
    char buffer[600];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    return buffer;
}

// Every message goes to the program log and, when the caller set a logged callback, to that
// callback as well.
void logLine(const UnitTextImportStatus& status, const std::string& line) {
    writeLog(line.c_str());
    if (status.logged) status.logged(line);
}

// Whole-string comparison ignoring ASCII case; a length difference fails before any character is
// compared.
bool equalNoCase(const std::string& a, const char* b) {
    const std::size_t n = std::strlen(b);
    if (a.size() != n) return false;
    for (std::size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
    return true;
}

// A text shorter than the prefix fails at its terminator. An empty prefix matches every text, so
// an empty chassis matches the first directory name.
bool beginsWithNoCase(const char* text, const std::string& prefix) {
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (text[i] == '\0') return false;
        if (std::tolower(static_cast<unsigned char>(text[i])) != std::tolower(static_cast<unsigned char>(prefix[i])))
            return false;
    }
    return true;
}

// The same six characters std::isspace accepts in the C locale, listed here so the current locale
// cannot change how lines are scanned.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

// Lines of the text. A line longer than the buffer keeps its head and loses
// the rest, so it cannot shift every later line; only a real line end is
// cut, and the end of the text reads as empty lines.
class LineReader {
public:
    explicit LineReader(std::span<const uint8_t> text) : text_(text) {}

    // Advances past the whole line but keeps only its first kLineBufferSize - 1 characters. It
    // then consumes the newline and strips trailing spaces, tabs and carriage returns, so CRLF
    // text reads like LF text. Past the end of the text it returns empty strings.
    std::string next() {
        std::string line;
        while (pos_ < text_.size() && text_[pos_] != '\n') {
            if (line.size() < kLineBufferSize - 1) line.push_back(static_cast<char>(text_[pos_]));
            ++pos_;
        }
        if (pos_ < text_.size()) ++pos_;
        while (!line.empty() && (line.back() == ' ' || line.back() == '\t' || line.back() == '\r')) line.pop_back();
        return line;
    }
    // Stops early at the end of the text, so skipping more lines than remain does no harm; a zero
    // or negative count skips nothing.
    void skip(int32_t count) {
        for (int32_t i = 0; i < count && pos_ < text_.size(); ++i) next();
    }

private:
    std::span<const uint8_t> text_;
    std::size_t pos_ = 0;
};

// The scanf patterns of the layout: a blank in the literal matches any run of
// blanks, a number skips blanks before it and is kept within ±kNoLimit.
class Scan {
public:
    explicit Scan(std::string line) : line_(std::move(line)) {}

    // A blank in the pattern consumes zero or more blanks, so "Rules Level:" also matches "Rules
    // Level:" and "RulesLevel:". Other characters must match exactly, case included.
    bool literal(const char* text) {
        for (; *text; ++text) {
            if (*text == ' ') {
                while (pos_ < line_.size() && isBlank(line_[pos_])) ++pos_;
            } else {
                if (pos_ >= line_.size() || line_[pos_] != *text) return false;
                ++pos_;
            }
        }
        return true;
    }
    // Moves just past the first colon at or after the position; the armour lines use this so that
    // any label before the colon is accepted.
    bool toColon() {
        const std::size_t colon = line_.find(':', pos_);
        if (colon == std::string::npos) return false;
        pos_ = colon + 1;
        return true;
    }
    // Accepts one optional sign followed by at least one digit; a sign with no digits fails.
    // Digits accumulate in 64 bits and are clamped to kNoLimit after every step, e.g.
    // "-12345678901" gives -1000000000.
    std::optional<int32_t> number() {
        while (pos_ < line_.size() && isBlank(line_[pos_])) ++pos_;
        bool negative = false;
        if (pos_ < line_.size() && (line_[pos_] == '-' || line_[pos_] == '+')) negative = line_[pos_++] == '-';
        if (pos_ >= line_.size() || !std::isdigit(static_cast<unsigned char>(line_[pos_]))) return std::nullopt;
        int64_t value = 0;
        while (pos_ < line_.size() && std::isdigit(static_cast<unsigned char>(line_[pos_]))) {
            value = std::min<int64_t>(value * 10 + (line_[pos_] - '0'), kNoLimit);
            ++pos_;
        }
        return static_cast<int32_t>(negative ? -value : value);
    }
    // Returns the next run of non-blank characters, or nothing when only blanks remain.
    std::optional<std::string> word() {
        while (pos_ < line_.size() && isBlank(line_[pos_])) ++pos_;
        const std::size_t start = pos_;
        while (pos_ < line_.size() && !isBlank(line_[pos_])) ++pos_;
        if (pos_ == start) return std::nullopt;
        return line_.substr(start, pos_ - start);
    }

private:
    std::string line_;
    std::size_t pos_ = 0;
};

// Fails when the prefix does not match, when no number follows, or when the value lies outside
// ±limit. Text after the number is ignored, so "Era:3050 x" reads as 3050.
std::optional<int32_t> scanNumber(const std::string& line, const char* prefix, int32_t limit = kNoLimit) {
    Scan scan(line);
    if (!scan.literal(prefix)) return std::nullopt;
    const std::optional<int32_t> value = scan.number();
    if (value && (*value > limit || *value < -limit)) return std::nullopt;
    return value;
}

// A number followed by a word, as "Engine:%d %s".
std::optional<std::pair<int32_t, std::string>> scanNumberAndWord(const std::string& line, const char* prefix,
                                                                 int32_t limit = kNoLimit) {
    // Unlike scanNumber, a missing word also fails, so "Heat Sinks:10" without a kind is rejected.
    Scan scan(line);
    if (!scan.literal(prefix)) return std::nullopt;
    const std::optional<int32_t> value = scan.number();
    if (!value || *value > limit || *value < -limit) return std::nullopt;
    const std::optional<std::string> word = scan.word();
    if (!word) return std::nullopt;
    return std::make_pair(*value, *word);
}

// The key names carry trailing blanks in the table and unused ids have no
// name; neither must match a trimmed line, least of all an empty one.
int32_t findItemKeyName(const std::string& line) {
    // Linear search over every id; if two names trim to the same text, the lower id wins.
    if (line.empty()) return -1;
    for (int32_t id = 0; id < itemKeyNameCount; ++id) {
        std::string name(itemKeyNames[id], strnlen(itemKeyNames[id], itemKeyNameSize));
        while (!name.empty() && name.back() == ' ') name.pop_back();
        if (!name.empty() && equalNoCase(line, name.c_str())) return id;
    }
    return -1;
}

// An id out of range gives an empty string for messages instead of reading outside the table.
std::string keyName(int32_t id) {
    if (id < 0 || id >= itemKeyNameCount) return std::string();
    return std::string(itemKeyNames[id], strnlen(itemKeyNames[id], itemKeyNameSize));
}

// One slot line rewritten into an item id and its state word.
bool readSlotLine(std::string line, int32_t& item, int32_t& state) {
    // A whole line equal to a left entry, ignoring case, is replaced by the right entry before
    // suffixes are removed, so a line with a suffix such as "Endo Steel (R)" is not renamed.
    static constexpr const char* kRenames[][2] = {{"Endo Steel", "Endo-Steel"},
                                                  {"CLTAG", "CLTargeting Computer"},
                                                  {"CLActiveProbe", "CLBeagleActiveProbe"},
                                                  {"CLECMSuite", "CLGuardianECM"}};
    for (const auto& rename : kRenames)
        if (equalNoCase(line, rename[0])) line = rename[1];
    // " (R)" marks rear mounting and " (OS)" marks one-shot. Only the first of these found is
    // used, and everything from it to the end of the line is cut off.
    state = kSlotIntact;
    if (const std::size_t at = line.find(" (R)"); at != std::string::npos) {
        line.resize(at);
        state = kSlotRearMounted;
    } else if (const std::size_t at = line.find(" (OS)"); at != std::string::npos) {
        line.resize(at);
        state = kSlotOneShot;
    }
    // LBXAC ammo lines without " CL " get " CL Ammo" in place of their first " Ammo", e.g.
    // "LBXAC10 Ammo" becomes "LBXAC10 CL Ammo".
    const std::size_t ammo = line.find(" Ammo");
    if (ammo != std::string::npos && line.find("LBXAC") != std::string::npos && line.find(" CL ") == std::string::npos)
        line.replace(ammo, 5, " CL Ammo");
    item = findItemKeyName(line);
    if (item < 0) return false;
    // For ammunition the state word holds the shots per ton, which replaces any (R) or (OS) state
    // set above.
    if (item >= ammoFirstId && item <= ammoLastId) state = lookupShotsPerTon(item);
    return true;
}

// Zero-fills the field and copies at most size - 1 bytes, so the field always ends with a
// terminator and a longer text is cut.
void copyField(char* field, std::size_t size, const std::string& text) {
    std::memset(field, 0, size);
    std::memcpy(field, text.data(), std::min(text.size(), size - 1));
}

// A 25-ton design is matched as a 20-ton one. The first entry of that tonnage is taken whatever
// its score, and only a higher score replaces it. No entry of that tonnage gives nullptr, and the
// caller then keeps kNoModel.
const char* modelByName(const UnitRecord& design) {
    const int32_t tonnage = design.tonnage == 25 ? 20 : design.tonnage;
    const ModelByTonnage* best = nullptr;
    int32_t bestScore = 0;
    for (const ModelByTonnage& entry : kModels) {
        if (entry.tonnage != tonnage) continue;
        const int32_t score = nameSimilarity(entry.compared, design.typeName);
        if (!best || score > bestScore) {
            best = &entry;
            bestScore = score;
        }
    }
    return best ? best->model : nullptr;
}

}  // namespace

// Each header sits at a fixed line offset reached with skip, so one missing or extra line shifts
// every later field. design is zeroed first and filled step by step; any failure logs a message
// naming the path and returns false, leaving design partly filled. chassis receives the first name
// line for the caller's picture lookup.
bool readUnitText(std::span<const uint8_t> text, const std::string& path, UnitRecord& design, std::string& chassis,
                  const UnitTextImportStatus& status) {
    const char* p = path.c_str();
    // Logs the formatted message and yields false, so each check can return fail(...) directly.
    auto fail = [&](const char* format, auto... values) {
        logLine(status, formatText(format, values...));
        return false;
    };
    std::memset(&design, 0, sizeof design);
    LineReader lines(text);

    // When the first line is "m:<word>", the model is taken from it and one more line is skipped;
    // otherwise the first line is just passed over. Either way the chassis follows.
    std::string model = kNoModel;
    {
        const std::string first = lines.next();
        Scan scan(first);
        if (scan.literal("m:")) {
            if (const std::optional<std::string> word = scan.word()) {
                model = *word;
                lines.skip(1);
            }
        }
    }
    chassis = lines.next();
    // The name is the chassis and the next line joined by a space; it must leave one byte of
    // typeName free for the terminator.
    const std::string name = chassis + " " + lines.next();
    if (name.size() >= sizeof design.typeName) return fail("Name zu lang!:%s\n", p);

    lines.skip(1);
    const std::string config = lines.next();
    if (!equalNoCase(config, "Config:Biped") && !equalNoCase(config, "Config:Biped Omnimech"))
        return fail("nicht zweibeinig!:%s\n", p);
    const std::string techLine = lines.next();
    int32_t techBase = 0;
    if (equalNoCase(techLine, "TechBase:Inner Sphere")) techBase = techBaseBasic;
    else if (equalNoCase(techLine, "TechBase:Clan")) techBase = techBaseClan;
    else return fail("konnte Zeit nicht zuordnen!:%s\n", p);
    const std::optional<int32_t> era = scanNumber(lines.next(), "Era:");
    if (!era) return fail("konnte Era nicht lesen!:%s\n", p);
    // An Inner Sphere design of era 3050 or later gets techBaseInnerSphere; an earlier one, e.g.
    // era 3025, stays techBaseBasic.
    if (techBase == techBaseBasic && *era >= 3050) techBase = techBaseInnerSphere;
    const std::optional<int32_t> rules = scanNumber(lines.next(), "Rules Level:");
    if (!rules) return fail("konnte Regeln nicht lesen!:%s\n", p);
    if (*rules != 1 && *rules != 2) return fail("falsche Regeln!:%s\n", p);

    lines.skip(1);
    const std::optional<int32_t> mass = scanNumber(lines.next(), "Mass:");
    if (!mass) return fail("konnte tonnage nicht lesen!:%s\n", p);
    if (*mass < 10 || *mass > 100) return fail("falsche tonnage!:%s\n", p);
    const auto engine = scanNumberAndWord(lines.next(), "Engine:");
    if (!engine) return fail("konnte reaktor nicht lesen!:%s\n", p);
    if (engine->first < 10 || engine->first > 400) return fail("falsche reaktor!:%s\n", p);

    lines.skip(1);
    const bool tripleStrength = equalNoCase(lines.next(), "Myomer:Triple-Strength");
    lines.skip(1);
    const auto heatSinks = scanNumberAndWord(lines.next(), "Heat Sinks:", kLargestPlainNumber);
    if (!heatSinks) return fail("konnte heatSinks nicht lesen!:%s\n", p);
    // Only the word Double, in any case, means double sinks; any other word gives single sinks.
    const bool doubleSinks = equalNoCase(heatSinks->second, "Double");
    const std::optional<int32_t> walk = scanNumber(lines.next(), "Walk MP:");
    if (!walk) return fail("konnte bp nicht lesen!:%s\n", p);
    // The engine rating must equal walk MP times mass, e.g. 4 walk on 50 tons needs engine 200.
    // The product is taken in 64 bits so clamped values cannot overflow.
    if (int64_t{*walk} * *mass != engine->first) return fail("komischer Reaktor!:%s\n", p);
    const std::optional<int32_t> jump = scanNumber(lines.next(), "Jump MP:", kLargestPlainNumber);
    if (!jump) return fail("konnte sp nicht lesen!:%s\n", p);

    copyField(design.typeName, sizeof design.typeName, name);
    design.kind = kUnitMech;
    design.techBase = techBase;
    design.tonnage = *mass;
    // Table rows start at 10 tons in 5-ton steps: 10 tons is row 0, 55 row 9 and 100 row 18. A
    // mass that is not a multiple of 5 uses the row below, e.g. 57 gives row 9.
    const int32_t row = *mass / 5 - 2;
    // Record location 3 gets headStructure. The others take table columns, with locations 0 and 5,
    // 1 and 6, and 2 and 7 each sharing one column, and location 4 using column 0.
    const int32_t structure[kLocationCount] = {
        structureTable[row][2], structureTable[row][1], structureTable[row][3], headStructure,
        structureTable[row][0], structureTable[row][2], structureTable[row][1], structureTable[row][3]};
    for (int l = 0; l < kLocationCount; ++l) design.structure[l] = design.maxStructure[l] = structure[l];
    // Double sinks are stored doubled, e.g. "10 Double" gives heatSinks 20 with the flag set; the
    // heat sink check below halves the value again.
    design.heatSinks = doubleSinks ? heatSinks->first * 2 : heatSinks->first;
    design.doubleHeatSinks = doubleSinks ? 1 : 0;
    design.walkPoints = *walk;
    design.jumpPoints = *jump;

    lines.skip(2);
    for (int a = 0; a < kArmourLocationCount; ++a) {
        Scan scan(lines.next());
        std::optional<int32_t> value;
        if (scan.toColon()) value = scan.number();
        if (!value || *value > kLargestPlainNumber || *value < -kLargestPlainNumber)
            return fail("konnte armor nicht lesen!:%s\n", p);
        design.armour[kLayoutArmour[a]] = design.maxArmour[kLayoutArmour[a]] = *value;
    }
    lines.skip(1);
    const std::optional<int32_t> weapons = scanNumber(lines.next(), "Weapons:", kLargestPlainNumber);
    if (!weapons) return fail("konnte waffenanz nicht lesen!:%s\n", p);
    // The weapon list is skipped by its stated count; a count of zero or less skips nothing.
    lines.skip(*weapons);

    // Each location block has two header lines followed by kSlotsPerLocation slot lines, stored in
    // record location kLayoutLocations[block]. A single unknown item rejects the whole text.
    for (int block = 0; block < kLocationCount; ++block) {
        lines.skip(2);
        const int location = kLayoutLocations[block];
        for (int s = 0; s < kSlotsPerLocation; ++s) {
            const std::string line = lines.next();
            int32_t item = 0;
            int32_t state = 0;
            if (!readSlotLine(line, item, state)) return fail("Problem mit Bauteil %s!:%s\n", line.c_str(), p);
            design.slots[location][s] = CriticalSlot{item, state};
        }
    }

    // An item must fill an unbroken run of its slot count from where it starts. For example, a
    // 3-slot item at slot 4 needs slots 4 to 6, and the next run begins at 7; a run past the last
    // slot fails. Triple-strength myomer steps one slot at a time, so its slots need not be
    // adjacent, and items reporting fewer than one slot count as one.
    for (int l = 0; l < kLocationCount; ++l) {
        int32_t s = 0;
        while (s < kSlotsPerLocation) {
            const int32_t item = design.slots[l][s].item;
            const int32_t n = item == constructionItem::tripleStrengthMyomer ? 1 : std::max(1, getItemSlots(design, item));
            for (int32_t k = s; k < s + n; ++k)
                if (k >= kSlotsPerLocation || design.slots[l][k].item != item)
                    return fail("Zeilen-Problem mit Bauteil %s!:%s\n", keyName(item).c_str(), p);
            s += n;
        }
    }
    if (tripleStrength) {
        const int32_t myomer = countItems(design, constructionItem::tripleStrengthMyomer);
        // Triple-strength myomer must fill exactly six slots across the whole design.
        if (myomer != 6) return fail("MyomerZeilen falsch (%d/6)!:%s\n", myomer, p);
    }

    // Weight is counted in quarter tons, as the tonnage * 4 limits and the 0.25 factor in the
    // messages show. Exceeding the tonnage fails, while more than one ton below it only logs; e.g.
    // on 50 tons a weight of 195 is logged and 196 is not.
    const int32_t weight = getTotalWeight(design);
    if (weight > design.tonnage * 4) return fail("Zu schwer (%0.2f/%d)!:%s\n", weight * 0.25, design.tonnage, p);
    if (weight + 4 < design.tonnage * 4)
        logLine(status, formatText("Zu leicht ? (%0.2f/%d)!:%s\n", weight * 0.25, design.tonnage, p));

    // The engine holds walk times tonnage over 25 sinks, truncated, e.g. 4 × 50 / 25 = 8. Only
    // when the design wants more are placed sinks counted: single sinks one per count, Inner
    // Sphere doubles divided by 3, other doubles by 2. The engine's sinks plus the placed ones
    // must then equal the total exactly.
    const int32_t held = design.walkPoints * design.tonnage / 25;
    const int32_t wanted = doubleSinks ? design.heatSinks / 2 : design.heatSinks;
    if (held < wanted) {
        int32_t placed = countItems(design, constructionItem::heatSink);
        if (doubleSinks && techBase == techBaseInnerSphere) placed = countItems(design, constructionItem::isDoubleHeatSink) / 3;
        else if (doubleSinks) placed = countItems(design, constructionItem::clDoubleHeatSink) / 2;
        if (held + placed != wanted)
            return fail("Fehler mit den W\xE4rmetauschern? (%d+%d/%d)!:%s\n", held, placed, wanted, p);
    }

    // A fixed model for the tonnage overrides the named one; only when none applies and nothing
    // was named is the model chosen by name similarity.
    if (const char* fixed = fixedModel(design.tonnage, techBase, model)) model = fixed;
    if (model == kNoModel)
        if (const char* similar = modelByName(design)) model = similar;
    copyField(design.modelName, sizeof design.modelName, model);
    return true;
}

// The picture comes from the first directory entry whose name begins with the chassis, ignoring
// case; a matching entry that cannot be loaded stops the import. The design then replaces a stored
// unit of the same name, moving it to the end, or is appended. imported and chassisOut are written
// only on success.
bool importUnitText(std::span<const uint8_t> text, const std::string& path, const UnitTextImportStatus& status,
                    UnitRecord* imported, std::string* chassisOut) {
    if (status.adding) status.adding(formatText("adding:%s\n", path.c_str()));
    UnitRecord design;
    std::string chassis;
    if (!readUnitText(text, path, design, chassis, status)) return false;

    std::string picture = kNoPicture;
    for (int32_t i = 0; i < unitDirectory.count; ++i) {
        if (!beginsWithNoCase(unitDirectory.names[i], chassis)) continue;
        UnitRecord* stored = newUnitFromDatabase(unitDirectory.names[i]);
        if (!stored) {
            logLine(status, formatText("b\xF6ser Fehler bei %s\n", path.c_str()));
            return false;
        }
        picture.assign(stored->pictureName, strnlen(stored->pictureName, sizeof stored->pictureName));
        freeUnitRecord(stored);
        break;
    }
    copyField(design.pictureName, sizeof design.pictureName, picture);

    if (!reAppendUnitToDatabase(design)) return false;
    if (imported) *imported = design;
    if (chassisOut) *chassisOut = chassis;
    return true;
}

namespace {

// A unit text holds a few kilobytes; anything much larger is no unit text.
constexpr std::uintmax_t kMostUnitTextBytes = 256 * 1024;

// Why a name of the import folder is not taken, or empty when it is: only a
// plain name of a regular file inside temp\, read and deleted there.
std::string refusalOf(const std::string& fileName, const std::string& resolved) {
    // Names containing a separator or any ".." are refused before the disk is touched.
    // symlink_status does not follow links, so a link is refused as not a regular file. A missing
    // path returns empty and is later reported as not opened.
    if (fileName.empty() || fileName == "." || fileName == ".." ||
        fileName.find_first_of("/\\") != std::string::npos || fileName.find("..") != std::string::npos)
        return "kein einfacher Dateiname";
    std::error_code error;
    const std::filesystem::file_status kind = std::filesystem::symlink_status(resolved, error);
    if (error || !std::filesystem::exists(kind)) return "";   // reported as not opened
    if (!std::filesystem::is_regular_file(kind)) return "keine gew\xF6hnliche Datei";
    const std::uintmax_t size = std::filesystem::file_size(resolved, error);
    if (error || size > kMostUnitTextBytes) return "gr\xF6\xDF" "er als 256 KB";
    return "";
}

}  // namespace

// Refusals and open failures are announced and logged in the same way as imports. Only a file
// whose import succeeds is deleted, so a rejected text stays in temp. A failed delete is ignored,
// and the import still counts as a success.
bool importUnitTextFile(const char* fileName, const UnitTextImportStatus& status) {
    const std::string name = fileName ? fileName : "";
    const std::string path = std::string("temp\\") + name;
    const std::string resolved = resolvePathNoCase(path);
    const std::string refusal = refusalOf(name, resolved);
    if (!refusal.empty()) {
        if (status.adding) status.adding(formatText("adding:%s\n", path.c_str()));
        logLine(status, formatText("Nicht eingelesen (%s):%s\n", refusal.c_str(), path.c_str()));
        return false;
    }
    std::ifstream file(resolved, std::ios::binary);
    std::vector<uint8_t> text;
    // Reads the whole file as bytes; binary mode keeps carriage returns, which LineReader strips
    // itself.
    if (file.is_open()) text.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    if (!file.is_open() || file.bad()) {
        if (status.adding) status.adding(formatText("adding:%s\n", path.c_str()));
        logLine(status, formatText("Konnte nicht \xF6" "ffnen:%s\n", path.c_str()));
        return false;
    }
    file.close();
    if (!importUnitText(text, path, status)) return false;
    std::error_code error;
    std::filesystem::remove(resolved, error);
    return true;
}

// Names are collected and sorted first, so imports run in name order and deleting files cannot
// disturb the directory iteration. A listing error ends the listing and keeps the names already
// found. The return value counts the successful imports.
int32_t importUnitTextFolder(const UnitTextImportStatus& status) {
    std::vector<std::string> names;
    std::error_code error;
    for (std::filesystem::directory_iterator it(resolvePathNoCase("temp"), error), end; !error && it != end;
         it.increment(error)) {
        if (it->is_regular_file(error)) names.push_back(it->path().filename().string());
    }
    std::sort(names.begin(), names.end());
    int32_t stored = 0;
    for (const std::string& name : names)
        if (importUnitTextFile(name.c_str(), status)) ++stored;
    return stored;
}
