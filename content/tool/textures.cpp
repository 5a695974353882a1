// DATA\Textures.dat: every picture the game loads by name except the model
// textures, written through the resource editor's import.

#include "content/tool/content_build.h"
#include "content/tool/texture_content.h"
#include "vedozerev/vedozerev.h"

bool buildTextures(const ContentBuild& build) {
    std::filesystem::path scratch;
    if (!makeScratchFolder(build, "textures", scratch)) return false;
    composeBaseDirectory();
    const EditorConfirmationsMuted muted;
    return buildFonts(build, scratch) && buildInterfacePictures(scratch) && buildTerrainTextures(build, scratch) &&
           buildUnitPictures(build, scratch);
}
