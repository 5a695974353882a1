// Reads the model descriptions of content/models: one line per material,
// part, mesh piece, motion track and muzzle, in model coordinates (x right,
// y forward, z up; one hex row is one unit, one level half a unit).

#include "content/tool/models_build.h"

#include <cmath>
#include <cstdlib>
#include <fstream>

namespace models {

namespace {

constexpr float kPi = 3.14159265f;

// Reads words[first] to words[first + 2] without bounds checks; callers check the word count
// first.
bool parseVector(const std::vector<std::string>& words, std::size_t first, float (&out)[3]) {
    for (int axis = 0; axis < 3; ++axis)
        if (!parseNumber(words[first + axis], out[axis])) return false;
    return true;
}

// The position in names is the Motion value, so feld3 becomes Motion 2.
bool motionOf(const std::string& word, Motion& motion) {
    static const char* const names[motionCount] = {"warten", "feld1", "feld3", "feuern"};
    for (int m = 0; m < motionCount; ++m)
        if (word == names[m]) {
            motion = static_cast<Motion>(m);
            return true;
        }
    return false;
}

// Channels 0 to 2 move a part and 3 to 5 turn it; scaleModel relies on this split.
bool channelOf(const std::string& word, int32_t& channel) {
    static const char* const names[6] = {"px", "py", "pz", "rx", "ry", "rz"};
    for (int32_t c = 0; c < 6; ++c)
        if (word == names[c]) {
            channel = c;
            return true;
        }
    return false;
}

// Linear search by name; returns -1 when no part has it.
int32_t findPart(const Model& model, const std::string& name) {
    for (std::size_t i = 0; i < model.parts.size(); ++i)
        if (model.parts[i].name == name) return static_cast<int32_t>(i);
    return -1;
}

// A box takes 8 words, or 11 with a rotation; a cylinder takes 10, or 13. Words 2-4 are the
// centre, 5-7 the sizes (for a cylinder, the two radii and the length), and 8 and 9 a cylinder's
// sides and axis. The material index must name one already declared, so material lines come first.
bool readShape(const std::vector<std::string>& words, const Model& model, Shape& shape, std::string& error) {
    const bool box = words[0] == "box";
    const std::size_t fixed = box ? 8 : 10;
    if (words.size() != fixed && words.size() != fixed + 3) {
        error = box ? "box MATERIAL CX CY CZ SX SY SZ [RX RY RZ]"
                    : "cyl MATERIAL CX CY CZ R1 R2 LENGTH SIDES AXIS [RX RY RZ]";
        return false;
    }
    shape.kind = box ? Shape::box : Shape::cylinder;
    if (!parseInteger(words[1], shape.material) || shape.material < 0 ||
        shape.material >= static_cast<int32_t>(model.materials.size())) {
        error = "no material " + words[1];
        return false;
    }
    if (!parseVector(words, 2, shape.centre) || !parseVector(words, 5, shape.size)) {
        error = "a number is wrong";
        return false;
    }
    if (!box) {
        if (!parseInteger(words[8], shape.sides) || shape.sides < 3 || shape.sides > 64 || words[9].size() != 1 ||
            std::string("xyz").find(words[9][0]) == std::string::npos) {
            error = "a cylinder needs 3 to 64 sides and the axis x, y or z";
            return false;
        }
        shape.axis = words[9][0];
    }
    if (words.size() == fixed + 3 && !parseVector(words, fixed, shape.rotation)) {
        error = "a rotation is wrong";
        return false;
    }
    return true;
}

// The word count decides the kind as much as the keyword: sin needs 7 words, bump 8 and spin 5.
// Any other count fails, as does a period not above 0 or a bump end not after its start.
bool readTrack(const std::vector<std::string>& words, Track& track, std::string& error) {
    if (words.size() < 4 || !motionOf(words[1], track.motion) || !channelOf(words[2], track.channel)) {
        error = "anim warten|feld1|feld3|feuern px|py|pz|rx|ry|rz sin|bump|spin ...";
        return false;
    }
    const std::string& kind = words[3];
    bool ok = false;
    if (kind == "sin" && words.size() == 7) {
        track.kind = Track::sine;
        ok = parseNumber(words[4], track.amount) && parseNumber(words[5], track.period) &&
             parseNumber(words[6], track.start) && track.period > 0;
    } else if (kind == "bump" && words.size() == 8) {
        track.kind = Track::bump;
        ok = parseNumber(words[4], track.amount) && parseNumber(words[5], track.period) &&
             parseNumber(words[6], track.start) && parseNumber(words[7], track.end) && track.period > 0 &&
             track.end > track.start;
    } else if (kind == "spin" && words.size() == 5) {
        track.kind = Track::spin;
        ok = parseNumber(words[4], track.amount);
    }
    if (!ok) error = "sin AMOUNT PERIOD PHASE, bump AMOUNT PERIOD FIRST LAST or spin PER-FRAME";
    return ok;
}

bool readDescriptionLine(const std::vector<std::string>& words, Model& model, std::string& error) {
    const std::string& key = words[0];
    if (key == "material") {
        int32_t index = 0;
        // Material numbers must run 0, 1, 2 in file order, so each index equals its position in
        // model.materials.
        if (words.size() != 3 || !parseInteger(words[1], index) ||
            index != static_cast<int32_t>(model.materials.size())) {
            error = "materials are numbered 0, 1, 2, ... in order: material N TEXTURE";
            return false;
        }
        model.materials.push_back(words[2]);
        return true;
    }
    if (key == "part") {
        Part part;
        // Six words, or seven when the seventh is literally turret.
        if ((words.size() != 6 && !(words.size() == 7 && words[6] == "turret"))) {
            error = "part NAME PARENT X Y Z [turret]";
            return false;
        }
        part.name = words[1];
        part.parent = words[2];
        part.turret = words.size() == 7;
        if (!parseVector(words, 3, part.position)) {
            error = "a number is wrong";
            return false;
        }
        if (part.name.empty() || part.name.size() > kPartNameMax || findPart(model, part.name) >= 0) {
            error = "part name empty, too long or used twice: " + part.name;
            return false;
        }
        // Only the first part may hang from welt, and every other parent must already be listed.
        // This keeps parts in parent-before-child order, which dropTurret depends on.
        const bool root = part.parent == "welt";
        if (root != model.parts.empty() || (!root && findPart(model, part.parent) < 0)) {
            error = "the first part, and only it, hangs from welt; every other part names an earlier one";
            return false;
        }
        model.parts.push_back(std::move(part));
        return true;
    }
    // Shapes and tracks attach to the latest part; only a muzzle may come before any part.
    if (model.parts.empty() && key != "muzzle") {
        error = key + " before the first part";
        return false;
    }
    if (key == "box" || key == "cyl") {
        Shape shape;
        if (!readShape(words, model, shape, error)) return false;
        model.parts.back().shapes.push_back(shape);
        return true;
    }
    if (key == "anim") {
        Track track;
        if (!readTrack(words, track, error)) return false;
        model.parts.back().tracks.push_back(track);
        return true;
    }
    if (key == "muzzle") {
        int32_t code = 0;
        float at[3];
        // A later muzzle line with the same code replaces the earlier position.
        if (words.size() != 5 || !parseInteger(words[1], code) || code < 0 || code > 14 || !parseVector(words, 2, at)) {
            error = "muzzle LOCATION-CODE X Y Z";
            return false;
        }
        model.muzzles[code] = {at[0], at[1], at[2]};
        return true;
    }
    error = "unknown line " + key;
    return false;
}

}  // namespace

// Sine gives amount * sin(2 pi (frame + start) / period); amount 2, period 40 and start 0 give 2
// at frame 10. Bump gives, within each period, a half sine arch from start to end peaking at
// amount, and 0 elsewhere; with period 30, start 5 and end 15, frame 40 falls at 10 and gives
// amount. Spin grows by amount per frame.
float Track::valueAt(int32_t frame) const {
    switch (kind) {
        case sine:
            return amount * std::sin(2 * kPi * (static_cast<float>(frame) + start) / period);
        case bump: {
            const float f = std::fmod(static_cast<float>(frame), period);
            if (f < start || f > end) return 0;
            return amount * std::sin(kPi * (f - start) / (end - start));
        }
        case spin:
            return amount * static_cast<float>(frame);
    }
    // Reached only for a kind outside the three handled.
    return 0;
}

// Splits on spaces, tabs and carriage returns. A # outside quotes ends the line and also ends a
// bare word it touches. A quoted word keeps its spaces, may be empty and runs to the line's end if
// unclosed. For example, part "a b" welt 0 0 0 # x gives part, a b, welt, 0, 0, 0.
std::vector<std::string> splitWords(const std::string& line) {
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < line.size()) {
        const char c = line[i];
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
        } else if (c == '#') {
            break;
        } else if (c == '"') {
            const std::size_t close = line.find('"', i + 1);
            const std::size_t end = close == std::string::npos ? line.size() : close;
            words.push_back(line.substr(i + 1, end - i - 1));
            i = end + 1;
        } else {
            const std::size_t end = line.find_first_of(" \t\r#", i);
            const std::size_t stop = end == std::string::npos ? line.size() : end;
            words.push_back(line.substr(i, stop - i));
            i = stop;
        }
    }
    return words;
}

// The whole word must be a finite number, so 1.5x, inf and nan are refused.
bool parseNumber(const std::string& word, float& value) {
    if (word.empty()) return false;
    char* end = nullptr;
    value = std::strtof(word.c_str(), &end);
    return end == word.c_str() + word.size() && std::isfinite(value);
}

// Base 10; the whole word must be used, and the value must lie within plus or minus one million.
bool parseInteger(const std::string& word, int32_t& value) {
    if (word.empty()) return false;
    char* end = nullptr;
    const long parsed = std::strtol(word.c_str(), &end, 10);
    if (end != word.c_str() + word.size() || parsed < -1000000 || parsed > 1000000) return false;
    value = static_cast<int32_t>(parsed);
    return true;
}

// Lines with no words, including comment-only lines, are skipped. A refused line has path:number:
// put in front of the error that take left, with numbers counting from 1.
bool readWordLines(const std::filesystem::path& path, std::string& error,
                   const std::function<bool(const std::vector<std::string>& words)>& take) {
    std::ifstream file(path);
    if (!file) {
        error = "cannot read " + path.string();
        return false;
    }
    std::string line;
    for (int32_t number = 1; std::getline(file, line); ++number) {
        const std::vector<std::string> words = splitWords(line);
        if (words.empty()) continue;
        if (!take(words)) {
            error = path.string() + ":" + std::to_string(number) + ": " + error;
            return false;
        }
    }
    return true;
}

// Resets model first, and model.source, the file name, later names the ASE material. Checks after
// reading demand at least one part and a shape in every part.
bool readModelFile(const std::filesystem::path& path, Model& model, std::string& error) {
    model = Model{};
    model.source = path.filename().string();
    if (!readWordLines(path, error, [&](const std::vector<std::string>& words) {
            return readDescriptionLine(words, model, error);
        }))
        return false;
    for (const Part& part : model.parts)
        if (part.shapes.empty()) {
            error = path.string() + ": part " + part.name + " has no mesh";
            return false;
        }
    if (model.parts.empty()) {
        error = path.string() + ": no part";
        return false;
    }
    return true;
}

// Lengths scale: positions, shape centres, sizes (including a cylinder's radii and length),
// position-track amounts and muzzles. Rotations, rotation tracks, periods and phases do not.
void scaleModel(Model& model, float factor) {
    for (Part& part : model.parts) {
        for (float& v : part.position) v *= factor;
        for (Shape& shape : part.shapes) {
            for (float& v : shape.centre) v *= factor;
            for (float& v : shape.size) v *= factor;
        }
        for (Track& track : part.tracks)
            if (track.channel < 3) track.amount *= factor;
    }
    for (auto& [code, at] : model.muzzles)
        for (float& v : at) v *= factor;
}

// Drops turret parts and every descendant in one pass, which works because each parent precedes
// its children. For example, hull, turret (turret) and gun (parent turret) keep only hull. Muzzles
// are left as they are.
void dropTurret(Model& model) {
    std::vector<Part> kept;
    std::vector<std::string> dropped;
    for (const Part& part : model.parts) {
        bool drop = part.turret;
        for (const std::string& name : dropped) drop = drop || part.parent == name;
        if (drop)
            dropped.push_back(part.name);
        else
            kept.push_back(part);
    }
    model.parts = std::move(kept);
}

}  // namespace models
