// Writes the starting inputs of every fuzz target, made by the project's own
// writers, into <root>/<reader>/.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <cstdlib>
#include <cstring>

#include "datafiles/datafiles.h"
#include "datafiles/datafiles_state.h"
#include "launcher/launcher.h"
#include "net/net.h"
#include "platform/files.h"
#include "rules/buildings.h"
#include "rules/intrusive_list.h"
#include "rules/minefields.h"
#include "rules/rules.h"
#include "rules/rules_calls.h"
#include "rules/unit_record.h"
#include "tests/datafiles/packed_payload.h"
#include "tests/vedozerev/ase_writer.h"
#include "tests/vedozerev/bmp_writer.h"

namespace {

// Creates the folder on every call, then returns writeFileAtomically's result so that main can
// fold it into ok.
bool put(const std::filesystem::path& folder, const char* name, const std::vector<uint8_t>& bytes) {
    std::filesystem::create_directories(folder);
    return writeFileAtomically((folder / name).string(), bytes);
}

// The 4 x 2 picture has 8 pixels with one byte per channel. Blue runs 0..7, green runs 0, 3 .. 21,
// red runs 255..248, and alpha is 128 throughout, so no two channels are equal.
TexturePayload smallTexture() {
    TexturePayload texture;
    texture.width = 4;
    texture.height = 2;
    for (uint8_t i = 0; i < 8; ++i) {
        texture.blue.push_back(i);
        texture.green.push_back(static_cast<uint8_t>(i * 3));
        texture.red.push_back(static_cast<uint8_t>(255 - i));
        texture.alpha.push_back(128);
    }
    return texture;
}

// The one face spans vertices 0, 1 and 2 and uses the same indices into the texture vertices. The
// parent name places the part in the model's part tree.
ObjectPartRecord trianglePart(const char* name, const char* parent, int32_t material) {
    ObjectPartRecord part;
    part.name = name;
    part.parentName = parent;
    part.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    part.textureVertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    part.faces = {ObjectFace{{0, 1, 2}, material, {0, 1, 2}, {1, -1, -1, -1}}};
    return part;
}

// A unit model with a player-colour run, an animated part, an appendix
// animation and a firing point; and a plain scenery object.
ObjectPayload unitModel() {
    ObjectPayload model;
    model.level = objectLevelFiring;
    model.textures = {{1, "rot"}, {2, "blau"}, {3, "gruen"}, {4, "gelb"}, {0, "metall"}};
    model.parts.push_back(trianglePart("rumpf", "welt", 4));
    ObjectPartRecord torso = trianglePart("torso", "rumpf", 0);
    // The torso carries its own animation of kKeyframesPerAnimation equal keyframes.
    torso.animationLength = 66;
    torso.animation.assign(kKeyframesPerAnimation, Keyframe{1, 2, 3, 4, 5, 6});
    model.parts.push_back(torso);
    PartAnimation walk;
    // The walk animation finds its part by name, so this must match the torso part above.
    walk.partName = "torso";
    walk.slot = 1;
    walk.frames.assign(kKeyframesPerAnimation, Keyframe{});
    model.animations.push_back(walk);
    model.firingPoints = {SchiessDat{100, 3, 1, 1, 2, 3}};
    return model;
}

// Structure 3 + l and armour 5 + a give every location a different value. Three slots in the right
// and left torso hold item and value pairs.
UnitRecord seedDesign(const char* name, int32_t kind, int32_t tonnage, int32_t techBase) {
    UnitRecord unit{};
    std::snprintf(unit.typeName, sizeof unit.typeName, "%s", name);
    unit.kind = kind;
    unit.tonnage = tonnage;
    unit.techBase = techBase;
    for (int l = 0; l < kLocationCount; ++l) unit.structure[l] = 3 + l;
    for (int a = 0; a < kArmourLocationCount; ++a) unit.armour[a] = 5 + a;
    unit.slots[kLocRightTorso][0] = {35, 0};
    unit.slots[kLocRightTorso][1] = {181, 3};
    unit.slots[kLocLeftTorso][0] = {170, 4};
    return unit;
}

// A single triangle part under "welt" with one texture.
ObjectPayload sceneryObject() {
    ObjectPayload object;
    object.textures = {{0, "holz"}};
    object.parts.push_back(trianglePart("baum", "welt", 0));
    return object;
}

// terrainTextureName maps value v to kTerrainNames[(v / 2) & 1], so 0 and 1 give "gras", 2 and 3
// give "fels", and 4 gives "gras" again.
const char* const kTerrainNames[] = {"gras", "fels"};

// The caller owns the returned record and hands it on by pushing it onto a list. Each unit gets
// the pilot name "Pilot <id>", no targets, no start zone and a maximum armour of 9 everywhere.
UnitRecord* gameUnit(const char* name, int32_t kind, int32_t id, int32_t owner, int32_t x, int32_t y) {
    UnitRecord* unit = allocUnitRecord();
    std::snprintf(unit->typeName, sizeof unit->typeName, "%s", name);
    std::snprintf(unit->pilotName, sizeof unit->pilotName, "Pilot %d", id);
    std::snprintf(unit->modelName, sizeof unit->modelName, "modell");
    unit->kind = kind;
    unit->unitId = id;
    unit->owner = owner;
    unit->x = x;
    unit->y = y;
    unit->level = 6;
    unit->target[0] = unit->target[1] = kTargetNone;
    unit->startZone = kNoStartZone;
    for (int a = 0; a < kArmourLocationCount; ++a) unit->maxArmour[a] = 9;
    return unit;
}

// A small running game with something in every section of a saved game.
void buildSeedGame() {
    // The save writer names terrain through these two hooks.
    renderCalls.terrainTextureCount = [] { return 2; };
    renderCalls.terrainTextureName = [](int32_t value) { return kTerrainNames[(value / 2) & 1]; };
    mapState.mapWidth = 6;
    mapState.mapHeight = 5;
    for (int32_t x = 0; x < 6; ++x)
        for (int32_t y = 0; y < 5; ++y) mapState.hexGrid[x][y] = HexCell{6 + x % 2, y % 3, 6, 2 * (x / 3), 0, 0};
    mapState.hexGrid[2][2].fireDuration = 2;
    mapState.windDirection = 1;
    weatherState.kind = weatherSnow;
    std::strcpy(gameSetupNames.mapTitle, "Saat");
    std::strcpy(gameFileState.briefing[0][0], "Ein kleines Spiel");
    std::strcpy(gameSetupNames.playerNames[0], "Anna");
    seatState.enemyMatrix[0][1] = seatState.enemyMatrix[1][0] = 1;
    goalState.goalTable[0][0] = GoalRecord{4, {1, 1, 4, 3, 1, 2}, {}, kGoalLinkOr};
    goalState.goalTable[0][1] = GoalRecord{6, {1, 3}, {}, 0};
    goalState.goalCount[0] = 2;
    // Every seat starts with the same setup and no start zones. Seat 1's single zone is taken from
    // malloc because the fuzz targets release startZones with std::free.
    for (PlayerSetup& setup : gameFileState.playerSetup) setup = PlayerSetup{0, nullptr, 12, 400, kUnlimited};
    gameFileState.playerSetup[1].startZones = static_cast<StartZone*>(std::malloc(sizeof(StartZone)));
    gameFileState.playerSetup[1].startZones[0] = {3, 0, 5, 4};
    gameFileState.playerSetup[1].startZoneCount = 1;

    // This unit carries armour damage, a destroyed slot, heat, a prone mark and a pending piloting
    // check.
    UnitRecord* hurt = gameUnit("Wolf", kUnitMech, 1, 0, 1, 1);
    hurt->armour[2] = 3;
    hurt->slots[kLocRightArm][0] = {7, kSlotDestroyed};
    hurt->heat = 4;
    hurt->statusMarks[kMarkProne] = 1;
    addPilotingCheck(hurt, 2, 301);
    // pushFront adds at the head, so list 1 ends up as Minenfeld, the hurt Wolf, then Mammut.
    pushFront(unitState.unitLists[1], gameUnit("Mammut", kUnitTracked, 2, 1, 4, 3));
    pushFront(unitState.unitLists[1], hurt);
    pushFront(unitState.unitLists[1], gameUnit("Minenfeld", kUnitMineMarker, 3, 1, 5, 0));
    CloneTheUnits();
    UnitRecord* waiting = gameUnit("Mammut", kUnitTracked, 4, 1, 5, 4);
    // calloc zero-fills the parts of the arrival condition that are not set below; setUnitArrivals
    // attaches it to the waiting unit.
    auto* order = static_cast<ArrivalCondition*>(std::calloc(1, sizeof(ArrivalCondition)));
    order->goal.kind = 3;
    order->goal.parameters[0] = 2;
    order->goal.parameters[1] = 1;
    setUnitArrivals(*waiting, order);
    pushFront(unitState.waitingUnits, waiting);
    pushFront(unitState.removedUnits, gameUnit("Wolf", kUnitMech, 9, 1, 0, 0));

    // These objects are allocated with new and pushed onto the state lists, which then hold them.
    auto* building = new BuildingRecord{};
    *building = BuildingRecord{3, 2, 6, "Bunker", {}, 90.0f, 1, 0, 0, 2, 40, 40, 0, 0, {1, 1, 0, 1}, "bunker",
                               nullptr, nullptr};
    pushFront(buildingState.buildings, building);
    auto* tree = new SceneryObject{};
    tree->x = 1.5f;
    tree->y = 2.5f;
    tree->flags = kScenerySharedModel | kSceneryTree;
    std::strcpy(tree->modelName, "baum");
    pushFront(sceneryState.sceneryObjects, tree);
    auto* minefield = new MinefieldRecord{};
    minefield->column = 4;
    minefield->row = 1;
    minefield->owner = 1;
    minefield->density = 10;
    minefield->known[1] = 1;
    std::strcpy(minefield->modelName, "minen");
    pushFront(minefieldState.minefields, minefield);
    ambientSoundState.count = 1;
    ambientSoundState.sounds[0] = AmbientSound{1, 1, 1000, 3000, -1, "wind", 0};
    phaseState.GameMode = kModeDeployment;
    hurt->startZone = 0;
    phaseState.playerCount = 2;
    phaseState.playerOrder[1] = 1;
    seeds.Zuffi = 77;
    gameFileState.pendingRecipient = 0;
    gameFileState.turnFilePlayer = 1;
}

// A map as a content build would write one: only some unit tags, no
// saved-game section, a texture named twice.
bool writeSeedMap(int32_t handle) {
    // Each write is chained with &&, so ok stays false after the first failure. The title line is
    // followed by three text blocks, each closed by writeEndLine, and the first block holds one
    // line; the game-file target skips exactly this before loadMap.
    const StartZone zone{0, 0, 2, 2};
    bool ok = writePackedLine(handle, "Karte") && writePackedLine(handle, "nur eine Demo") && writeEndLine(handle) &&
              writeEndLine(handle) && writeEndLine(handle);
    ok = ok && writePackedU8(handle, 3) && writePackedU32(handle, 0x0102);
    // Player 0 writes the two goals that buildSeedGame put in goalTable[0], so buildSeedGame must
    // run first. The other three players write empty goal lists.
    for (int p = 0; p < 4; ++p) ok = ok && writeGoalList(handle, &goalState.goalTable[0][0], p == 0 ? 2 : 0);
    ok = ok && writePackedU16(handle, 3) && writePackedU16(handle, 2);
    ok = ok && writePackedLine(handle, "gras") && writePackedLine(handle, "GRAS") && writeEndLine(handle) &&
         writeEndLine(handle);
    for (int i = 0; i < 6; ++i) ok = ok && writePackedU8(handle, 6);
    for (int i = 0; i < 6; ++i) ok = ok && writePackedU16(handle, 1);
    for (int i = 0; i < 6; ++i) ok = ok && writePackedU16(handle, static_cast<uint16_t>(i & 1));
    for (int i = 0; i < 4; ++i) ok = ok && writePackedU32(handle, 301);
    for (int i = 0; i < 4; ++i) ok = ok && writePackedU16(handle, 10);
    for (int i = 0; i < 4; ++i) ok = ok && writePackedU32(handle, kUnlimited + 1);
    // Only player 0 has a start zone; the other three write empty zone lists.
    ok = ok && writeStartZoneList(handle, &zone, 1);
    for (int p = 1; p < 4; ++p) ok = ok && writeStartZoneList(handle, nullptr, 0);
    // One design name, then one unit written as tags, closed by kGameFileEndByte.
    ok = ok && writePackedU16(handle, 1) && writePackedLine(handle, "Wolf") && writePackedU16(handle, 1);
    ok = ok && writePackedU8(handle, unitTagPosition) && writePackedU16(handle, 1) && writePackedU16(handle, 1) &&
         writePackedU8(handle, 255) && writePackedU8(handle, unitTagStartZone) && writePackedU8(handle, 255) &&
         writePackedU8(handle, kGameFileEndByte);
    ok = ok && writePackedU16(handle, 0) && writePackedU32(handle, 0) && writePackedU8(handle, weatherRain);
    // The event bytes after the first five start at zero. The sample name must fit between
    // kSequenceSampleNameOffset and kSequenceEventSize.
    uint8_t sequence[kSequenceEventSize] = {0, 0, 0, 0, 18};
    std::strcpy(reinterpret_cast<char*>(sequence + kSequenceSampleNameOffset), "applaus");
    ok = ok && writePackedU8(handle, stateTagSequence) && writePackedU16(handle, 1) &&
         writePackedBlock(handle, sequence, sizeof sequence);
    ok = ok && writePackedU8(handle, stateTagIgnored) && writePackedU32(handle, 0) && writePackedU8(handle, 99);
    return ok;
}

}  // namespace

// Every writer's result is ANDed into ok, and a failure does not stop the rest, so a single run
// writes every seed it can and exits with 1 if any writer failed.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_seeds FOLDER\n");
        return 1;
    }
    const std::filesystem::path root = argv[1];
    bool ok = true;

    std::vector<uint8_t> texture;
    ok &= writeTexturePayload(smallTexture(), texture);
    ok &= put(root / "texture_payload", "small", texture);

    std::vector<uint8_t> unit, scenery;
    ok &= writeObjectPayload(unitModel(), unit);
    ok &= writeObjectPayload(sceneryObject(), scenery);
    ok &= put(root / "object_payload", "unit", unit);
    ok &= put(root / "object_payload", "scenery", scenery);

    // The archive target's first byte picks the directory: even for textures
    // and objects, odd for sounds.
    std::vector<uint8_t> archive = {0};
    ok &= writeArchiveEntry(textureKindOther, "knopf", texture, archive);
    ok &= writeArchiveEntry(objectKindUnit, "Mech", unit, archive);
    ok &= writeArchiveEntry(objectKindScenery, "baum", scenery, archive);
    ok &= put(root / "archive", "textures_objects", archive);
    std::vector<uint8_t> sounds = {1};
    const std::vector<uint8_t> wave = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'};
    ok &= writeArchiveEntry(kNoArchiveType, "boom", wave, sounds);
    ok &= writeArchiveEntry(kNoArchiveType, "Applaus", std::vector<uint8_t>(300, 9), sounds);
    ok &= put(root / "archive", "sounds", sounds);

    // The text mixes LF and CRLF line ends, comment-only lines, a byte above 127 and backslash
    // escapes.
    const std::string text =
        "Titel\n:5000\n  \"Laser\"  ; Kommentar\n; nur Kommentar\n\"Gau\xdf\"\n:\n:5001\n\"Rot\"\n\"Blau\"\n:\n"
        ":5002\n\"OK\"\n:\n:5003\r\n\"Zeile\\nzwei\\f\"\r\n\"back\\x\"\r\n";
    ok &= put(root / "text_table", "texts", std::vector<uint8_t>(text.begin(), text.end()));

    // Pictures by each loading rule: a 4 x 2 colour picture, its alpha map,
    // a unit picture, a font grid and a terrain tile.
    const auto pattern = [](int32_t bytes) {
        std::vector<uint8_t> pixels(static_cast<std::size_t>(bytes));
        for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(i * 7);
        return pixels;
    };
    ok &= put(root / "bmp", "colour", makeBmp(4, 2, 24, pattern(4 * 2 * 3)));
    // The size is 4 x 2, like the picture the BMP target prepares before loading its input as an
    // alpha map.
    ok &= put(root / "bmp", "alpha", makeBmp(4, 2, 8, pattern(4 * 2)));
    ok &= put(root / "bmp", "unit_picture", makeBmp(112, 152, 8, pattern(112 * 152)));
    ok &= put(root / "bmp", "font", makeBmp(33, 5, 24, pattern(33 * 5 * 3)));
    ok &= put(root / "bmp", "tile", makeBmp(64, 64, 24, pattern(64 * 64 * 3)));

    // A model with a plain and a multi-material, a child part and an
    // animated root.
    using namespace ase_test;
    const std::vector<AseMaterial> materials = {
        {0, "Standard", {"maps\\mechblau.bmp"}},
        {1, "Multi-/Unterobjekt", {"maps\\metall.bmp", "maps\\glas.bmp"}},
    };
    AseObject hull = triangle("rumpf");
    hull.animation = AseAnimation{{{160, 0.5f, 0, 0}, {320, 1, 0, 0}}, {{160, 0, 0, 1, 0.1f}}};
    AseObject torso = triangle("torso", "rumpf", 1);
    torso.materialRef = 1;
    const std::string model = aseFile(materials, {hull, torso});
    ok &= put(root / "ase", "model", std::vector<uint8_t>(model.begin(), model.end()));

    std::vector<uint8_t> units;
    ok &= writeUnitDatabaseEntry(seedDesign("Wolf", kUnitMech, 80, 0), units);
    ok &= writeUnitDatabaseEntry(seedDesign("Mammut", kUnitTracked, 60, 1), units);
    ok &= writeUnitDatabaseEntry(seedDesign("Minenfeld", kUnitMineMarker, 0, 2), units);
    ok &= put(root / "units_dat", "designs", units);

    // This seed is a packed file with the saved-game parameters: a line, three integers and the
    // texture payload as one block.
    const int32_t handle = createPackedBuffer(4096, kSavedGameParams.fixedLeadIn, kSavedGameParams.randomLeadIn,
                                              kSavedGameParams.marker, kSavedGameParams.skipCount);
    ok &= handle >= 0;
    if (handle >= 0) {
        ok &= writePackedLine(handle, "Eine Karte");
        ok &= writePackedU32(handle, 64);
        ok &= writePackedU16(handle, 7);
        ok &= writePackedU8(handle, 1);
        ok &= writePackedBlock(handle, texture.data(), texture.size());
        std::filesystem::create_directories(root / "packed_file");
        ok &= savePackedBuffer((root / "packed_file" / "saved").string().c_str(), handle,
                               kSavedGameParams.keyIndex);
    }
    // The game-file target's first byte picks the name: odd for a saved game.
    buildSeedGame();
    const std::string savedGame = (root / "saved.sav").string();
    ok &= saveGame(savedGame.c_str());
    std::vector<uint8_t> saved = {1};
    const std::vector<uint8_t> savedPayload = payloadOf(savedGame);
    ok &= !savedPayload.empty();
    saved.insert(saved.end(), savedPayload.begin(), savedPayload.end());
    ok &= put(root / "game_file", "saved", saved);
    // The launcher reads the same payloads' headers, and every tag the save
    // writer wrote (the seed game has pending piloting rolls and a building
    // player byte): a seed it refuses would only fuzz the refusal.
    ok &= put(root / "header_reader", "saved", saved);
    std::string why;
    // The seed is checked against the header reader here, and the refusal's reason is printed.
    if (!loadMapData(savedGame.c_str(), &why)) {
        std::fprintf(stderr, "fuzz_seeds: the header reader refuses the saved game: %s\n", why.c_str());
        ok = false;
    }
    std::filesystem::remove(savedGame);
    // These are the same buffer parameters the game-file and header-reader targets use. Copying
    // from start to the current position keeps only the payload.
    const int32_t mapHandle = createPackedBuffer(65536, 0, 1, 35, 0);
    ok &= mapHandle >= 0;
    if (mapHandle >= 0) {
        const uint32_t start = packBufferPos(mapHandle);
        ok &= writeSeedMap(mapHandle);
        const PackedBuffer& buffer = packedBufferTable.buffers[mapHandle];
        std::vector<uint8_t> map = {0};
        map.insert(map.end(), buffer.data + start, buffer.data + buffer.position);
        ok &= put(root / "game_file", "map", map);
        ok &= put(root / "header_reader", "map", map);
        // The composer's first byte: three units chosen, the map's goals.
        map[0] = 3;
        ok &= put(root / "composer", "map", map);
        releasePackedBuffer(mapHandle);
    }
    // Frees the game state built above before the unit-list seed uses the same globals.
    releaseGameFileState();

    // A unit list of two survivors, as the salvage dialog exports them.
    {
        UnitRecord* first = allocUnitRecord();
        UnitRecord* second = allocUnitRecord();
        ok &= first != nullptr && second != nullptr;
        if (first && second) {
            std::snprintf(first->typeName, sizeof first->typeName, "Wolf WF-2");
            std::snprintf(second->typeName, sizeof second->typeName, "Keiler KL-3");
            second->kind = kUnitTracked;
            second->tonnage = 50;
            // Owner 0 together with winnerFlags[0] makes both records pass survives.
            first->owner = second->owner = 0;
            goalState.winnerFlags[0] = 1;
            setListNext(*first, second);
            unitState.unitLists[0] = first;
            const std::string list = (root / "survivors.unl").string();
            ok &= exportSurvivors(list.c_str());
            std::vector<uint8_t> bytes;
            ok &= readFileBytes(list, bytes);
            ok &= put(root / "unit_list", "survivors", bytes);
            std::filesystem::remove(list);
            // The list head is cleared before the records are freed, so that no global points at
            // them.
            unitState.unitLists[0] = nullptr;
            freeUnitRecord(first);
            freeUnitRecord(second);
        }
    }

    // A mail server's dialogue, read in pieces of two bytes.
    const std::string dialogue = "\x01" "220 mail ESMTP\r\n250-mail\r\n250 HELP\r\n354 go on\r\n550 no\r\n";
    ok &= put(root / "smtp_reply", "dialogue", std::vector<uint8_t>(dialogue.begin(), dialogue.end()));

    // A peer's frames in a network game: the joiner's chat, move end and
    // report to the host; the host's go-ahead to a joiner.
    {
        auto frame = [](std::vector<uint8_t> payload) { return encodeFrame(payload); };
        // Appends value in big-endian order through putBE32.
        auto be = [](std::vector<uint8_t>& to, int32_t value) {
            uint8_t bytes[4];
            putBE32(bytes, value);
            to.insert(to.end(), bytes, bytes + 4);
        };
        std::vector<uint8_t> toHost{0x10};
        for (const std::vector<uint8_t>& payload :
             {std::vector<uint8_t>{41, 'h', 'i', 0}, std::vector<uint8_t>{37, 1, 0, 0, 0, 9, 0, 0, 0, 201},
              std::vector<uint8_t>{40, 1, 0, 0, 0, 9}, std::vector<uint8_t>{34, 2, 1, 0, 0, 0, 1}}) {
            const std::vector<uint8_t> bytes = frame(payload);
            toHost.insert(toHost.end(), bytes.begin(), bytes.end());
        }
        ok &= put(root / "net_message", "to_host", toHost);
        std::vector<uint8_t> goAhead{35};
        for (int32_t value : {1, 1, 11, 77, 3, 0, 101, 5, 201, 6, 999999, 0, 1, -1, -1, 8, 9}) be(goAhead, value);
        std::vector<uint8_t> toJoiner{0x07};
        const std::vector<uint8_t> bytes = frame(goAhead);
        toJoiner.insert(toJoiner.end(), bytes.begin(), bytes.end());
        ok &= put(root / "net_message", "to_joiner", toJoiner);
    }

    // Lobby payloads: a chat line, claimed names, a unit list and a seat's
    // chosen ids.
    {
        ok &= put(root / "lobby_message", "chat", textMessage(kLobbyChat, "host: hallo"));
        std::vector<uint8_t> names{kLobbyClaimedNames, 2};
        appendText(names, "Anna");
        appendText(names, "Bert");
        ok &= put(root / "lobby_message", "names", names);
        // The payload is the tag, two bytes (1 and 2), then for each entry a 32-bit value and the
        // entry text. strlen + 1 writes the text's zero terminator as well.
        ByteWriter list;
        list.u8(kLobbyUnitList);
        list.u8(1);
        list.u8(2);
        for (const char* entry : {"Wolf WF-2 (Anna; 4/5)", "*Keiler KL-3 (Bert; 3/4)"}) {
            list.be32(0x1234567);
            list.write(entry, std::strlen(entry) + 1);
        }
        ok &= put(root / "lobby_message", "unit_list", list.bytes());
        ByteWriter ids;
        ids.u8(kLobbyChosenIds);
        ids.u8(1);
        // The first two ids are -1 and the remaining kMaxChosenUnits - 2 are 0.
        for (int32_t i = 0; i < kMaxChosenUnits; ++i) ids.be32(i < 2 ? -1 : 0);
        ok &= put(root / "lobby_message", "chosen_ids", ids.bytes());
    }

    // Settings.Dat as the launcher writes it.
    SettingsFile settings;
    // Several fields differ from the defaults, so that the writer has something to write.
    settings.optionFlags[0] = settings.optionFlags[9] = 1;
    settings.smtpServer = "mail.example";
    settings.musicFolder = "musik\\";
    settings.resolutionItem = 2;
    settings.currentMapFile = "maps\\duell.map";
    ok &= put(root / "settings", "settings", writeSettingsFile(settings));

    // Reports once, with no detail; the exit status tells the caller whether every seed was
    // written.
    if (!ok) std::fprintf(stderr, "fuzz_seeds: a writer failed\n");
    return ok ? 0 : 1;
}
