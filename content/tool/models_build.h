#pragma once
// The models stage's own pieces: model descriptions read from content/models,
// the ASE text made from them for the editor's importers, and the pictures of
// the model textures.

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "content/tool/content_build.h"
#include "datafiles/datafiles.h"

namespace models {

// The four motions of a unit model, in the order of the editor's buttons.
enum Motion { motionWarten, motionEinFeld, motionDreiFelder, motionFeuern, motionCount };
// Frames each motion's piece of animation fills before the game cuts it.
constexpr int32_t kMotionFrames[motionCount] = {120, 45, 120, 60};

// A generated mesh piece in model coordinates: x right, y forward, z up.
struct Shape {
    enum Kind { box, cylinder } kind = box;
    int32_t material = 0;
    float centre[3] = {0, 0, 0};
    float size[3] = {0, 0, 0};  // box: the three edges; cylinder: radius below, radius above, length
    int32_t sides = 8;
    char axis = 'z';            // cylinder axis
    float rotation[3] = {0, 0, 0};  // degrees about x, then y, then z, around the centre
};

// One channel of a part's motion: a sine or a bump, repeated with a period.
struct Track {
    Motion motion = motionWarten;
    int32_t channel = 0;  // 0 to 2 position x, y, z; 3 to 5 rotation x, y, z in degrees
    enum Kind { sine, bump, spin } kind = sine;
    float amount = 0;
    float period = 1;
    float start = 0;  // sine: phase in frames; bump: first frame
    float end = 0;    // bump: last frame
    float valueAt(int32_t frame) const;
};

struct Part {
    std::string name;
    std::string parent;  // "welt" for the root
    float position[3] = {0, 0, 0};
    bool turret = false;  // dropped, with its children, from models of designs without a turret
    std::vector<Shape> shapes;
    std::vector<Track> tracks;
};

// A model description: materials (texture names), parts, and for unit
// models the muzzles by the location code of an attack.
struct Model {
    std::string source;  // file name, for messages
    std::vector<std::string> materials;
    std::vector<Part> parts;
    std::map<int32_t, std::array<float, 3>> muzzles;
};

// Reads a model description; false with the reason in error.
bool readModelFile(const std::filesystem::path& path, Model& model, std::string& error);
// All lengths times the factor; angles stay.
void scaleModel(Model& model, float factor);
// Drops the parts marked as turret and everything below them.
void dropTurret(Model& model);

// The ASE export of the model's meshes, with the waiting motion as the parts'
// own animation so the game knows how long it lasts.
std::string modelAse(const Model& model);
// An ASE export holding only the animated nodes of one motion.
std::string motionAse(const Model& model, Motion motion);
// Whether some part moves in the motion.
bool hasMotion(const Model& model, Motion motion);

// One face of a model's meshes at rest, in model coordinates, its corners
// wound counter-clockwise seen from outside.
struct ModelTriangle {
    float corner[3][3];
    int32_t material;
};
std::vector<ModelTriangle> modelTriangles(const Model& model);

// ---- What a design's model is made from ----

// The model template of unit kinds (units.txt): scaled linearly between two
// tonnages and held at the nearer factor outside them.
struct UnitTemplate {
    std::vector<int32_t> kinds;
    std::string file;
    float tons[2] = {0, 100};
    float factor[2] = {1, 1};
};

// A mech model of its own (mechs.txt): its name, description and the weight
// it is scaled for while no design names it.
struct MechModel {
    std::string name;
    std::string file;
    int32_t tonnage = 0;
    int32_t kind = 0;   // the unit kind the model is for: 0 a mech
};

struct UnitModelLists {
    std::vector<UnitTemplate> templates;
    std::vector<MechModel> mechs;
};

// Reads units.txt and mechs.txt of content/models; false after reporting.
bool readUnitModelLists(const ContentBuild& build, UnitModelLists& lists);
// The description of the model a design names, as the models stage makes
// it: its own where mechs.txt lists it for a mech, else the template of its
// kind, scaled for the tonnage, without a turret unless the design has one.
// False after reporting.
bool describeUnitModel(const ContentBuild& build, const UnitModelLists& lists, const std::string& modelName,
                       int32_t kind, int32_t tonnage, bool turret, Model& model);

// ---- Model textures ----

struct TextureSource {
    std::string name;
    int32_t size = 64;
    std::string pattern;
    uint8_t colour[3] = {128, 128, 128};
};

// Reads the texture list; false with the reason in error.
bool readTextureList(const std::filesystem::path& path, std::vector<TextureSource>& textures, std::string& error);
// Whether a texture name is a player-colour name: its player-0 form carries "blau".
bool isPlayerColourName(const std::string& name);
// The four names of a player-colour texture, players 0 to 3.
std::array<std::string, 4> playerColourNames(const std::string& name);
// The picture of a texture for a player (-1 for a plain texture) as a 24-bit
// BMP file image, rows bottom first.
std::vector<uint8_t> texturePicture(const TextureSource& texture, int32_t player);

// ---- Line tokens of the source files ----

// The words of a line: blanks separate, double quotes hold a word with
// blanks, '#' starts a comment.
std::vector<std::string> splitWords(const std::string& line);
bool parseNumber(const std::string& word, float& value);
bool parseInteger(const std::string& word, int32_t& value);
// Hands the words of every line that has some to `take`; false when the file
// cannot be read or `take` refuses a line, with the reason `take` left in
// error put after the file and line number.
bool readWordLines(const std::filesystem::path& path, std::string& error,
                   const std::function<bool(const std::vector<std::string>& words)>& take);

}  // namespace models
