#pragma once
// The content build: each stage writes one kind of the game's files into the
// game folder, which is the working directory while the stages run, so the
// archive and unit database writers find "DATA\..." where the game will.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

struct ContentBuild {
    std::filesystem::path sourceDir;  // content/ of the source tree
    std::filesystem::path gameDir;    // the game folder being laid out
};

// Says what went wrong on the build's error output; the stage then fails.
void contentError(const std::string& text);
// The low 16 or 32 bits of value, little-endian, as the file formats store them.
void putU16(std::vector<uint8_t>& out, uint32_t value);
void putU32(std::vector<uint8_t>& out, uint32_t value);
// UTF-8 to Latin-1; false for malformed input or a character beyond U+00FF.
bool toLatin1(const std::string& utf8, std::string& latin1);
// ASCII letters in lower case, as names compare without regard to case.
std::string lowerCase(std::string text);

// DATA\UNITS.DAT: every design, mechs from their unit text files.
bool buildUnits(const ContentBuild& build);
// DATA\Textures.dat: fonts, interface pictures, terrain, weapon pictures and a
// picture for every design of DATA\UNITS.DAT.
bool buildTextures(const ContentBuild& build);
// DATA\Objects.dat with its model textures: a model for every design of
// DATA\UNITS.DAT, buildings, scenery, clubs, symbols and the mine model.
bool buildModels(const ContentBuild& build);
// DATA\Sounds.dat: every sample the game loads by name.
bool buildSounds(const ContentBuild& build);
// DATA\Texte_g.txt, DATA\Texte_e.txt, DATA\Texte.txt and the help page.
bool buildTexts(const ContentBuild& build);
// maps\*.map.
bool buildMaps(const ContentBuild& build);
