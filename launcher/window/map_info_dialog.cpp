/*
 * Shows the selected map's details and briefings, and hosts a help page viewer. TMapInfo paints
 * the map as a small picture from the global map state and fills labels and two fixed grids from
 * the setup and seat state. Its three buttons load one briefing block into the shared
 * TOKBottomDlg1 text box and run it modally. THelper is a resizable window whose browser fills it
 * and opens a local page at a given anchor.
 */
#include "launcher/window/map_info_dialog.h"

#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <string>

#include "datafiles/datafiles.h"
#include "datafiles/datafiles_state.h"
#include "launcher/launcher.h"
#include "launcher/window/launcher_windows.h"
#include "launcher/window/run_modal.h"
#include "platform/files.h"
#include "platform/qt/qt_texts.h"
#include "platform/qt/screen_place.h"
#include "render/render.h"
#include "rules/hexmap.h"
#include "rules/rules_state.h"

namespace {

// Side of the black square panel. The picture's longer side is kPicture, so it leaves a 2-pixel
// border, and 127 is the panel's centre.
constexpr int kPanel = 254;
constexpr int kPicture = 250;

// Builds a headerless, disabled table with fixed cell sizes. It puts an empty item in every cell,
// so later item(r, c)->setText calls always find an item.
QTableWidget* grid(QWidget* parent, const char* name, int rows, int columns) {
    auto* table = named(new QTableWidget(rows, columns, parent), name);
    table->horizontalHeader()->hide();
    table->verticalHeader()->hide();
    table->setEnabled(false);
    for (int c = 0; c < columns; ++c) table->setColumnWidth(c, 28);
    for (int r = 0; r < rows; ++r) table->setRowHeight(r, 20);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) table->setItem(r, c, new QTableWidgetItem());
    return table;
}

}  // namespace

TOKBottomDlg1::TOKBottomDlg1(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("OKBottomDlg1"));
    setWindowTitle(QString::fromLatin1(kProgramTitle));
    setFixedSize(420, 430);
    // Read-only box that the briefing buttons of TMapInfo fill.
    Memo1 = named(new QPlainTextEdit(this), "Memo1");
    Memo1->setGeometry(8, 8, 404, 380);
    Memo1->setReadOnly(true);
    OKBtn = named(new QPushButton(QStringLiteral("OK"), this), "OKBtn");
    OKBtn->setGeometry(326, 396, 86, 25);
    connect(OKBtn, &QPushButton::clicked, this, [this] { done(1); });
}

// textBox is held by reference, so the text box must outlive this dialog.
TMapInfo::TMapInfo(TOKBottomDlg1& box, QWidget* parent) : QDialog(parent), textBox(box) {
    setObjectName(QStringLiteral("MapInfo"));
    setWindowTitle(QString::fromLatin1(kProgramTitle));
    setFixedSize(540, 300);
    Panel2 = named(new QWidget(this), "Panel2");
    Panel2->setGeometry(8, 8, kPanel, kPanel);
    Panel2->setStyleSheet(QStringLiteral("background: black"));
    Karte = named(new QLabel(Panel2), "Karte");
    // Scaled contents let the picture stretch to whatever geometry showMapInfo gives the label.
    Karte->setScaledContents(true);
    Kartenname = named(new QLabel(this), "Kartenname");
    Kartenname->setGeometry(272, 8, 233, 20);
    Size = named(new QLabel(this), "Size");
    Size->setGeometry(272, 30, 260, 20);
    Player = named(new QLabel(this), "Player");
    Player->setGeometry(272, 52, 260, 20);
    // Plain text, so a map title or player list is never read as rich text.
    for (QLabel* shown : {Kartenname, Size, Player}) shown->setTextFormat(Qt::PlainText);
    Gegner = named(new QLabel(this), "Gegner");
    Gegner->setGeometry(272, 78, 140, 20);
    StringGrid1 = grid(this, "StringGrid1", 5, 5);
    StringGrid1->setGeometry(272, 98, 144, 104);
    Label1 = named(new QLabel(this), "Label1");
    Label1->setGeometry(272, 206, 140, 20);
    StringGrid2 = grid(this, "StringGrid2", 2, 5);
    StringGrid2->setGeometry(272, 226, 144, 44);
    Button1 = named(new QPushButton(this), "Button1");
    Button2 = named(new QPushButton(this), "Button2");
    Button3 = named(new QPushButton(this), "Button3");
    for (int i = 0; i < 3; ++i) {
        QPushButton* button = i == 0 ? Button1 : i == 1 ? Button2 : Button3;
        button->setGeometry(424, 98 + i * 32, 108, 26);
        // Button index 0, 1 or 2 is passed as the briefing block.
        connect(button, &QPushButton::clicked, this, [this, i] { showBriefing(i); });
    }
    OKBtn = named(new QPushButton(QStringLiteral("OK"), this), "OKBtn");
    OKBtn->setGeometry(446, 266, 86, 25);
    connect(OKBtn, &QPushButton::clicked, this, [this] { done(1); });
    // Row and column 0 hold the numbers 1 to 4 as titles; showMapInfo fills only cells 1 to 4.
    for (int i = 1; i <= 4; ++i) {
        StringGrid1->item(0, i)->setText(QString::number(i));
        StringGrid1->item(i, 0)->setText(QString::number(i));
        StringGrid2->item(0, i)->setText(QString::number(i));
    }
}

void TMapInfo::FormCreate() { Language(); }

void TMapInfo::Language() {
    Button1->setText(latin1(interfaceTextOf(203)));
    Button2->setText(latin1(interfaceTextOf(204)));
    Button3->setText(latin1(interfaceTextOf(205)));
    Gegner->setText(latin1(interfaceTextOf(206)));
    Label1->setText(latin1(interfaceTextOf(207)));
}

void TMapInfo::showMapInfo() {
    const MapState& map = mapState;
    // The clamp keeps the image at least one hex, and at most kMaxMapSize hexes, in each
    // direction. The size label below still shows the raw values.
    const int32_t width = std::clamp(map.mapWidth, 1, kMaxMapSize);
    const int32_t height = std::clamp(map.mapHeight, 1, kMaxMapSize);
    // Two pixels a hex, odd columns a pixel higher; the rest transparent.
    QImage picture(2 * width, 2 * height + 1, QImage::Format_ARGB32);
    picture.fill(Qt::transparent);
    for (int32_t x = 0; x < width; ++x)
        for (int32_t y = 0; y < height; ++y) {
            float red = 0, green = 0, blue = 0;
            minimapHexColour(x, y, terrainKind(map.hexGrid[x][y]), red, green, blue);
            // Each channel is brightened by 0.2 and capped at 1, so 0.5 becomes 0.7 and then 178
            // after truncation.
            auto channel = [](float c) { return int(std::min(c + 0.2f, 1.0f) * 255.0f); };
            const QColor colour(channel(red), channel(green), channel(blue));
            // Row 0 of the map is drawn at the bottom. With height 3, hex (0,0) covers rows 5 and
            // 6 of the 7-row image, hex (1,0) covers rows 4 and 5, and hex (1,2) covers rows 0 and
            // 1.
            const int top = 2 * (height - y - 1) + 1 - (x % 2);
            for (int dx = 0; dx < 2; ++dx)
                for (int dy = 0; dy < 2; ++dy) picture.setPixelColor(2 * x + dx, top + dy, colour);
        }
    Karte->setPixmap(QPixmap::fromImage(picture));
    const bool wide = width >= height;
    // Keeps the aspect ratio, with the longer side at 250 and the shorter side centred on 127. For
    // a 100 * 50 map, shorter is 125 and the label sits at (2, 65, 250, 125).
    const int shorter = int(std::lround(double(wide ? height : width) / double(wide ? width : height) * kPicture));
    if (wide) Karte->setGeometry(2, 127 - shorter / 2, kPicture, shorter);
    else Karte->setGeometry(127 - shorter / 2, 2, shorter, kPicture);

    Kartenname->setText(latin1(gameSetupNames.mapTitle));
    Size->setText(latin1(interfaceTextOf(18)) + QString::number(map.mapWidth) + QStringLiteral(" * ") +
                  QString::number(map.mapHeight));
    Player->setText(latin1(std::string(interfaceTextOf(202)) + definedPlayersText()));
    // Cell (q, p) marks with X that player p counts player q as an enemy. Row 1 of the second grid
    // holds each player's start zone count.
    for (int32_t p = 1; p <= 4; ++p) {
        for (int32_t q = 1; q <= 4; ++q)
            StringGrid1->item(q, p)->setText(seatState.enemyMatrix[p - 1][q - 1] ? QStringLiteral("X")
                                                                                 : QStringLiteral(" "));
        StringGrid2->item(1, p)->setText(QString::number(gameFileState.playerSetup[p - 1].startZoneCount));
    }
}

void TMapInfo::showBriefing(int32_t block) {
    // Set whole, the text opens at its first line; appended line by line,
    // the view would follow the last (blank) ones.
    QString text;
    // Lines are joined with newlines and no trailing one, so every line of the block is shown,
    // including blank ones.
    for (int32_t line = 0; line < kBriefingLines; ++line) {
        if (line > 0) text += QLatin1Char('\n');
        text += latin1(gameFileState.briefing[block][line]);
    }
    textBox.Memo1->setPlainText(text);
    textBox.Memo1->verticalScrollBar()->setValue(0);
    runModal(textBox);
}

THelper::THelper(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Helper"));
    resize(640, 480);
    // The window is placed inside the screen only after it has its final size.
    keepInsideScreen(*this);
    CppWebBrowser1 = named(new QTextBrowser(this), "CppWebBrowser1");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(CppWebBrowser1);
}

void THelper::FormCreate() { Language(); }

void THelper::Language() { setWindowTitle(latin1(interfaceTextOf(447))); }

void THelper::navigate(const std::string& path, const char* part) {
    // The path is matched without regard to case before it becomes a local file URL.
    QUrl page = QUrl::fromLocalFile(QString::fromStdString(resolvePathNoCase(path)));
    page.setFragment(QString::fromLatin1(part));
    CppWebBrowser1->setSource(page);
}
