// Loads a BMP file by every loading rule of the editor: whatever it takes
// must leave a working picture of the size it read and make a texture
// payload that the game's reader accepts; and as a terrain tile, whose
// header must end where its pixels begin.

#include "datafiles/datafiles.h"
#include "platform/messagebox.h"
#include "vedozerev/vedozerev.h"
#include "vedozerev/vedozerev_state.h"

namespace {

void expectWholePicture() {
    const EditorTexture& working = editorTexture;
    const std::size_t pixels = std::size_t(working.textureWidth) * std::size_t(working.textureHeight);
    if (working.textureColour.size() != pixels * 3) __builtin_trap();
    std::vector<uint8_t> payload;
    TexturePayload texture;
    if (!buildTexturePayload(255, payload) || !readTexturePayload(payload, texture)) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool silent = [] {
        setMessageBoxHandler([](const std::string&, const std::string&) {});
        return true;
    }();
    (void)silent;
    const std::span<const uint8_t> bytes(data, size);
    for (int32_t type : {textureTypeGround, textureTypeUnitPicture, textureTypeFont}) {
        editorTexture = EditorTexture{};
        if (loadBitmapBytes(bytes, "fuzz.bmp", false, type)) expectWholePicture();
    }
    if (loadTileBitmapBytes(bytes, "fuzz.bmp", true) &&
        (editorTiles.tileHeader.size() < 54 || editorTiles.tileHeader.size() + kTileBytes > size))
        __builtin_trap();
    // As the alpha map of a 4 x 2 picture.
    editorTexture = EditorTexture{};
    editorTexture.textureWidth = 4;
    editorTexture.textureHeight = 2;
    editorTexture.textureColour.assign(4 * 2 * 3, 100);
    if (loadBitmapBytes(bytes, "fuzz.bmp", true, textureTypeGround)) {
        std::vector<uint8_t> payload;
        if (!buildTexturePayloadWithAlphaMap(payload)) __builtin_trap();
    }
    return 0;
}
