// The pictures the game loads into its fixed slots and effect textures:
// loading screens, the status bar background, the move arrows, the level
// markers (which double as the digits of the frame-rate display), the
// effect textures of weather, fire, smoke, shots and explosions, the grey
// textures of unseen hexes, the water surface and the weapon class pictures.
// The game takes pure black as transparent, so opaque areas avoid it.

#include "content/tool/texture_content.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "vedozerev/vedozerev.h"

namespace {

// Draws the game's fixed interface pictures and effect textures in code with Qt, then hands each
// one to importPicture under the name the game looks it up by. Each picture is either computed
// pixel by pixel from sine waves and the tiled noise functions, or painted with a QPainter over a
// transparent or noise-filled image. Most per-pixel channels pass through channel, which keeps
// them between 1 and 255. buildInterfacePictures loads the DejaVu font first, builds every entry
// before importing any, and stops at the first import that fails.
constexpr double kPi = 3.14159265358979323846;

QImage transparentImage(int width, int height) {
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    return image;
}

void beginPainter(QPainter& painter) {
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
}

QFont pixelFont(const QString& family, int pixels, bool bold) {
    QFont font(family);
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

// The lower bound is 1 rather than 0, so a computed dark pixel never becomes the pure black the
// game treats as transparent. Values above 255 saturate, and fractions are cut off, so 254.9 gives
// 254.
uint8_t channel(float value) { return static_cast<uint8_t>(std::clamp(value, 1.0f, 255.0f)); }

// The outline of the hexes of a 64 x 64 terrain tile, darkened the way the
// game darkens the copies it shows with hex borders.
void darkenHexOutline(QImage& image) {
    // Each colour channel is scaled to 85 per cent and rounded, so 200 becomes 170 and 101 becomes
    // 86. Alpha is kept.
    auto darken = [&](int x, int y) {
        const QRgb pixel = image.pixel(x, y);
        auto scale = [](int value) { return static_cast<int>(value * 0.85 + 0.5); };
        image.setPixel(x, y, qRgba(scale(qRed(pixel)), scale(qGreen(pixel)), scale(qBlue(pixel)), qAlpha(pixel)));
    };
    // The four slanted edges step two rows per column. For i from 1 to 15 the left edges run over
    // x 1..15 and the right edges over x 48..62, two pixels high each, meeting row 32 at the
    // sides. No pixel of the outline is listed twice, so each is darkened once.
    for (int i = 1; i <= 15; ++i) {
        for (const auto& [x, y] : {std::pair{i, 2 * i + 31}, {i, 2 * i + 32}, {i, 32 - 2 * i}, {i, 33 - 2 * i},
                                   {i + 47, 2 * i}, {i + 47, 2 * i + 1}, {i + 47, 63 - 2 * i},
                                   {i + 47, 64 - 2 * i}})
            darken(x, y);
    }
    // The flat top and bottom edges span the columns that the slanted edges leave free, 16..47, on
    // rows 1 and 63.
    for (int x = 16; x <= 47; ++x) {
        darken(x, 63);
        darken(x, 1);
    }
    darken(0, 32);
    darken(63, 32);
}

QImage hexGridPicture(int size, QColor base, QColor line, uint32_t seed) {
    QImage image(size, size, QImage::Format_ARGB32);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const float shade = 0.75f + 0.5f * tiledFractalNoise(x, y, size, 4, seed);
            // Darkens the image towards the bottom. For size 256, row 0 gets 1.0, row 128 gets 0.8
            // and the last row just over 0.6.
            const float fade = 0.6f + 0.4f * static_cast<float>(size - y) / static_cast<float>(size);
            image.setPixel(x, y, qRgb(channel(base.red() * shade * fade), channel(base.green() * shade * fade),
                                      channel(base.blue() * shade * fade)));
        }
    }
    QPainter painter(&image);
    beginPainter(painter);
    painter.setPen(QPen(line, 1.5));
    const double radius = 18.0;
    // Counting starts at -1 so that hexes whose centres lie off the top and left still draw their
    // edges into the image. The loops stop once a centre is more than one radius past the far
    // edge.
    for (int column = -1; column * radius * 1.5 < size + radius; ++column) {
        for (int row = -1; row * radius * 1.732 < size + radius; ++row) {
            const double cx = column * radius * 1.5;
            // Odd columns sit half a row lower. Column -1 also counts as odd, because -1 % 2 is
            // -1, which is non-zero.
            const double cy = row * radius * 1.732 + (column % 2 ? radius * 0.866 : 0.0);
            QPolygonF hexagon;
            // Corners at 60 degree steps starting from angle 0 give a flat-topped hexagon, so
            // columns are 1.5 radii apart and rows sqrt(3) radii apart.
            for (int corner = 0; corner < 6; ++corner)
                hexagon << QPointF(cx + radius * std::cos(corner * kPi / 3), cy + radius * std::sin(corner * kPi / 3));
            painter.drawPolygon(hexagon);
        }
    }
    return image;
}

QImage loadingPicture(const QString& family, bool second) {
    if (!second) {
        QImage image = hexGridPicture(256, QColor(60, 70, 90), QColor(110, 130, 160, 140), 11);
        QPainter painter(&image);
        beginPainter(painter);
        painter.setFont(pixelFont(family, 30, true));
        painter.setPen(QColor(20, 24, 30));
        // The dark copy is drawn 2 pixels right and down before the light title, so it shows as a
        // drop shadow.
        painter.drawText(QRect(2, 82, 256, 60), Qt::AlignCenter, QStringLiteral("GORVANTIDE"));
        painter.setPen(QColor(235, 225, 190));
        painter.drawText(QRect(0, 80, 256, 60), Qt::AlignCenter, QStringLiteral("GORVANTIDE"));
        painter.setFont(pixelFont(family, 44, true));
        painter.setPen(QColor(210, 120, 40));
        painter.drawText(QRect(0, 130, 256, 60), Qt::AlignCenter, QStringLiteral("3D"));
        return image;
    }
    // Shown over the first picture: a glowing ring around the title.
    QImage image = transparentImage(256, 256);
    QPainter painter(&image);
    beginPainter(painter);
    // Twelve rings step inwards 1.5 pixels at a time while alpha falls by 16. The outermost is
    // radius 110 at alpha 200, the innermost radius 93.5 at alpha 24.
    for (int ring = 0; ring < 12; ++ring) {
        painter.setPen(QPen(QColor(255, 170, 60, 200 - ring * 16), 2.0));
        painter.drawEllipse(QPointF(128, 128), 110.0 - ring * 1.5, 110.0 - ring * 1.5);
    }
    return image;
}

QImage statusPicture() {
    QImage image(256, 256, QImage::Format_ARGB32);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            const float grain = 0.85f + 0.3f * tiledNoise(x, y, 256, 32, 5);
            image.setPixel(x, y, qRgb(channel(70 * grain), channel(78 * grain), channel(90 * grain)));
        }
    QPainter painter(&image);
    painter.setPen(QColor(170, 175, 185));
    // Three nested one-pixel frames, 2 pixels apart, shade from light on the outside to dark on
    // the inside.
    painter.drawRect(0, 0, 255, 255);
    painter.setPen(QColor(120, 125, 135));
    painter.drawRect(2, 2, 251, 251);
    painter.setPen(QColor(40, 44, 50));
    painter.drawRect(4, 4, 247, 247);
    return image;
}

// An arrow button face: the arrow pointing up, drawn over a translucent disc.
QImage arrowPicture(int shape, bool highlighted) {
    QImage image = transparentImage(64, 64);
    QPainter painter(&image);
    beginPainter(painter);
    painter.setBrush(highlighted ? QColor(120, 90, 20, 170) : QColor(30, 40, 55, 150));
    painter.setPen(QPen(highlighted ? QColor(255, 220, 120) : QColor(150, 160, 175), 2.0));
    painter.drawEllipse(QPointF(32, 32), 29, 29);
    const QColor fill = highlighted ? QColor(255, 230, 90) : QColor(215, 220, 230);
    painter.setBrush(fill);
    painter.setPen(QPen(QColor(40, 40, 40), 1.5));
    QPainterPath path;
    // Shapes 1 to 5 have their own paths. Any other value, including the 6 the caller passes, gets
    // the double chevron.
    switch (shape) {
        case 1:  // a step forward
            path.addPolygon(QPolygonF({QPointF(32, 10), QPointF(50, 32), QPointF(39, 32), QPointF(39, 54),
                                       QPointF(25, 54), QPointF(25, 32), QPointF(14, 32), QPointF(32, 10)}));
            break;
        case 2:  // turn to the left
        case 3: {  // turn to the right
            // Turning left and right share one path, mirrored about column 32 by the sign of side.
            const double side = shape == 2 ? -1.0 : 1.0;
            path.moveTo(32 - side * 14, 52);
            path.cubicTo(32 - side * 14, 28, 32 - side * 4, 20, 32 + side * 8, 20);
            path.lineTo(32 + side * 8, 12);
            path.lineTo(32 + side * 22, 26);
            path.lineTo(32 + side * 8, 40);
            path.lineTo(32 + side * 8, 31);
            path.cubicTo(32 + side * 0, 31, 32 - side * 4, 38, 32 - side * 4, 52);
            path.closeSubpath();
            break;
        }
        case 4:  // a double step
            // The same chevron is drawn twice, the second 16 pixels lower.
            for (int offset : {0, 16})
                path.addPolygon(QPolygonF({QPointF(32, 8 + offset), QPointF(50, 26 + offset), QPointF(42, 26 + offset),
                                           QPointF(32, 16 + offset), QPointF(22, 26 + offset),
                                           QPointF(14, 26 + offset), QPointF(32, 8 + offset)}));
            break;
        case 5:  // a jump
            path.moveTo(12, 54);
            path.cubicTo(14, 20, 40, 12, 46, 24);
            path.lineTo(54, 18);
            path.lineTo(52, 40);
            path.lineTo(34, 32);
            path.lineTo(41, 28);
            path.cubicTo(36, 22, 22, 28, 22, 54);
            path.closeSubpath();
            break;
        default:  // the next unit
            path.addPolygon(QPolygonF({QPointF(16, 14), QPointF(36, 32), QPointF(16, 50), QPointF(16, 14)}));
            path.addPolygon(QPolygonF({QPointF(34, 14), QPointF(54, 32), QPointF(34, 50), QPointF(34, 14)}));
            break;
    }
    painter.drawPath(path);
    return image;
}

QImage levelPicture(const QString& family, int level) {
    QImage image = transparentImage(32, 32);
    QPainter painter(&image);
    beginPainter(painter);
    // Negative levels are blue and zero is white. Positive levels are yellow with green falling 15
    // per level, so level 1 has green 215 and level 9 has green 95.
    const QColor colour = level < 0 ? QColor(120, 170, 255) : level == 0 ? QColor(240, 240, 240)
                                                                          : QColor(255, 230 - level * 15, 90);
    // Negative numbers carry a minus sign and are set at 20 pixels instead of 26.
    painter.setFont(pixelFont(family, level < 0 ? 20 : 26, true));
    painter.setPen(QColor(20, 20, 20, 200));
    // The shadow goes first, one pixel down and right, so the coloured digits are painted over it.
    painter.drawText(QRect(1, 1, 32, 32), Qt::AlignCenter, QString::number(level));
    painter.setPen(colour);
    painter.drawText(QRect(0, 0, 32, 32), Qt::AlignCenter, QString::number(level));
    return image;
}

// A repeating metallic pattern; the title screen slides it diagonally.
QImage chromePicture() {
    QImage image(256, 256, QImage::Format_ARGB32);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            // The wave repeats every 128 pixels along x + y, which divides 256, so the picture
            // tiles seamlessly when it slides.
            const double wave = std::sin((x + y) * 2.0 * kPi / 128.0) * 0.5 + 0.5;
            const double streak = tiledFractalNoise(x, y, 256, 8, 21);
            // Before noise the value ranges from 60 to 114. The streak adds up to 70 times the
            // noise value. Blue at 1.1 times can pass 255 and is clamped.
            const float value = static_cast<float>(60 + 90 * wave * 0.6 + 70 * streak);
            image.setPixel(x, y, qRgb(channel(value * 0.9f), channel(value * 0.95f), channel(value * 1.1f)));
        }
    return image;
}

QImage connectPicture() {
    QImage image = transparentImage(64, 64);
    QPainter painter(&image);
    beginPainter(painter);
    painter.setPen(QPen(QColor(120, 230, 120), 5.0, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(14, 32, 50, 32);
    painter.setBrush(QColor(40, 120, 40));
    painter.drawEllipse(QPointF(14, 32), 9, 9);
    painter.drawEllipse(QPointF(50, 32), 9, 9);
    return image;
}

QImage greyPicture(bool withFence) {
    QImage image(64, 64, QImage::Format_ARGB32);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const float value = 110.0f + 30.0f * tiledNoise(x, y, 64, 8, 3);
            image.setPixel(x, y, qRgb(channel(value), channel(value), channel(value)));
        }
    if (withFence) darkenHexOutline(image);
    return image;
}

QImage waterSurfacePicture() {
    QImage image(64, 64, QImage::Format_ARGB32);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            // Along x the ripple repeats every 16 pixels and along y every 32. Both divide 64, so
            // the texture tiles.
            const double ripple = std::sin((x * 2 + y) * 2.0 * kPi / 32.0) * 0.5 + 0.5;
            const float shade = static_cast<float>(0.7 + 0.2 * ripple + 0.2 * tiledFractalNoise(x, y, 64, 4, 31));
            // Alpha is fixed at 200, so the surface is translucent.
            image.setPixel(x, y, qRgba(channel(40 * shade), channel(90 * shade), channel(170 * shade), 200));
        }
    return image;
}

// A radial spot: colour at full strength in the middle, alpha falling off.
QImage glowPicture(int size, QColor inner, QColor outer, double softness) {
    QImage image = transparentImage(size, size);
    // For an even size the centre falls between pixels, for example 15.5 for 32, so the spot is
    // symmetric.
    const double centre = (size - 1) / 2.0;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // The distance is a fraction of the radius size/2. Pixels at or beyond 1.0, which
            // includes the corners, stay transparent.
            const double distance = std::hypot(x - centre, y - centre) / (size / 2.0);
            if (distance >= 1.0) continue;
            // A larger softness makes the spot fall off faster. With softness 1.5, at half the
            // radius t = 0.5^1.5 ≈ 0.35, so alpha is about 90.
            const double t = std::pow(1.0 - distance, softness);
            // Moves from the outer colour at t = 0 to the inner colour at t = 1.
            auto blend = [&](int a, int b) { return channel(static_cast<float>(b + (a - b) * t)); };
            image.setPixel(x, y, qRgba(blend(inner.red(), outer.red()), blend(inner.green(), outer.green()),
                                       blend(inner.blue(), outer.blue()), static_cast<int>(255 * t)));
        }
    return image;
}

QImage smokePicture() {
    QImage image = transparentImage(64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const double distance = std::hypot(x - 31.5, y - 31.5) / 32.0;
            const double puff = tiledFractalNoise(x, y, 64, 4, 41);
            // Density falls towards the rim and is scaled by the noise, which gives the puff a
            // ragged edge. Where it reaches 0 the pixel stays transparent.
            const double density = std::clamp((1.0 - distance) * (0.6 + 0.8 * puff), 0.0, 1.0);
            if (density <= 0.0) continue;
            const float grey = static_cast<float>(90 + 80 * puff);
            image.setPixel(x, y, qRgba(channel(grey), channel(grey), channel(grey), static_cast<int>(230 * density)));
        }
    return image;
}

QImage rainPicture() {
    QImage image = transparentImage(32, 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const double across = std::abs(x - 15.5) / 3.0;
            if (across >= 1.0) continue;
            // Along is 0 at rows 0 and 31 and peaks mid-height, so each drop fades in at one end
            // and out at the other.
            const double along = std::sin(y * kPi / 31.0);
            image.setPixel(x, y, qRgba(200, 215, 255, static_cast<int>(200 * (1.0 - across) * along)));
        }
    return image;
}

QImage whitePicture() {
    QImage image(32, 32, QImage::Format_ARGB32);
    // Filled as fully opaque white.
    image.fill(qRgb(255, 255, 255));
    return image;
}

// Sixteen frames of 64 x 64 read row by row from the top left: a white-hot
// fireball that swells into orange flames, whose edges turn to dark smoke
// that billows out and thins away.
QImage explosionSheet() {
    QImage image = transparentImage(256, 256);
    for (int frame = 0; frame < 16; ++frame) {
        const double age = frame / 15.0;
        // The radius grows quickly at first and then slows: 11 at frame 0, about 23.3 at frame 6
        // and 30 at frame 15.
        const double radius = 11.0 + 19.0 * std::sqrt(age);
        // Frame f starts at column (f % 4) * 64 and row (f / 4) * 64. For example, frame 6 sits at
        // (128, 64).
        const int left = (frame % 4) * 64;
        const int top = (frame / 4) * 64;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                // Each frame gets its own noise seed, so the billows change from frame to frame.
                const double billow = tiledFractalNoise(x, y, 64, 4, 51 + static_cast<uint32_t>(frame));
                // Dividing by a noise-scaled radius makes the cloud's outline ragged rather than
                // round.
                const double distance = std::hypot(x - 31.5, y - 31.5) / (radius * (0.7 + 0.6 * billow));
                if (distance >= 1.0) continue;
                // Fire burns in the middle and dies down; smoke takes the rim,
                // then everything.
                const double fire = std::clamp((1.0 - distance) * 1.8 - age * 1.4 + 0.15 * billow, 0.0, 1.0);
                const double smokeGrey = 45 + 55 * billow;
                // The mix factor reaches 1 once fire is 0.625 or more, so such pixels take the
                // full fire colour. Where fire is 0 they keep the smoke grey.
                const double red = smokeGrey + (255 - smokeGrey) * std::min(1.0, fire * 1.6);
                const double green = smokeGrey + (70 + 185 * std::pow(fire, 1.2) - smokeGrey) * std::min(1.0, fire * 1.6);
                const double blue = smokeGrey + (15 + 220 * std::pow(fire, 3.0) - smokeGrey) * std::min(1.0, fire * 1.6);
                const double density = std::pow(1.0 - distance, 0.5) * (0.55 + 0.45 * billow);
                const int alpha =
                    static_cast<int>(255 * std::clamp(density * (1.2 - 0.85 * std::pow(age, 1.5)) + fire * 0.3, 0.0, 1.0));
                image.setPixel(left + x, top + y, qRgba(channel(static_cast<float>(red)), channel(static_cast<float>(green)),
                                                       channel(static_cast<float>(blue)), alpha));
            }
    }
    return image;
}

// Pairs the name the game looks a weapon picture up by with the Latin-1 label printed on it.
struct WeaponPicture {
    const char* name;
    const char* label;
};

// The entry names are the ones the game looks up, "inf-strumgewehr" as it
// is spelled there; the labels are what a player reads.
constexpr WeaponPicture kWeaponPictures[] = {
    {"ak", "AUTOKANONE"},       {"ksr", "KSR"},          {"llaser", "KL. LASER"},   {"mlaser", "MITTL. LASER"},
    {"slaser", "GR. LASER"},    {"ppk", "PPK"},          {"mg", "MG"},              {"narc", "NARC"},
    {"nix", "---"},             {"gauss", "GAUSS"},      {"lsr", "LSR"},            {"inf-strumgewehr", "STURMGEWEHR"},
    {"inf-mg", "MG"},           {"inf-flammer", "FLAMMER"}, {"inf-lasergewehr", "LASERGEWEHR"}, {"inf-ksr", "KSR"},
    {"schlag", "NAHKAMPF"},
};

// (x, y) is the centre of the missile's rear end. It gets a red nose 8 pixels ahead of the body
// and an orange exhaust 10 pixels behind. The outline uses whatever pen the caller has set.
void drawMissile(QPainter& painter, double x, double y, double length) {
    painter.setBrush(QColor(200, 200, 190));
    painter.drawRect(QRectF(x, y - 3, length, 6));
    painter.setBrush(QColor(220, 60, 40));
    painter.drawPolygon(QPolygonF({QPointF(x + length, y - 3), QPointF(x + length + 8, y), QPointF(x + length, y + 3)}));
    painter.setBrush(QColor(255, 180, 60));
    painter.drawPolygon(QPolygonF({QPointF(x, y - 3), QPointF(x - 10, y), QPointF(x, y + 3)}));
}

// The figure stands in the left half, so shots and flames drawn after it appear to its right. Its
// pen and brush stay set for the drawing that follows.
void drawSoldier(QPainter& painter) {
    painter.setBrush(QColor(150, 160, 120));
    painter.setPen(QPen(QColor(40, 40, 30), 1.5));
    painter.drawEllipse(QPointF(40, 34), 8, 8);
    painter.drawRect(QRectF(32, 43, 16, 28));
    painter.drawRect(QRectF(32, 71, 6, 22));
    painter.drawRect(QRectF(42, 71, 6, 22));
}

QImage weaponPicture(const QString& family, const WeaponPicture& weapon) {
    QImage image(128, 128, QImage::Format_ARGB32);
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x) {
            const float value = 30.0f + 25.0f * tiledNoise(x, y, 128, 8, 61);
            image.setPixel(x, y, qRgb(channel(value), channel(value * 1.05f), channel(value * 1.2f)));
        }
    QPainter painter(&image);
    beginPainter(painter);
    painter.setPen(QPen(QColor(150, 160, 175), 2.0));
    painter.drawRect(QRectF(1, 1, 126, 126));
    // The shape is chosen by the entry name. A name with no branch, such as "nix", gets only the
    // background, frame and label.
    const std::string name = weapon.name;
    painter.setPen(QPen(QColor(20, 20, 20), 1.5));
    if (name == "ak" || name == "gauss") {
        painter.setBrush(QColor(120, 125, 130));
        painter.drawRect(QRectF(14, 44, 40, 26));
        painter.drawRect(QRectF(54, 52, 60, 10));
        if (name == "gauss") {
            painter.setBrush(QColor(120, 180, 255));
            painter.drawEllipse(QPointF(104, 57), 7, 7);
        }
    } else if (name == "ksr" || name == "inf-ksr") {
        for (int row = 0; row < 3; ++row) drawMissile(painter, 30, 38 + row * 18, 40);
    } else if (name == "lsr") {
        for (int row = 0; row < 4; ++row) drawMissile(painter, 22 + (row % 2) * 10, 30 + row * 14, 60);
    } else if (name == "llaser" || name == "mlaser" || name == "slaser" || name == "inf-lasergewehr") {
        // The game shows "llaser" for the small lasers and "slaser" for the large.
        const double width = name == "slaser" ? 12 : name == "mlaser" ? 8 : 4;
        painter.setBrush(QColor(110, 115, 120));
        painter.drawRect(QRectF(10, 50, 30, 16));
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(255, 60, 40, 120));
        // A translucent red beam goes first, then a pale core one third of its height is drawn
        // inside it.
        painter.drawRect(QRectF(40, 58 - width, 80, width * 2));
        painter.setBrush(QColor(255, 230, 220));
        painter.drawRect(QRectF(40, 58 - width / 3, 80, width * 2 / 3));
    } else if (name == "ppk") {
        painter.setPen(QPen(QColor(130, 190, 255), 4.0));
        painter.drawPolyline(QPolygonF({QPointF(12, 60), QPointF(36, 40), QPointF(54, 70), QPointF(76, 36),
                                        QPointF(96, 66), QPointF(116, 50)}));
    } else if (name == "mg" || name == "inf-mg" || name == "inf-strumgewehr") {
        if (name != "mg") drawSoldier(painter);
        painter.setBrush(QColor(220, 180, 60));
        // Five shots for "mg" and "inf-mg", two for "inf-strumgewehr".
        for (int shot = 0; shot < (name == "inf-strumgewehr" ? 2 : 5); ++shot)
            painter.drawEllipse(QRectF(60 + shot * 11, 52, 8, 5));
    } else if (name == "inf-flammer") {
        drawSoldier(painter);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(255, 140, 30, 200));
        painter.drawEllipse(QRectF(56, 40, 60, 26));
        painter.setBrush(QColor(255, 230, 90, 220));
        painter.drawEllipse(QRectF(58, 46, 34, 14));
    } else if (name == "narc") {
        painter.setBrush(QColor(200, 200, 60));
        painter.drawEllipse(QPointF(64, 56), 12, 12);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(QColor(200, 200, 60), 2.0));
        for (int ring = 1; ring <= 3; ++ring) painter.drawEllipse(QPointF(64, 56), 12.0 + ring * 10, 12.0 + ring * 10);
    } else if (name == "schlag") {
        painter.setBrush(QColor(170, 150, 120));
        painter.drawRoundedRect(QRectF(36, 34, 52, 44), 10, 10);
        for (int finger = 0; finger < 4; ++finger) painter.drawLine(QPointF(50 + finger * 10, 34), QPointF(50 + finger * 10, 52));
    }
    // A long label is set smaller so that it fits the picture whole.
    const QString label = QString::fromLatin1(weapon.label);
    // Shrinks one pixel at a time until the label fits in 120 of the 128 pixels. At 9 pixels it
    // stops whether or not the label fits.
    int pixels = 14;
    while (pixels > 9 && QFontMetrics(pixelFont(family, pixels, true)).horizontalAdvance(label) > 120) --pixels;
    painter.setFont(pixelFont(family, pixels, true));
    painter.setPen(QColor(230, 230, 230));
    painter.drawText(QRect(0, 96, 128, 26), Qt::AlignCenter, label);
    return image;
}

}  // namespace

bool buildInterfacePictures(const std::filesystem::path& scratch) {
    // Every label and number is drawn in this family, so without it nothing is built.
    const QString family = loadDejaVuFont("DejaVuSans-Bold.ttf");
    if (family.isEmpty()) return false;
    struct Entry {
        std::string name;
        QImage picture;
        int32_t kind;
    };
    // Entries are imported in the order they appear in this list. The unseen-hex greys are marked
    // as unit textures, the water as ground and the weapon pictures as weapon pictures, while the
    // rest are "other".
    std::vector<Entry> entries = {
        {"loading_a", loadingPicture(family, false), textureTypeOther},
        {"loading_b", loadingPicture(family, true), textureTypeOther},
        {"status", statusPicture(), textureTypeOther},
        {"CHROMIC2", chromePicture(), textureTypeOther},
        {"connect", connectPicture(), textureTypeOther},
        {"grau", greyPicture(false), textureTypeUnit},
        {"grau0", greyPicture(true), textureTypeUnit},
        {"wasser_surface", waterSurfacePicture(), textureTypeGround},
        {"schnee", glowPicture(32, QColor(255, 255, 255), QColor(220, 230, 255), 1.5), textureTypeOther},
        {"regen", rainPicture(), textureTypeOther},
        {"feuer", glowPicture(64, QColor(255, 240, 160), QColor(255, 90, 10), 1.2), textureTypeOther},
        {"smoke", smokePicture(), textureTypeOther},
        {"weiss", whitePicture(), textureTypeOther},
        {"schuss", glowPicture(32, QColor(255, 255, 230), QColor(255, 170, 40), 1.8), textureTypeOther},
        {"explosion", explosionSheet(), textureTypeOther},
    };
    // Each arrow shape comes as a plain face, "pfeil1" to "pfeil6", and a highlighted face with an
    // "s" appended, such as "pfeil1s".
    for (int shape = 1; shape <= 6; ++shape) {
        const std::string name = "pfeil" + std::to_string(shape);
        entries.push_back({name, arrowPicture(shape, false), textureTypeOther});
        entries.push_back({name + "s", arrowPicture(shape, true), textureTypeOther});
    }
    // Sixteen markers, from "level-6" to "level9".
    for (int level = -6; level <= 9; ++level)
        entries.push_back({"level" + std::to_string(level), levelPicture(family, level), textureTypeOther});
    for (const WeaponPicture& weapon : kWeaponPictures)
        entries.push_back({weapon.name, weaponPicture(family, weapon), textureTypeWeaponPicture});
    // Pictures imported before a failure are not undone.
    for (const Entry& entry : entries)
        if (!importPicture(scratch, entry.picture, entry.name, entry.kind)) return false;
    return true;
}
