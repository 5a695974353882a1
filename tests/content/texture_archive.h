#pragma once
// Reading the built game folder's texture archive back through the game's
// own archive and payload readers.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "datafiles/datafiles.h"
#include "datafiles/datafiles_state.h"
#include "platform/files.h"

inline std::string gameFile(const std::string& gameName) {
    std::string path = gameName;
    for (char& c : path)
        if (c == '\\') c = '/';
    return resolvePathNoCase(std::string(GORV_GAME_DIR) + "/" + path);
}

class TextureArchive {
public:
    TextureArchive() : path(gameFile("DATA\\Textures.dat")), directory(std::make_unique<ArchiveDirectory>()) {
        scanned = scanArchiveFile(path.c_str(), *directory, &error);
    }

    // The payload of the entry of this kind and name; false when there is
    // none or it does not unpack into a valid payload.
    bool load(int32_t kind, const std::string& name, TexturePayload& texture, std::string* why = nullptr) const {
        const int32_t index = findArchiveEntry(*directory, kind, name.c_str());
        if (index < 0) {
            if (why) *why = "no entry";
            return false;
        }
        std::vector<uint8_t> bytes;
        std::string problem;
        const bool ok = unpackArchiveEntry(path.c_str(), directory->records[index], bytes, &problem) &&
                        readTexturePayload(bytes, texture, &problem) &&
                        bytes.size() == 8 + 4 * std::size_t(texture.width) * texture.height;
        if (why) *why = problem;
        return ok;
    }

    // The picture as the game's loader hands it out: RGB, bottom row first.
    static std::vector<uint8_t> bottomUpRgb(const TexturePayload& texture) {
        std::vector<uint8_t> rgb;
        for (uint32_t row = texture.height; row-- > 0;)
            for (uint32_t x = 0; x < texture.width; ++x) {
                const std::size_t pixel = std::size_t(row) * texture.width + x;
                rgb.insert(rgb.end(), {texture.red[pixel], texture.green[pixel], texture.blue[pixel]});
            }
        return rgb;
    }

    std::string path;
    std::unique_ptr<ArchiveDirectory> directory;
    bool scanned = false;
    std::string error;
};
