/*
 * Builds the options dialog in code and moves values between its controls and the shared option
 * state. optionsToDialog copies seatState.optionFlags, the view distance, the snow count and the
 * SMTP server into the controls. dialogToOptions checks the two number fields before writing
 * anything back. Each of the 32 check boxes edits the flag byte kBoxByte gives it, and bytes 2 to
 * 4 hold the hidden-hex choice as one of three. Choosing a preset other than the first overwrites
 * only the boxes listed in kPresets; choosing the first reloads the stored options.
 */
#include "launcher/window/options_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>

#include <cmath>
#include <cstdio>
#include <string>

#include "datafiles/datafiles.h"
#include "datafiles/datafiles_state.h"
#include "launcher/launcher.h"
#include "launcher/window/launcher_windows.h"
#include "launcher/window/radio_group.h"
#include "net/net_state.h"
#include "platform/messagebox.h"
#include "platform/qt/qt_texts.h"
#include "render/render_state.h"
#include "rules/rules_state.h"

namespace {

// The option byte each box edits, by box number.
constexpr int32_t kBoxByte[33] = {-1, 1,  15, 5,  16, 18, 6,  20, 10, 25, 29, 30, 28, 7,  13, 23, 22,
                                  11, 12, 8,  32, 19, 21, 26, 27, 14, 17, 31, 33, 34, 35, 36, 37};
// The German captions of the layout, by box number.
const char* const kBoxCaption[33] = {
    "",
    "gefilterte Texturen",
    "transparente Statusanzeige",
    "Wasser \xfc" "ber grauen Hexfeldern",
    "transparentes Wasser",
    "transparente Schusslinien",
    "R\xe4nder an den Hexfeldern",
    "Landschaft hinter Fenstern",
    "Zusatzregeln f\xfcr Feuer",
    "Zusatzregeln f\xfcr Rauch",
    "eigene Nachrichten komplett",
    "fremde Nachrichten komplett",
    "Zusatzregeln f\xfcr Wald roden",
    "nicht sichtbare Einheiten darstellen",
    "fremde Schusslinien anzeigen",
    "kompletter Status fremder Einheiten",
    "fremde Bewegungen sichtbar",
    "jeder Spieler hat eigene Kamera",
    "Kamera immer zur ersten Einheit",
    "Bewegungen sofort ausf\xfchren",
    "Zone neu w\xfcrfeln bei krit. Treffer",
    "Torso drehen im Angriffsmodus",
    "Nahkampf im Angriffsmodus",
    "\xfc" "ber besetzte Felder gehen",
    "Rammen/Todessprung erlaubt",
    "H\xf6henlevel anzeigen",
    "Ziele abwechselnd zuweisen",
    "Schussanimationen",
    "einfache Fahrzeugsch\xe4" "den",
    "Trefferphasen",
    "Waffenanim. nur bei lebenden Zielen",
    "Richtungspfeile f\xfcr Einheiten",
    "minimaler Status fremder Einheiten"};
// The graphics boxes; the others are rules.
constexpr int32_t kGraphicsBoxes[] = {1, 2, 3, 4, 5, 6, 7, 13, 14, 25, 27, 30, 31};

// The presets' boxes in the order they are set, and their states.
struct PresetRow {
    // Box number from 1 to 32, used as an index into CheckBox.
    int32_t box;
    // One state per preset: ComboBox1Change reads states[item - 1], so index 0 belongs to combo
    // item 1, because item 0 restores the stored options.
    uint8_t states[3];
};
// Row order matters because setChecked fires the couplings. Box 19 comes before box 24, so
// switching 19 off (which clears 24) happens before 24 gets its own state; in the reverse order,
// preset 3 would first set 24 and then lose it when 19 goes off.
constexpr PresetRow kPresets[] = {{10, {1, 0, 1}}, {11, {0, 0, 0}}, {8, {1, 1, 1}},  {9, {1, 1, 1}},  {12, {1, 1, 1}},
                                  {13, {0, 0, 0}}, {15, {0, 0, 0}}, {14, {1, 1, 1}}, {16, {1, 1, 1}}, {17, {1, 1, 1}},
                                  {18, {0, 0, 0}}, {19, {1, 1, 0}}, {23, {0, 0, 0}}, {24, {1, 1, 0}}, {26, {1, 1, 0}},
                                  {21, {0, 1, 1}}, {22, {0, 1, 1}}, {20, {0, 0, 0}}, {28, {0, 0, 0}}};

// dialogToOptions accepts a view distance from 1 to this value after truncating the decimals.
constexpr int32_t kMaxViewDistance = 150;
constexpr int32_t kMaxSnowFlakes = 10000;
// Passed to wholeInteger with the snow text; it lies inside 0 to kMaxSnowFlakes, so it passes the
// range check.
constexpr int32_t kSnowWithoutNumber = 1000;

// Linear search over the graphics box numbers; decides which group box a check box goes into and
// so which row counter it uses.
bool isGraphics(int32_t box) {
    for (int32_t graphics : kGraphicsBoxes)
        if (graphics == box) return true;
    return false;
}

}  // namespace

// Fixed pixel layout: each group's boxes fill rows 21 pixels apart in box-number order, and the
// hidden-hex radio group follows the last graphics row.
ToptionDlg::ToptionDlg(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("optionDlg"));
    setFixedSize(640, 520);
    GroupBox1 = named(new QGroupBox(latin1("Grafikeinstellungen"), this), "GroupBox1");
    GroupBox1->setGeometry(8, 8, 300, 440);
    GroupBox2 = named(new QGroupBox(latin1("Spieleinstellungen"), this), "GroupBox2");
    GroupBox2->setGeometry(316, 40, 316, 440);
    int graphicsRow = 0, rulesRow = 0;
    // Box numbers run from 1 to 32; slot 0 of CheckBox stays null, which is why every loop over
    // the boxes starts at 1.
    for (int32_t box = 1; box <= 32; ++box) {
        const bool graphics = isGraphics(box);
        QWidget* group = graphics ? GroupBox1 : GroupBox2;
        CheckBox[box] =
            named(new QCheckBox(latin1(kBoxCaption[box]), group), ("CheckBox" + std::to_string(box)).c_str());
        // Rows count separately per group. Box 8, the first rules box, gets rules row 0 at y 20,
        // while box 13 follows graphics boxes 1 to 7 in row 7 at y 167.
        const int row = graphics ? graphicsRow++ : rulesRow++;
        CheckBox[box]->setGeometry(8, 20 + row * 21, group->width() - 16, 20);
    }
    RadioGroup2 = new RadioGroup(GroupBox1, "RadioGroup2", "nicht sichtbare Hexfelder",
                                 {"nicht darstellen", "grau darstellen", "voll darstellen"});
    // The 13 graphics rows end at 20 + 13 * 21 = 293, so the radio group starts at y 297 and ends
    // at 373, above Label1 at 380.
    RadioGroup2->setGeometry(8, 20 + graphicsRow * 21 + 4, 284, 76);
    Label1 = named(new QLabel(latin1("Sichtweite (max 150)"), GroupBox1), "Label1");
    Label1->setGeometry(8, 380, 180, 20);
    Edit1 = named(new QLineEdit(GroupBox1), "Edit1");
    Edit1->setGeometry(196, 378, 96, 22);
    Label2 = named(new QLabel(latin1("Anz. Schneefl. (max 10000)"), GroupBox1), "Label2");
    Label2->setGeometry(8, 406, 180, 20);
    Edit2 = named(new QLineEdit(GroupBox1), "Edit2");
    Edit2->setGeometry(196, 404, 96, 22);
    for (QLineEdit* number : {Edit1, Edit2}) number->setMaxLength(10);
    ComboBox1 = named(new QComboBox(this), "ComboBox1");
    ComboBox1->setGeometry(316, 8, 316, 26);
    for (const char* preset : {"meine Regeln", "Orginal Level 2 Regeln", "Schnelles Spiel", "Schnelles E-Mail-Spiel"})
        ComboBox1->addItem(latin1(preset));
    Label3 = named(new QLabel(latin1("SMTP Server"), this), "Label3");
    Label3->setGeometry(8, 458, 100, 20);
    Edit3 = named(new QLineEdit(this), "Edit3");
    Edit3->setGeometry(110, 456, 198, 22);
    // dialogToOptions also cuts the copied text to the size of netState.smtpServer.
    Edit3->setMaxLength(199);
    OKBtn = named(new QPushButton(QStringLiteral("OK"), this), "OKBtn");
    OKBtn->setGeometry(452, 488, 86, 25);
    CancelBtn = named(new QPushButton(this), "CancelBtn");
    CancelBtn->setGeometry(546, 488, 86, 25);
    // The done codes 1 and 2 are the OK and Cancel results that runModal passes to its callers.
    connect(OKBtn, &QPushButton::clicked, this, [this] { done(1); });
    connect(CancelBtn, &QPushButton::clicked, this, [this] { done(2); });
    // activated fires only on a user's choice, not on setCurrentIndex, so Language resetting the
    // box to item 0 does not reload the options.
    connect(ComboBox1, &QComboBox::activated, this, [this] { ComboBox1Change(); });
    // The couplings, whoever changes a box.
    auto couple = [this](int32_t box, int32_t other) {
        // toggled also fires on changes made by code, so optionsToDialog and the presets drive
        // these couplings too; the dependent box is enabled only while its master is checked.
        connect(CheckBox[box], &QCheckBox::toggled, this, [this, other](bool on) {
            CheckBox[other]->setEnabled(on);
            // Box 24 is cleared when box 19 goes off but keeps its own state when box 19 comes on;
            // the other dependents copy their master both ways.
            if (other != 24 || !on) CheckBox[other]->setChecked(on);
        });
    };
    couple(4, 3);
    couple(8, 9);
    couple(19, 24);
    // Boxes 15 and 32 exclude each other: checking one clears the other, and both may be off.
    connect(CheckBox[15], &QCheckBox::toggled, this, [this](bool on) {
        if (on) CheckBox[32]->setChecked(false);
    });
    connect(CheckBox[32], &QCheckBox::toggled, this, [this](bool on) {
        if (on) CheckBox[15]->setChecked(false);
    });
}

void ToptionDlg::FormCreate() { Language(); }

void ToptionDlg::Language() {
    ComboBox1->setCurrentIndex(0);
    setWindowTitle(latin1(interfaceTextOf(32)));
    GroupBox1->setTitle(latin1(interfaceTextOf(123)));
    GroupBox2->setTitle(latin1(interfaceTextOf(124)));
    // Boxes 1 to 28 take the consecutive texts 125 to 152, box 29 takes 418, and boxes 30 to 32
    // take 554 to 556.
    for (int32_t box = 1; box <= 28; ++box) CheckBox[box]->setText(latin1(interfaceTextOf(124 + box)));
    CheckBox[29]->setText(latin1(interfaceTextOf(418)));
    for (int32_t box = 30; box <= 32; ++box) CheckBox[box]->setText(latin1(interfaceTextOf(524 + box)));
    RadioGroup2->setTitle(latin1(interfaceTextOf(153)));
    for (int32_t item = 0; item < 3; ++item) RadioGroup2->setItemText(item, latin1(interfaceTextOf(154 + item)));
    Label1->setText(latin1(interfaceTextOf(157)));
    Label2->setText(latin1(interfaceTextOf(158)));
    CancelBtn->setText(latin1(interfaceTextOf(33)));
    for (int32_t item = 0; item < 4; ++item) ComboBox1->setItemText(item, latin1(interfaceTextOf(159 + item)));
}

void ToptionDlg::optionsToDialog() {
    const uint8_t* flags = seatState.optionFlags;
    // Any nonzero flag byte counts as checked.
    for (int32_t box = 1; box <= 32; ++box) CheckBox[box]->setChecked(flags[kBoxByte[box]] != 0);
    // Byte 2 set picks item 0, otherwise byte 3 set picks item 1, otherwise item 2; if bytes 2 and
    // 3 are both set, the result is still item 0.
    RadioGroup2->setItemIndex(flags[2] ? 0 : flags[3] ? 1 : 2);
    // This is set after the boxes because the coupling to box 24 fires only when box 19 actually
    // changes; byte 8, the one box 19 edits, decides here even when box 19 kept its state.
    CheckBox[24]->setEnabled(flags[8] != 0);
    Edit1->setText(QString::number(displaySettings.viewDistance));
    Edit2->setText(QString::number(weatherState.nrSnowFlakes));
    Edit3->setText(latin1(netState.smtpServer));
}

bool ToptionDlg::dialogToOptions() {
    // Every field is checked before anything is taken over.
    const std::string distanceText = latin1Bytes(Edit1->text());
    char* end = nullptr;
    // strtod accepts decimals and leading spaces, and the check truncates the value, so '150.9'
    // gives 150, while '0.5' and '12 ' with a trailing space both fail.
    const double distance = std::strtod(distanceText.c_str(), &end);
    const bool distanceOk = !distanceText.empty() && end && *end == '\0' && std::isfinite(distance) &&
                            std::trunc(distance) >= 1 && std::trunc(distance) <= kMaxViewDistance;
    if (!distanceOk) {
        // The message names the field by its label's current text and quotes the rejected input;
        // returning false here leaves every option unchanged.
        showMessageBox(kProgramTitle, latin1Bytes(Label1->text()) + ": '" + distanceText + "'");
        return false;
    }
    const std::string snowText = latin1Bytes(Edit2->text());
    const int32_t snow = wholeInteger(snowText, kSnowWithoutNumber);
    // Zero snow flakes is allowed, unlike a zero view distance.
    if (snow < 0 || snow > kMaxSnowFlakes) {
        showMessageBox(kProgramTitle, latin1Bytes(Label2->text()) + ": '" + snowText + "'");
        return false;
    }
    uint8_t* flags = seatState.optionFlags;
    for (int32_t box = 1; box <= 32; ++box) flags[kBoxByte[box]] = CheckBox[box]->isChecked() ? 1 : 0;
    // Exactly one of bytes 2 to 4 becomes 1 when an item is chosen; with none chosen, itemIndex is
    // -1 and all three become 0.
    for (int32_t item = 0; item < 3; ++item) flags[2 + item] = RadioGroup2->itemIndex() == item ? 1 : 0;
    displaySettings.viewDistance = int32_t(std::trunc(distance));
    weatherState.nrSnowFlakes = snow;
    // snprintf cuts the text to fit the buffer and always ends it with a zero byte.
    std::snprintf(netState.smtpServer, sizeof netState.smtpServer, "%s", latin1Bytes(Edit3->text()).c_str());
    return true;
}

void ToptionDlg::ComboBox1Change() {
    const int32_t preset = ComboBox1->currentIndex();
    if (preset == 0) {
        // Item 0 puts back the stored options, which undoes any unsaved changes to every box.
        optionsToDialog();
        return;
    }
    // Item 2 reads states[1]. For example, row {21, {0, 1, 1}} checks box 21 for items 2 and 3 and
    // clears it for item 1.
    for (const PresetRow& row : kPresets) CheckBox[row.box]->setChecked(row.states[preset - 1] != 0);
}
