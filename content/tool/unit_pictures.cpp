// The unit pictures: one grey 112 x 152 picture for every picture name the
// designs of DATA\UNITS.DAT use, showing the silhouette of the design's kind
// under its name, and "no pic", the picture of a design without one.

#include "content/tool/texture_content.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "datafiles/datafiles.h"
#include "datafiles/datafiles_state.h"
#include "platform/files.h"
#include "rules/unit_record.h"
#include "vedozerev/vedozerev.h"

namespace {

constexpr int kPictureWidth = 112;
constexpr int kPictureHeight = 152;
constexpr int kNoKind = -1;
constexpr const char* kNoPicture = "no pic";

std::string lowerCase(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

void drawMech(QPainter& painter) {
    painter.drawEllipse(QRectF(46, 22, 20, 16));                      // cockpit
    painter.drawRect(QRectF(36, 40, 40, 36));                         // torso
    painter.drawRect(QRectF(20, 42, 14, 40));                         // arms
    painter.drawRect(QRectF(78, 42, 14, 40));
    painter.drawRect(QRectF(40, 78, 13, 44));                         // legs
    painter.drawRect(QRectF(59, 78, 13, 44));
    painter.drawRect(QRectF(34, 120, 22, 6));
    painter.drawRect(QRectF(56, 120, 22, 6));
}

void drawGroundVehicle(QPainter& painter, int kind) {
    painter.drawRect(QRectF(14, 72, 84, 26));                         // hull
    painter.drawRect(QRectF(36, 56, 36, 16));                         // turret
    painter.drawRect(QRectF(72, 60, 30, 6));                          // gun
    if (kind == kUnitTracked) {
        painter.drawRoundedRect(QRectF(10, 98, 92, 16), 8, 8);
    } else if (kind == kUnitWheeled) {
        for (int wheel = 0; wheel < 4; ++wheel) painter.drawEllipse(QRectF(14 + wheel * 22, 96, 18, 18));
    } else {
        painter.drawRoundedRect(QRectF(8, 98, 96, 8), 4, 4);         // hover skirt
    }
}

void drawVtol(QPainter& painter) {
    painter.drawEllipse(QRectF(24, 62, 50, 30));
    painter.drawRect(QRectF(70, 72, 34, 8));
    painter.drawRect(QRectF(10, 52, 92, 4));
    painter.drawRect(QRectF(47, 54, 4, 10));
}

void drawBoat(QPainter& painter, int kind) {
    if (kind == kUnitSubmarine) {
        painter.drawEllipse(QRectF(8, 84, 96, 26));
        painter.drawRect(QRectF(46, 70, 18, 16));
        return;
    }
    painter.drawPolygon(QPolygonF({QPointF(6, 84), QPointF(106, 84), QPointF(92, 106), QPointF(20, 106)}));
    painter.drawRect(QRectF(40, 66, 30, 18));
    if (kind == kUnitHydrofoil) {
        painter.drawRect(QRectF(26, 106, 4, 14));
        painter.drawRect(QRectF(82, 106, 4, 14));
    }
}

void drawBuilding(QPainter& painter) {
    painter.drawRect(QRectF(22, 50, 68, 70));
    painter.drawRect(QRectF(40, 36, 32, 14));
    painter.drawRect(QRectF(72, 40, 30, 6));
}

void drawInfantry(QPainter& painter, int count) {
    for (int soldier = 0; soldier < count; ++soldier) {
        const double x = 20 + soldier * (72.0 / count);
        painter.drawEllipse(QRectF(x + 4, 58, 12, 12));
        painter.drawRect(QRectF(x + 2, 70, 16, 26));
        painter.drawRect(QRectF(x + 3, 96, 5, 22));
        painter.drawRect(QRectF(x + 12, 96, 5, 22));
    }
}

void drawMine(QPainter& painter) {
    painter.drawEllipse(QRectF(26, 70, 60, 30));
    for (int spike = 0; spike < 5; ++spike) painter.drawRect(QRectF(32 + spike * 11, 62, 4, 10));
}

QImage unitPicture(const QString& family, const std::string& name, int kind) {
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
    painter.setPen(QPen(QColor(30, 30, 30), 2.0));
    painter.setBrush(QColor(70, 70, 70));
    if (kind == kUnitMech) {
        drawMech(painter);
    } else if (kind == kUnitTracked || kind == kUnitWheeled || kind == kUnitHover) {
        drawGroundVehicle(painter, kind);
    } else if (kind == kUnitVtol) {
        drawVtol(painter);
    } else if (kind == kUnitShip || kind == kUnitHydrofoil || kind == kUnitSubmarine) {
        drawBoat(painter, kind);
    } else if (kind == kUnitBuilding) {
        drawBuilding(painter);
    } else if (kind >= kUnitInfantryFirst && kind <= kUnitInfantryLast) {
        drawInfantry(painter, 4);
    } else if (kind == kUnitBattleArmour) {
        drawInfantry(painter, 2);
    } else if (kind == kUnitMineMarker) {
        drawMine(painter);
    } else {
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(QRectF(26, 50, 60, 60));
        painter.drawLine(QPointF(36, 60), QPointF(76, 100));
    }
    painter.setPen(QColor(20, 20, 20));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRectF(0.5, 0.5, kPictureWidth - 1, kPictureHeight - 1));
    QFont font(family);
    font.setPixelSize(11);
    painter.setFont(font);
    painter.drawText(QRect(3, 128, kPictureWidth - 6, 20), Qt::AlignCenter,
                     QFontMetrics(font).elidedText(QString::fromLatin1(name.c_str()), Qt::ElideRight,
                                                   kPictureWidth - 6));
    return image;
}

// The picture names of the designs with the kind of the first design that
// uses each, one per name without regard to case, in database order.
bool readPictureNames(std::vector<std::pair<std::string, int>>& pictures) {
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
        const std::string name = unit->pictureName;
        const int kind = unit->kind;
        freeUnitRecord(unit);
        if (name.empty() || seen[lowerCase(name)]) continue;
        seen[lowerCase(name)] = true;
        pictures.emplace_back(name, kind);
    }
    return true;
}

}  // namespace

bool buildUnitPictures(const std::filesystem::path& scratch) {
    const QString family = loadDejaVuFont("DejaVuSansCondensed.ttf");
    if (family.isEmpty()) return false;
    std::vector<std::pair<std::string, int>> pictures;
    if (!readPictureNames(pictures)) return false;
    if (!std::any_of(pictures.begin(), pictures.end(), [](const auto& picture) {
            return lowerCase(picture.first) == kNoPicture;
        }))
        pictures.emplace_back(kNoPicture, kNoKind);
    for (const auto& [name, kind] : pictures) {
        // The editor names an entry after its file: a folder in the picture
        // name would be cut off.
        if (name.find_first_of("\\/:") != std::string::npos) {
            contentError("the picture name \"" + name + "\" cannot be a file name");
            return false;
        }
        if (!importPicture(scratch, unitPicture(family, name, kind), name, textureTypeUnitPicture)) return false;
    }
    return true;
}
