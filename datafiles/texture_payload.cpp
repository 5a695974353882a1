// The contents of a texture entry: width, height and four planes of one byte
// per pixel (blue, green, red, alpha), each stored top row first.

#include "datafiles/datafiles.h"
#include "datafiles/read_error.h"
#include "platform/bytes.h"

#include <cinttypes>
#include <limits>

namespace {

// Two 32-bit values: the width, then the height.
constexpr std::size_t kTextureHeaderSize = 8;
constexpr int kPlaneCount = 4;

}  // namespace

bool readTexturePayload(std::span<const uint8_t> bytes, TexturePayload& texture, std::string* error) {
    ByteReader reader(bytes);
    const uint32_t width = reader.u32();
    const uint32_t height = reader.u32();
    if (!reader.ok()) return readError(error, "texture of %zu bytes is cut short in its size", bytes.size());
    if (width == 0 || height == 0)
        return readError(error, "texture of %" PRIu32 " x %" PRIu32 " pixels has no pixels", width, height);
    // Both sides are below 2^32, so the pixel count fits 64 bits; the planes
    // are compared by division so that four times it cannot overflow.
    const uint64_t pixels = uint64_t{width} * height;
    // All bytes after the header must be exactly the four planes. For example, 2 x 3 pixels need
    // 24 plane bytes, which makes 32 bytes in all.
    const std::size_t planeBytes = reader.remaining();
    if (pixels > planeBytes / kPlaneCount || pixels * kPlaneCount != planeBytes)
        return readError(error, "texture of %" PRIu32 " x %" PRIu32 " pixels does not match its %zu bytes", width,
                         height, bytes.size());

    // The texture is built aside and moved in only on success, so a rejected entry leaves the
    // caller's texture as it was.
    TexturePayload result;
    result.width = width;
    result.height = height;
    // The planes are read in file order: blue, green, red, alpha.
    for (std::vector<uint8_t>* plane : {&result.blue, &result.green, &result.red, &result.alpha}) {
        plane->resize(static_cast<std::size_t>(pixels));
        reader.read(*plane);
    }
    texture = std::move(result);
    return true;
}

bool writeTexturePayload(const TexturePayload& texture, std::vector<uint8_t>& out, std::string* error) {
    if (texture.width == 0 || texture.height == 0)
        return readError(error, "texture of %" PRIu32 " x %" PRIu32 " pixels has no pixels", texture.width,
                         texture.height);
    const uint64_t pixels = uint64_t{texture.width} * texture.height;
    // Keeps the header plus four planes within a 32-bit entry size.
    if (pixels > (std::numeric_limits<uint32_t>::max() - kTextureHeaderSize) / kPlaneCount)
        return readError(error, "texture of %" PRIu32 " x %" PRIu32 " pixels is too large for an archive entry",
                         texture.width, texture.height);
    // Each plane must hold exactly width times height bytes before anything is written.
    for (const std::vector<uint8_t>* plane : {&texture.blue, &texture.green, &texture.red, &texture.alpha}) {
        if (plane->size() != pixels)
            return readError(error, "texture of %" PRIu32 " x %" PRIu32 " pixels has a plane of %zu bytes",
                             texture.width, texture.height, plane->size());
    }
    ByteWriter writer;
    writer.u32(texture.width);
    writer.u32(texture.height);
    writer.write(texture.blue);
    writer.write(texture.green);
    writer.write(texture.red);
    writer.write(texture.alpha);
    // The encoded entry is appended to out, not put in its place; on any failure out is left
    // untouched.
    out.insert(out.end(), writer.bytes().begin(), writer.bytes().end());
    return true;
}
