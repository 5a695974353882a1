// The unit pictures: one grey 112 x 152 picture for every picture name the
// designs of DATA\UNITS.DAT use, the model of the first design that uses it
// drawn by a projection of its own (the content build draws without GL)
// under the chassis name, and "no pic", the picture of a design without one.

#include "content/tool/texture_content.h"

#include <QPainter>
#include <QPolygonF>
#include <QTransform>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "content/tool/models_build.h"
#include "datafiles/datafiles.h"
#include "datafiles/datafiles_state.h"
#include "platform/files.h"
#include "render/vector_math.h"
#include "rules/unit_record.h"
#include "vedozerev/vedozerev.h"

namespace {

constexpr int kPictureWidth = 112;
constexpr int kPictureHeight = 152;
constexpr const char* kNoPicture = "no pic";

// The grey of a model texture: a player's colour as a light grey, any other
// texture as its colour's brightness.
std::vector<float> materialGreys(const models::Model& model, const std::vector<models::TextureSource>& textures) {
    std::vector<float> greys;
    for (const std::string& name : model.materials) {
        float grey = 128;
        if (models::isPlayerColourName(name)) {
            grey = 170;
        } else {
            for (const models::TextureSource& texture : textures)
                if (texture.name == name)
                    grey = 0.3f * texture.colour[0] + 0.59f * texture.colour[1] + 0.11f * texture.colour[2];
        }
        greys.push_back(grey);
    }
    return greys;
}

// The model at rest as a player sees a unit on the map: from the front
// right and a little above, lit from the upper left, flat shaded, its faces
// painted far to near, fitted into the frame and standing on a shadow.
void drawModel(QPainter& painter, const models::Model& model, const std::vector<models::TextureSource>& textures,
               const QRectF& frame) {
    constexpr float kYaw = 0.61f, kPitch = 0.38f;  // 35 and 22 degrees
    const float toEye[3] = {std::sin(kYaw) * std::cos(kPitch), std::cos(kYaw) * std::cos(kPitch), std::sin(kPitch)};
    const float ahead[3] = {-toEye[0], -toEye[1], -toEye[2]}, vertical[3] = {0, 0, 1};
    Vec3 right, up, light;
    crossVec3(right, ahead, vertical);
    normalizeVec3(right, right.x, right.y, right.z);
    crossVec3(up, &right.x, ahead);
    normalizeVec3(light, -0.5f, 0.7f, 0.9f);
    const std::vector<float> greys = materialGreys(model, textures);

    struct Face {
        QPolygonF corners;
        float depth;
        QColor colour;
    };
    std::vector<Face> faces;
    float left = 1e9f, top = 1e9f, rightmost = -1e9f, bottom = -1e9f;
    for (const models::ModelTriangle& triangle : models::modelTriangles(model)) {
        Vec3 normal{0, 0, 0};
        triangleNormal(normal, triangle.corner[0], triangle.corner[1], triangle.corner[2]);
        if (dotVec3(&normal.x, toEye) <= 0) continue;
        Face face;
        face.depth = 0;
        for (const float* corner : triangle.corner) {
            const QPointF at(dotVec3(corner, &right.x), -dotVec3(corner, &up.x));
            face.corners << at;
            face.depth += dotVec3(corner, toEye);
            left = std::min(left, float(at.x()));
            rightmost = std::max(rightmost, float(at.x()));
            top = std::min(top, float(at.y()));
            bottom = std::max(bottom, float(at.y()));
        }
        const float grey = greys[static_cast<std::size_t>(triangle.material)] *
                           (0.45f + 0.55f * std::max(0.0f, dotVec3(&normal.x, &light.x)));
        face.colour = QColor::fromRgbF(grey / 255, grey / 255, grey / 255);
        faces.push_back(face);
    }
    if (faces.empty()) return;
    std::sort(faces.begin(), faces.end(), [](const Face& p, const Face& q) { return p.depth < q.depth; });
    const float scale = std::min(float(frame.width()) / (rightmost - left), float(frame.height()) / (bottom - top));
    QTransform place;
    place.translate(frame.center().x() - (left + rightmost) / 2 * scale, frame.bottom() - bottom * scale);
    place.scale(scale, scale);

    // The shadow under the unit's feet.
    const QPointF foot = place.map(QPointF(0, 0));
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 60));
    painter.drawEllipse(foot, frame.width() * 0.42, frame.width() * 0.12);
    for (const Face& face : faces) {
        // A thin edge of the face's own colour closes the seams between faces.
        painter.setPen(QPen(face.colour, 0.6));
        painter.setBrush(face.colour);
        painter.drawPolygon(place.map(face.corners));
    }
}

void drawNoPicture(QPainter& painter) {
    painter.setPen(QPen(QColor(30, 30, 30), 2.0));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(QRectF(26, 50, 60, 60));
    painter.drawLine(QPointF(36, 60), QPointF(76, 100));
}

// A design's picture: its model on a plain ground under the chassis name,
// or the crossed circle of "no pic".
QImage unitPicture(const QString& family, const std::string& caption, const models::Model* model,
                   const std::vector<models::TextureSource>& textures) {
    QImage image(kPictureWidth, kPictureHeight, QImage::Format_ARGB32);
    for (int y = 0; y < kPictureHeight; ++y) {
        const int grey = 205 - y * 60 / kPictureHeight;
        for (int x = 0; x < kPictureWidth; ++x) {
            const int grain = static_cast<int>(hashUnit(static_cast<uint32_t>(x), static_cast<uint32_t>(y), 71) * 8);
            image.setPixel(x, y, qRgb(grey + grain, grey + grain, grey + grain));
        }
    }
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    if (model)
        drawModel(painter, *model, textures, QRectF(8, 10, kPictureWidth - 16, 110));
    else
        drawNoPicture(painter);
    painter.setPen(QColor(20, 20, 20));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRectF(0.5, 0.5, kPictureWidth - 1, kPictureHeight - 1));
    // A long name is set smaller before it is cut short.
    const QString text = QString::fromLatin1(caption.c_str());
    QFont font(family);
    font.setBold(true);
    for (int pixels = 12; pixels >= 9; --pixels) {
        font.setPixelSize(pixels);
        if (QFontMetrics(font).horizontalAdvance(text) <= kPictureWidth - 6) break;
    }
    painter.setFont(font);
    painter.drawText(QRect(3, 128, kPictureWidth - 6, 20), Qt::AlignCenter,
                     QFontMetrics(font).elidedText(text, Qt::ElideRight, kPictureWidth - 6));
    return image;
}

// The chassis name of a design as a player reads it: its name without the
// variant code at its end ("Wolf WF-2", "Kojote Prime" and "Titan A" are a
// Wolf, a Kojote and a Titan).
std::string chassisOf(const std::string& typeName) {
    const std::size_t blank = typeName.find_last_of(' ');
    if (blank == std::string::npos || blank == 0) return typeName;
    const std::string last = typeName.substr(blank + 1);
    const bool variant = last == "Prime" || (last.size() == 1 && std::isupper(static_cast<unsigned char>(last[0]))) ||
                         last.find_first_of("0123456789") != std::string::npos;
    return variant ? typeName.substr(0, typeName.find_last_not_of(' ', blank) + 1) : typeName;
}

// What a picture shows: the model of the first design that uses it.
struct PictureDesign {
    std::string picture;
    std::string typeName;
    std::string modelName;
    int32_t kind = 0;
    int32_t tonnage = 0;
    bool turret = false;
};

// The picture names of the designs with the first design that uses each,
// one per name without regard to case, in database order.
bool readPictureNames(std::vector<PictureDesign>& pictures) {
    const std::string path = resolvePathNoCase("DATA\\UNITS.DAT");
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        contentError("no DATA\\UNITS.DAT: only the picture \"no pic\" is made");
        return true;
    }
    const std::vector<uint8_t> database((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    auto directory = std::make_unique<UnitDirectory>();
    std::string error;
    if (!scanUnitDatabaseBytes(database, *directory, &error)) {
        contentError("DATA\\UNITS.DAT: " + error);
        return false;
    }
    std::map<std::string, bool> seen;
    for (int32_t index = 0; index < directory->count; ++index) {
        UnitRecord* unit = newUnitFromDatabaseBytes(database, *directory, index, &error);
        if (!unit) {
            contentError(std::string("DATA\\UNITS.DAT, design ") + directory->names[index] + ": " + error);
            return false;
        }
        PictureDesign design{unit->pictureName, unit->typeName, unit->modelName, unit->kind, unit->tonnage,
                             unit->maxStructure[kVehTurret] > 0};
        freeUnitRecord(unit);
        if (design.picture.empty() || seen[lowerCase(design.picture)]) continue;
        seen[lowerCase(design.picture)] = true;
        pictures.push_back(design);
    }
    return true;
}

}  // namespace

bool buildUnitPictures(const ContentBuild& build, const std::filesystem::path& scratch) {
    const QString family = loadDejaVuFont("DejaVuSansCondensed.ttf");
    if (family.isEmpty()) return false;
    std::vector<models::TextureSource> textures;
    std::string error;
    if (!models::readTextureList(build.sourceDir / "models" / "textures.txt", textures, error)) {
        contentError(error);
        return false;
    }
    models::UnitModelLists lists;
    std::vector<PictureDesign> pictures;
    if (!models::readUnitModelLists(build, lists) || !readPictureNames(pictures)) return false;
    for (const PictureDesign& design : pictures) {
        // The editor names an entry after its file: a folder in the picture
        // name would be cut off.
        if (design.picture.find_first_of("\\/:") != std::string::npos) {
            contentError("the picture name \"" + design.picture + "\" cannot be a file name");
            return false;
        }
        const bool none = lowerCase(design.picture) == kNoPicture;
        models::Model model;
        if (!none && !models::describeUnitModel(build, lists, design.modelName, design.kind, design.tonnage,
                                                design.turret, model))
            return false;
        const QImage picture = unitPicture(family, none ? design.picture : chassisOf(design.typeName),
                                           none ? nullptr : &model, textures);
        if (!importPicture(scratch, picture, design.picture, textureTypeUnitPicture)) return false;
    }
    if (std::none_of(pictures.begin(), pictures.end(),
                     [](const PictureDesign& design) { return lowerCase(design.picture) == kNoPicture; }))
        return importPicture(scratch, unitPicture(family, kNoPicture, nullptr, textures), kNoPicture,
                             textureTypeUnitPicture);
    return true;
}
