// DATA\Objects.dat and the model textures in DATA\Textures.dat, written by the
// resource editor's importers from the model descriptions in content/models.
// The fixed objects, buildings and scenery are listed in objects.txt; every
// model a design of DATA\UNITS.DAT names is made from its own description
// where mechs.txt lists one, else from the template of the design's unit kind
// (units.txt), scaled by its tonnage, with the four motions and a firing
// point for every weapon type and location the designs using it carry. The
// mech models mechs.txt lists are made whether a design names them or not:
// new designs start with the models of their weight class.

#include "content/tool/content_build.h"
#include "content/tool/models_build.h"

#include "datafiles/datafiles_state.h"
#include "platform/files.h"
#include "rules/rules.h"
#include "rules/rules_state.h"
#include "rules/unit_record.h"
#include "vedozerev/vedozerev.h"
#include "vedozerev/vedozerev_state.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <span>
#include <unistd.h>

using namespace models;

namespace {

constexpr const char* kObjectList = "objects.txt";
constexpr const char* kUnitTemplates = "units.txt";
constexpr const char* kMechModels = "mechs.txt";
constexpr const char* kTextureList = "textures.txt";
constexpr const char* kUnitDatabase = "DATA\\UNITS.DAT";

// Attack location codes without a muzzle of their own in the editor's
// location list (0 to 7) store the location they fire from.
constexpr int32_t kCodeRearTorso = 8;
constexpr int32_t kCodeVehicleFront = 9;
constexpr int32_t kCodeTurret = 13;
constexpr int32_t kCodeRearLeg = 12;
constexpr int32_t kCodeTroops = 14;

// The shots of a salvo leave one after another while the firing motion runs.
constexpr int32_t kFirstShotTime = 300;
constexpr int32_t kShotSpacing = 110;
constexpr int32_t kShotsPerRound = 12;
// The weapon a spare model's firing points are made for: the first weapon of
// the item table, a laser.
constexpr int32_t kSpareMuzzleItem = 16;

struct ObjectSource {
    std::string name;
    int32_t kind = objectKindScenery;
    std::string file;
};

struct Weapon {
    int32_t item;
    int32_t code;  // location code of the attack option
};

struct Design {
    std::string name;
    int32_t kind = 0;
    int32_t tonnage = 0;
    bool turret = false;
    std::string modelName;
    std::vector<Weapon> weapons;
};

struct Job {
    std::string name;
    int32_t kind = objectKindScenery;
    bool designModel = false;  // gets the motions and firing points
    Model model;
    std::vector<SchiessDat> firingPoints;
};

bool fail(const std::string& text) {
    contentError("models: " + text);
    return false;
}

std::span<const uint8_t> bytesOf(const std::string& text) {
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

// Names become entry names through the editor's file-name rule, which cuts
// folders and the extension; a name that would not survive it is refused.
bool fitsEntryName(const std::string& name) {
    return !name.empty() && name.size() < kArchiveNameSize && entryNameFromPath(name + ".x") == name;
}

// The location stored with a firing point for an attack location code.
int32_t storedLocation(int32_t code) {
    if (code <= kLocLeftLeg) return code;
    if (code == kCodeRearLeg) return kLocRightLeg;
    if (code == kCodeRearTorso || code == kCodeTroops) return kLocCentreTorso;
    return code - kCodeVehicleFront;
}

bool objectKindOf(const std::string& word, int32_t& kind) {
    static const char* const names[3] = {"einheit", "gebaeude", "szenerie"};
    for (int32_t k = 0; k < 3; ++k)
        if (word == names[k]) {
            kind = k;
            return true;
        }
    return false;
}

bool readObjectList(const std::filesystem::path& path, std::vector<ObjectSource>& objects) {
    std::string error;
    const bool read = readWordLines(path, error, [&](const std::vector<std::string>& words) {
        ObjectSource object;
        if (words.size() != 3 || !objectKindOf(words[1], object.kind) || !fitsEntryName(words[0])) {
            error = "NAME einheit|gebaeude|szenerie FILE";
            return false;
        }
        object.name = words[0];
        object.file = words[2];
        objects.push_back(object);
        return true;
    });
    return read || fail(error);
}

bool readUnitTemplates(const std::filesystem::path& path, std::vector<UnitTemplate>& templates) {
    std::string error;
    const bool read = readWordLines(path, error, [&](const std::vector<std::string>& words) {
        UnitTemplate unit;
        bool ok = words.size() == 6;
        std::size_t from = 0;
        while (ok && from <= words[0].size()) {
            const std::size_t comma = std::min(words[0].find(',', from), words[0].size());
            int32_t kind = 0;
            ok = parseInteger(words[0].substr(from, comma - from), kind) && kind >= 0 && kind <= kUnitMineMarker;
            unit.kinds.push_back(kind);
            from = comma + 1;
        }
        unit.file = ok ? words[1] : "";
        ok = ok && parseNumber(words[2], unit.tons[0]) && parseNumber(words[3], unit.factor[0]) &&
             parseNumber(words[4], unit.tons[1]) && parseNumber(words[5], unit.factor[1]) && unit.tons[1] > unit.tons[0];
        if (!ok) {
            error = "KIND[,KIND...] FILE TONS FACTOR TONS FACTOR";
            return false;
        }
        templates.push_back(unit);
        return true;
    });
    return read || fail(error);
}

bool readMechModels(const std::filesystem::path& path, std::vector<MechModel>& mechs) {
    std::string error;
    const bool read = readWordLines(path, error, [&](const std::vector<std::string>& words) {
        MechModel mech;
        if (words.size() < 3 || words.size() > 4 || !fitsEntryName(words[0]) || !parseInteger(words[2], mech.tonnage) ||
            mech.tonnage < 10 || mech.tonnage > 100 ||
            (words.size() == 4 && (!parseInteger(words[3], mech.kind) || mech.kind < 1 || mech.kind > 12))) {
            error = "NAME FILE TONS (10 to 100) [KIND (1 to 12)]";
            return false;
        }
        mech.name = words[0];
        mech.file = words[1];
        mechs.push_back(mech);
        return true;
    });
    return read || fail(error);
}

// Every design of the unit database with the weapons the game lists for it.
// Without a database there is nothing to make models for.
bool readDesigns(std::vector<Design>& designs) {
    const std::string path = resolvePathNoCase(kUnitDatabase);
    if (!std::filesystem::exists(path)) return true;
    std::ifstream file(path, std::ios::binary);
    const std::vector<uint8_t> database((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (!file.good() && !file.eof()) return fail("cannot read " + path);
    auto directory = std::make_unique<UnitDirectory>();
    std::string error;
    if (!scanUnitDatabaseBytes(database, *directory, &error)) return fail(path + ": " + error);
    for (int32_t i = 0; i < directory->count; ++i) {
        std::unique_ptr<UnitRecord, void (*)(UnitRecord*)> unit(
            newUnitFromDatabaseBytes(database, *directory, i, &error), freeUnitRecord);
        if (!unit) return fail(path + ": " + error);
        Design design;
        design.name = directory->names[i];
        design.kind = unit->kind;
        design.tonnage = unit->tonnage;
        design.turret = unit->maxStructure[kVehTurret] > 0;
        design.modelName.assign(unit->modelName, strnlen(unit->modelName, sizeof unit->modelName));
        if (!fitsEntryName(design.modelName))
            return fail("design \"" + design.name + "\" names the model \"" + design.modelName +
                        "\", which cannot be an object name");
        listWeaponOptions(unit.get());
        for (int32_t row = 0; row < attackOptions.count; ++row)
            design.weapons.push_back({attackOptions.rows[row].item, attackOptions.rows[row].location});
        designs.push_back(design);
    }
    return true;
}

bool loadModel(const ContentBuild& build, const std::string& file, Model& model) {
    std::string error;
    if (!readModelFile(build.sourceDir / "models" / file, model, error)) return fail(error);
    return true;
}

// The firing points of a model: one per weapon type and location code its
// designs carry, in the order the designs list their weapons, so a vehicle's
// first weapon of a type names the muzzle its other weapons of that type use.
bool planFiringPoints(const std::vector<const Design*>& designs, Job& job) {
    std::set<std::pair<int32_t, int32_t>> made;
    for (const Design* design : designs) {
        for (const Weapon& weapon : design->weapons) {
            const int32_t type = weaponClass(weapon.item);
            if (!made.insert({type, weapon.code}).second) continue;
            auto muzzle = job.model.muzzles.find(weapon.code);
            if (muzzle == job.model.muzzles.end()) muzzle = job.model.muzzles.find(kCodeVehicleFront);
            if (muzzle == job.model.muzzles.end()) muzzle = job.model.muzzles.begin();
            if (muzzle == job.model.muzzles.end()) return fail(job.model.source + " has no muzzle");
            if (job.firingPoints.size() >= static_cast<std::size_t>(kMaxFiringPoints))
                return fail("model " + job.name + " would need more than 49 firing points");
            const int32_t index = static_cast<int32_t>(job.firingPoints.size());
            job.firingPoints.push_back({kFirstShotTime + kShotSpacing * (index % kShotsPerRound), type,
                                        storedLocation(weapon.code), muzzle->second[0], muzzle->second[1],
                                        muzzle->second[2]});
        }
    }
    return true;
}

// A unit model's description scaled for the weight by the template of its
// kind, without a turret unless asked.
bool shapeUnitModel(const ContentBuild& build, const UnitTemplate& scale, const std::string& file, int32_t tonnage,
                    bool turret, Model& model) {
    if (!loadModel(build, file, model)) return false;
    const float t =
        std::clamp((static_cast<float>(tonnage) - scale.tons[0]) / (scale.tons[1] - scale.tons[0]), 0.0f, 1.0f);
    scaleModel(model, scale.factor[0] + (scale.factor[1] - scale.factor[0]) * t);
    if (!turret) {
        dropTurret(model);
        model.muzzles.erase(kCodeTurret);
    }
    return true;
}

// A unit model with the four motions and the firing points of the weapons
// of its designs, none with a turret when none of them has one.
bool planUnitModel(const ContentBuild& build, const UnitTemplate& scale, const std::string& file,
                   int32_t tonnage, bool turret, const std::vector<const Design*>& designs, Job& job) {
    if (!shapeUnitModel(build, scale, file, tonnage, turret, job.model)) return false;
    for (int m = 0; m < motionCount; ++m)
        if (!hasMotion(job.model, static_cast<Motion>(m)))
            return fail(file + " lacks one of the motions warten, feld1, feld3, feuern");
    job.kind = objectKindUnit;
    job.designModel = true;
    return planFiringPoints(designs, job);
}

const UnitTemplate* templateOf(const std::vector<UnitTemplate>& templates, int32_t kind) {
    const UnitTemplate* chosen = nullptr;
    for (const UnitTemplate& unit : templates)
        if (std::find(unit.kinds.begin(), unit.kinds.end(), kind) != unit.kinds.end()) chosen = &unit;
    if (!chosen) fail("no model template for unit kind " + std::to_string(kind));
    return chosen;
}

const MechModel* listedMech(const std::vector<MechModel>& mechs, const std::string& name) {
    for (const MechModel& mech : mechs)
        if (lowerCase(mech.name) == lowerCase(name)) return &mech;
    return nullptr;
}

// The template that scales the model a design of that kind names, and the
// description the model is made from: a mech's own where it is listed, else
// the template's.
const UnitTemplate* modelSource(const std::vector<UnitTemplate>& templates, const std::vector<MechModel>& mechs,
                                int32_t kind, const std::string& modelName, std::string& file) {
    const UnitTemplate* scale = templateOf(templates, kind);
    if (!scale) return nullptr;
    const MechModel* own = listedMech(mechs, modelName);
    file = own && own->kind == kind ? own->file : scale->file;
    return scale;
}

// The model of a group of designs: a walking unit's when any of them walks
// (for the limbs the rules remove), scaled by the heaviest design.
bool planDesignModel(const ContentBuild& build, const std::vector<UnitTemplate>& templates,
                     const std::vector<MechModel>& mechs, const std::vector<const Design*>& designs, Job& job) {
    const Design* lead = designs.front();
    int32_t tonnage = 0;
    bool turret = false;
    for (const Design* design : designs) {
        if (design->kind == kUnitMech && lead->kind != kUnitMech) lead = design;
        tonnage = std::max(tonnage, design->tonnage);
        turret = turret || design->turret;
    }
    std::string file;
    const UnitTemplate* scale = modelSource(templates, mechs, lead->kind, lead->modelName, file);
    if (!scale) return false;
    job.name = lead->modelName;
    return planUnitModel(build, *scale, file, tonnage, turret, designs, job);
}

// A listed mech model no design names yet gets a firing point at each of its
// muzzles, so that whatever a new design carries leaves from its location.
bool planSpareMechModel(const ContentBuild& build, const std::vector<UnitTemplate>& templates,
                        const MechModel& mech, Job& job) {
    const UnitTemplate* scale = templateOf(templates, kUnitMech);
    if (!scale) return false;
    Model description;
    if (!loadModel(build, mech.file, description)) return false;
    Design spare;
    for (const auto& [code, muzzle] : description.muzzles) spare.weapons.push_back({kSpareMuzzleItem, code});
    job.name = mech.name;
    return planUnitModel(build, *scale, mech.file, mech.tonnage, false, {&spare}, job);
}

bool planJobs(const ContentBuild& build, std::vector<Job>& jobs) {
    std::vector<ObjectSource> objects;
    UnitModelLists lists;
    std::vector<Design> designs;
    if (!readObjectList(build.sourceDir / "models" / kObjectList, objects) || !readUnitModelLists(build, lists) ||
        !readDesigns(designs))
        return false;
    const std::vector<UnitTemplate>& templates = lists.templates;
    const std::vector<MechModel>& mechs = lists.mechs;
    for (const ObjectSource& object : objects) {
        Job& job = jobs.emplace_back();
        job.name = object.name;
        job.kind = object.kind;
        if (!loadModel(build, object.file, job.model)) return false;
    }
    // Designs that name one model share it, whatever the case of the name.
    std::map<std::string, std::vector<const Design*>> groups;
    for (const Design& design : designs) groups[lowerCase(design.modelName)].push_back(&design);
    for (const auto& [key, group] : groups)
        if (!planDesignModel(build, templates, mechs, group, jobs.emplace_back())) return false;
    for (const MechModel& mech : mechs)
        if (mech.kind == kUnitMech && !groups.count(lowerCase(mech.name)) &&
            !planSpareMechModel(build, templates, mech, jobs.emplace_back()))
            return false;
    std::set<std::pair<int32_t, std::string>> names;
    for (const Job& job : jobs)
        if (!names.insert({job.kind, lowerCase(job.name)}).second)
            return fail("two objects of kind " + std::to_string(job.kind) + " are called " + job.name);
    return true;
}

// A working folder for the pictures on their way through the BMP import.
struct WorkFolder {
    std::filesystem::path path;
    WorkFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "gorv_models_XXXXXX").string();
        if (mkdtemp(pattern.data())) path = pattern;
    }
    ~WorkFolder() {
        std::error_code ignored;
        if (!path.empty()) std::filesystem::remove_all(path, ignored);
    }
};

// Every texture the jobs name, under the kind their loaders ask for: unit
// textures for unit models, with all four colours of a player-colour texture,
// object textures for buildings and scenery.
bool importTextures(const ContentBuild& build, const std::vector<Job>& jobs) {
    std::vector<TextureSource> sources;
    std::string error;
    if (!readTextureList(build.sourceDir / "models" / kTextureList, sources, error)) return fail(error);
    std::set<std::pair<std::string, int32_t>> wanted;  // (texture, loader kind)
    for (const Job& job : jobs) {
        const int32_t kind = job.kind == objectKindUnit ? textureKindUnit : textureKindObject;
        for (const std::string& name : job.model.materials) {
            if (std::none_of(sources.begin(), sources.end(), [&](const TextureSource& s) { return s.name == name; }))
                return fail(job.model.source + " names the texture " + name + ", which textures.txt lacks");
            wanted.insert({name, kind});
        }
    }
    WorkFolder work;
    if (work.path.empty()) return fail("cannot make a working folder");
    for (const TextureSource& source : sources) {
        if (!fitsEntryName(source.name)) return fail("the texture name " + source.name + " cannot be an entry name");
        for (int32_t kind : {textureKindUnit, textureKindObject}) {
            if (!wanted.count({source.name, kind})) continue;
            const bool coloured = kind == textureKindUnit && isPlayerColourName(source.name);
            const std::array<std::string, 4> names = playerColourNames(source.name);
            for (int32_t player = 0; player < (coloured ? 4 : 1); ++player) {
                const std::filesystem::path file = work.path / (names[player] + ".bmp");
                const std::vector<uint8_t> picture = texturePicture(source, coloured ? player : -1);
                std::vector<uint8_t> payload;
                if (!writeFileAtomically(file.string(), picture) || !loadBitmapFile(file.c_str(), false, kind) ||
                    !buildTexturePayload(255, payload) ||
                    !appendArchiveEntry(kTextureArchive, payload, file.c_str(), kind))
                    return fail("cannot import the texture " + names[player]);
            }
        }
    }
    dirTextureDatabase();
    return true;
}

std::string numberText(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", value);
    return text;
}

// The firing points go in through the editor's table, which checks them as
// it checks what a modder types.
bool takeFiringPoints(const Job& job, ObjectPayload& object) {
    firingPointTable = FiringPointTable{};
    for (const SchiessDat& point : job.firingPoints)
        if (!addFiringPoint(std::to_string(point.zeitpunkt), point.waffentyp, point.position, numberText(point.x),
                            numberText(point.y), numberText(point.z)))
            return fail("the firing points of " + job.name + " were refused");
    const FiringPointTable& table = firingPointTable;
    object.firingPoints.assign(table.firingPoints, table.firingPoints + table.firingPointCount);
    firingPointTable = FiringPointTable{};
    return true;
}

// A unit model is written once, with its animations and firing points.
bool importObject(const Job& job) {
    const std::string ase = modelAse(job.model);
    auto tables = std::make_unique<MaterialTables>();
    if (!lookForMaterialsInText(bytesOf(ase), archiveDirectories.textureDirectory, *tables))
        return fail("the material scan of " + job.name + " failed");
    for (std::size_t row = 1; row < tables->grid.size(); ++row)
        if (tables->grid[row][3].empty()) return fail(job.name + ": no texture for " + tables->grid[row][2]);
    const ModelImportOptions options{true, true};
    std::vector<uint8_t> payload;
    if (!buildModelPayload(bytesOf(ase), job.kind, *tables, options, {}, payload))
        return fail("the model import of " + job.name + " failed");
    if (job.designModel) {
        ObjectPayload object;
        std::string error;
        if (!readObjectPayload(payload, object, &error)) return fail(job.name + ": " + error);
        object.level = objectLevelFiring;
        const AnimationMotion motions[motionCount] = {AnimationMotion::warten, AnimationMotion::einFeldVorwaerts,
                                                      AnimationMotion::dreiFelderVorwaerts, AnimationMotion::feuern};
        for (int m = 0; m < motionCount; ++m)
            if (!addUnitAnimations(object, bytesOf(motionAse(job.model, static_cast<Motion>(m))), motions[m], true))
                return fail("the animation import of " + job.name + " failed");
        if (!takeFiringPoints(job, object)) return false;
        payload.clear();
        if (!writeObjectPayload(object, payload, &error)) return fail(job.name + ": " + error);
    }
    if (!appendArchiveEntry(kObjectArchive, payload, (job.name + ".ase").c_str(), job.kind))
        return fail("cannot append " + job.name + " to " + kObjectArchive);
    return true;
}

}  // namespace

namespace models {

bool readUnitModelLists(const ContentBuild& build, UnitModelLists& lists) {
    return readUnitTemplates(build.sourceDir / "models" / kUnitTemplates, lists.templates) &&
           readMechModels(build.sourceDir / "models" / kMechModels, lists.mechs);
}

bool describeUnitModel(const ContentBuild& build, const UnitModelLists& lists, const std::string& modelName,
                       int32_t kind, int32_t tonnage, bool turret, Model& model) {
    std::string file;
    const UnitTemplate* scale = modelSource(lists.templates, lists.mechs, kind, modelName, file);
    return scale && shapeUnitModel(build, *scale, file, tonnage, turret, model);
}

}  // namespace models

bool buildModels(const ContentBuild& build) {
    composeBaseDirectory();
    std::vector<Job> jobs;
    if (!planJobs(build, jobs) || !importTextures(build, jobs)) return false;
    for (const Job& job : jobs)
        if (!importObject(job)) return false;
    return true;
}
