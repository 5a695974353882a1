#pragma once
// The pieces of the textures and sounds stages. Every picture is drawn in
// memory, written as the BMP files the resource editor reads, and stored in
// DATA\Textures.dat by the editor's own import, so the archive is exactly
// what a user of the editor would make from these pictures.

#include <QImage>

#include <cstdint>
#include <filesystem>
#include <string>

#include "content/tool/content_build.h"
#include "platform/messagebox.h"

// An empty folder of the build tree for the files on their way into an
// archive; false after reporting when it cannot be made.
bool makeScratchFolder(const ContentBuild& build, const char* topic, std::filesystem::path& folder);

// While it lives the editor's confirmation after every import is dropped;
// every other message box goes on to the build's error output as before.
class EditorConfirmationsMuted {
public:
    EditorConfirmationsMuted();
    ~EditorConfirmationsMuted();
    EditorConfirmationsMuted(const EditorConfirmationsMuted&) = delete;
    EditorConfirmationsMuted& operator=(const EditorConfirmationsMuted&) = delete;

private:
    MessageBoxHandler previous;
};

// Stores the picture under name and kind (0 to 6) through the editor: kind 5
// as an 8-bit grey picture (the red channel), kind 6 imported as the editor
// imports fonts and then retyped to 6; a picture whose alpha is not opaque
// everywhere goes in with its alpha map. False after reporting.
bool importPicture(const std::filesystem::path& scratch, const QImage& picture, const std::string& name,
                   int32_t kind);

// The five bitmap fonts (kind 6), the body font from content/fonts/.
bool buildFonts(const ContentBuild& build, const std::filesystem::path& scratch);
// Interface and effect pictures (kind 4), the grey hex textures (kind 0),
// the weapon class pictures (kind 3) and the water surface (kind 2).
bool buildInterfacePictures(const std::filesystem::path& scratch);
// The terrain textures listed in content/textures/terrain.txt (kind 2).
bool buildTerrainTextures(const ContentBuild& build, const std::filesystem::path& scratch);
// A grey picture for every picture name of DATA\UNITS.DAT, drawn from the
// model of its design, and "no pic" (kind 5).
bool buildUnitPictures(const ContentBuild& build, const std::filesystem::path& scratch);

// Fonts of Debian's fonts-dejavu-core, loaded from their files so that the
// pictures never depend on the fonts a machine happens to have configured.
// Returns the family name, empty after reporting when the file is missing.
QString loadDejaVuFont(const char* fileName);

// Smooth value noise 0 to 1 over a lattice of `period` cells across a
// picture of `size` pixels, repeating at the picture's edges, so that a
// texture drawn with it tiles. Plain hashing: the same arguments always give
// the same picture.
float tiledNoise(int x, int y, int size, int period, uint32_t seed);
// Noise of several octaves, 0 to 1.
float tiledFractalNoise(int x, int y, int size, int period, uint32_t seed);
// A hash of the arguments, 0 to 1.
float hashUnit(uint32_t a, uint32_t b, uint32_t seed);
