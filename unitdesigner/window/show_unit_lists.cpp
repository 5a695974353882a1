// What the record sheet writes into its controls: the mech slot lists with
// their marks, the structure and armour texts, and the unit's picture.

#include <QFontDatabase>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QTableWidget>

#include <cstring>

#include "datafiles/datafiles.h"
#include "datafiles/datafiles_state.h"
#include "rules/item_tables.h"
#include "unitdesigner/window/designer_texts.h"
#include "unitdesigner/window/part_drag_list.h"
#include "unitdesigner/window/show_unit.h"

namespace designer_texts {

// Item and interface texts are shown without their font codes. storedName keeps them.
QString interfaceString(int32_t number) { return latin1(withoutFontCodes(interfaceTextOf(number)).c_str()); }

QString nameString(int32_t number) { return latin1(withoutFontCodes(itemNameOf(number)).c_str()); }

QString storedName(int32_t number) { return latin1(itemNameOf(number)); }

QString weightText(int32_t number, int32_t quarterTons) {
    // The weight is stored in quarter tons: 10 shows as "2.50 t".
    return interfaceString(number) + QString::asprintf(": %0.2f t", static_cast<double>(quarterTons) * 0.25);
}

QValidator* latin1Validator(QObject* parent) {
    // Accepts any length of characters from U+0001 to U+00FF, so only text that fits Latin-1 bytes
    // without a NUL.
    return new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[\\x{0001}-\\x{00FF}]*")), parent);
}

QFont sheetFont() {
    // A fixed-width font, so the slot names and shot counts line up in columns.
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSize(8);
    return font;
}

}  // namespace designer_texts

using namespace designer_texts;

namespace {

// Slot state values: 256 is destroyed, 250 rear-mounted, 251 one-shot. Ammunition uses the state
// as its shot count instead.
constexpr int32_t kSlotDestroyed = 256;
constexpr int32_t kRearMounted = 250;
constexpr int32_t kOneShot = 251;
constexpr int32_t kPictureWidth = 112;
constexpr int32_t kPictureHeight = 152;
constexpr int32_t kUnitPictureKind = 5;

// Arms, legs and side torsos whose first slot is gone count as destroyed.
bool locationDestroyed(const UnitRecord& unit, int32_t location) {
    // The head and centre torso are never counted as destroyed by this test.
    return location != kLocHead && location != kLocCentreTorso && unit.slots[location][0].state == kSlotDestroyed;
}

QString shotsText(int32_t shots) {
    const QString number = QString::number(shots);
    // Right-aligns counts of up to three digits in four characters: 7 becomes "   7", 120 becomes
    // " 120".
    const int blanks = number.size() == 1 ? 3 : number.size() == 2 ? 2 : 1;
    return QString(blanks, QLatin1Char(' ')) + number;
}

}  // namespace

void fillLocationList(const UnitRecord& unit, const UnitRecord& reference, QListWidget* list, int32_t location) {
    list->clear();
    const bool destroyed = locationDestroyed(unit, location);
    for (int32_t line = 0; line < slotListLines(location); ++line) {
        const CriticalSlot& slot = unit.slots[location][line];
        // Each line names the reference design's item and is marked where the shown unit differs,
        // or for every line of a destroyed location.
        const int32_t item = reference.slots[location][line].item;
        bool marked = destroyed || slot.item != item;
        QString text = storedName(item);
        if (isAmmoId(item)) {
            text += shotsText(slot.state);
        } else if (item < 6 && slot.state > 0) {
            text += QLatin1Char(' ') + QString::number(slot.state - 255);
            marked = true;
        }
        if (slot.state == kRearMounted) text += interfaceString(552);
        if (slot.state == kOneShot) text += interfaceString(553);
        auto* row = new QListWidgetItem((marked ? QStringLiteral("@") : QStringLiteral(" ")) + text, list);
        // The 14-pixel row height must match kLineHeight, or a drag's y would map to the wrong
        // line.
        row->setSizeHint(QSize(0, 14));
    }
}

void showArmourLabels(TShowUni& sheet, const UnitRecord& unit, const UnitRecord& reference) {
    if (unit.kind == kUnitMech) {
        for (int32_t l = 0; l < kLocationCount; ++l) {
            QString text = interfaceString(102) + QString::number(unit.structure[l]) + QLatin1Char('/') +
                           QString::number(unit.armour[l]);
            bool armourDiffers = unit.armour[l] != reference.armour[l];
            // The three torsos also show rear armour, as structure/front/rear: 10, 20 and 6 give
            // "10/20/6" after the heading text.
            const int32_t rear = l == kLocRightTorso    ? kLocRightTorsoRear
                                 : l == kLocCentreTorso ? kLocCentreTorsoRear
                                 : l == kLocLeftTorso   ? kLocLeftTorsoRear
                                                        : -1;
            if (rear >= 0) {
                text += QLatin1Char('/') + QString::number(unit.armour[rear]);
                armourDiffers = armourDiffers || unit.armour[rear] != reference.armour[rear];
            }
            QLabel* label = sheet.locationLabels[l];
            label->setText(text);
            const bool structureDiffers = unit.structure[l] != reference.structure[l];
            // Red for changed structure wins over yellow for changed front or rear armour.
            label->setStyleSheet(structureDiffers ? QStringLiteral("background: red")
                                 : armourDiffers  ? QStringLiteral("background: yellow")
                                                  : QString());
        }
    } else if (isVehicleKind(unit.kind)) {
        QTableWidget* grid = sheet.StringGrid1;
        auto cell = [&](int row, int column, const QString& text) { grid->setItem(row, column, new QTableWidgetItem(text)); };
        // Row 0 holds the headings; rows 1 to 5 hold the five locations, named by item names 260
        // to 264.
        cell(0, 1, interfaceString(103));
        cell(0, 2, interfaceString(104));
        for (int32_t i = 0; i < 5; ++i) {
            cell(i + 1, 0, nameString(260 + i));
            cell(i + 1, 1, QString::number(unit.structure[i]));
            cell(i + 1, 2, QString::number(unit.armour[i]));
        }
    } else if (unit.kind == kUnitBuilding) {
        // Building armour sits in armour[4]; below 1 it shows text 106 instead of a number.
        sheet.Label26->setText(unit.armour[4] < 1 ? interfaceString(106)
                                                  : interfaceString(105) + QString::number(unit.armour[4]));
    }
}

void showUnitPicture(const UnitRecord& unit, QLabel* image) {
    char name[sizeof unit.pictureName];
    std::memcpy(name, unit.pictureName, sizeof name);
    // The forced terminator keeps the search from reading past a name that fills the whole field.
    name[sizeof name - 1] = '\0';
    showPictureEntry(findArchiveEntry(archiveDirectories.textureDirectory, kUnitPictureKind, name), image);
}

void showPictureEntry(int32_t index, QLabel* image) {
    const ArchiveDirectory& directory = archiveDirectories.textureDirectory;
    // An unknown picture (-1) or an index out of range leaves the image as it was, and so does a
    // picture of any other size.
    if (index < 0 || index >= directory.count) return;
    std::vector<uint8_t> bytes;
    TexturePayload picture;
    if (!unpackArchiveEntry("DATA\\Textures.dat", directory.records[index], bytes) || !readTexturePayload(bytes, picture) ||
        picture.width != kPictureWidth || picture.height != kPictureHeight)
        return;
    QImage shown(kPictureWidth, kPictureHeight, QImage::Format_RGB888);
    for (int32_t y = 0; y < kPictureHeight; ++y) {
        for (int32_t x = 0; x < kPictureWidth; ++x) {
            // Colour planes are row-major: pixel (x, y) is at y × 112 + x.
            const std::size_t p = std::size_t(y) * kPictureWidth + std::size_t(x);
            shown.setPixel(x, y, qRgb(picture.red[p], picture.green[p], picture.blue[p]));
        }
    }
    image->setPixmap(QPixmap::fromImage(shown));
}

int32_t slotListLines(int32_t location) {
    return location == kLocRightLeg || location == kLocHead || location == kLocLeftLeg ? 6 : kSlotsPerLocation;
}

void setSlotListsEnabled(TShowUni& sheet, bool on) {
    for (QListWidget* list : sheet.slotLists) list->setEnabled(on);
    sheet.ListBox10->setEnabled(on);
    sheet.StringGrid1->setEnabled(on);
    sheet.StringGrid2->setEnabled(on);
}

void clearSlotSelection(TShowUni& sheet) {
    // Clears only the mech lists; the building list and the vehicle grids keep their selection.
    for (QListWidget* list : sheet.slotLists) list->clearSelection();
}
