/*
 * Shows one check box for each pair of the four players, in the lower triangle of a grid. Ticking
 * a box shows an "X" in the mirrored upper cell, through a toggled-to-setVisible connection.
 * showEnemyMatrix sets the boxes from seatState.enemyMatrix, and the public box array lets callers
 * read the ticks afterwards. Language sets the texts and widens the dialog to fit the title.
 */
#include "launcher/window/enemies_dialog.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>

#include <algorithm>

#include "datafiles/datafiles.h"
#include "platform/qt/qt_texts.h"
#include "rules/rules_state.h"

namespace {

constexpr int kCell = 28;
constexpr int kLeft = 30;
constexpr int kTop = 30;
// The matrix with its buttons.
constexpr int kMatrixWidth = 190;
constexpr int kMatrixHeight = 200;
// What a window manager's title bar holds beside the title: the window's
// icon and its buttons, with their spacing.
constexpr int kTitleBarExtras = 110;

}  // namespace

TwaehleGegner::TwaehleGegner(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("waehleGegner"));
    setFixedSize(kMatrixWidth, kMatrixHeight);
    matrix = new QWidget(this);
    matrix->setGeometry(0, 0, kMatrixWidth, kMatrixHeight);
    for (int i = 0; i < 4; ++i) {
        auto* row = new QLabel(QString::number(i + 1), matrix);
        row->setGeometry(10, kTop + i * kCell, 16, kCell);
        auto* column = new QLabel(QString::number(i + 1), matrix);
        column->setGeometry(kLeft + i * kCell + 6, 8, 16, 20);
    }
    // Only pairs with x > y get a box: 6 boxes for 4 players, from (1,0) to (3,2).
    for (int x = 1; x < 4; ++x)
        for (int y = 0; y < x; ++y) {
            QCheckBox*& tick = box[x][y];
            tick = named(new QCheckBox(matrix), ("x" + std::to_string(x) + "y" + std::to_string(y)).c_str());
            // box[x][y] sits in column y and row x.
            tick->setGeometry(kLeft + y * kCell + 4, kTop + x * kCell + 4, 20, 20);
            QLabel*& mark = mirror[x][y];
            // The mark takes the swapped name and position: mirror[2][0] is named x0y2 and sits in
            // column 2, row 0.
            mark = named(new QLabel(QStringLiteral("X"), matrix),
                         ("x" + std::to_string(y) + "y" + std::to_string(x)).c_str());
            mark->setGeometry(kLeft + x * kCell + 8, kTop + y * kCell + 4, 16, 20);
            mark->setVisible(false);
            connect(tick, &QCheckBox::toggled, mark, &QLabel::setVisible);
        }
    OKBtn = named(new QPushButton(QStringLiteral("OK"), matrix), "OKBtn");
    OKBtn->setGeometry(10, 160, 80, 25);
    CancelBtn = named(new QPushButton(QStringLiteral("Abbrechen"), matrix), "CancelBtn");
    CancelBtn->setGeometry(100, 160, 80, 25);
    connect(OKBtn, &QPushButton::clicked, this, [this] { done(1); });
    connect(CancelBtn, &QPushButton::clicked, this, [this] { done(2); });
}

void TwaehleGegner::FormCreate() { Language(); }

void TwaehleGegner::Language() {
    setWindowTitle(latin1(interfaceTextOf(446)));
    CancelBtn->setText(latin1(interfaceTextOf(33)));
    // Wide enough for the window manager to show the whole title, which is
    // wider than the matrix; the matrix stays in the middle.
    QFont bold = font();
    bold.setBold(true);
    // For example, a title 150 pixels wide plus 110 gives 260, which beats 190. The dialog becomes
    // 260 wide, and the matrix moves to (260 - 190) / 2 = 35.
    const int width = std::max(kMatrixWidth, QFontMetrics(bold).horizontalAdvance(windowTitle()) + kTitleBarExtras);
    setFixedSize(width, kMatrixHeight);
    matrix->move((width - kMatrixWidth) / 2, 0);
}

void TwaehleGegner::showEnemyMatrix() {
    for (int x = 1; x < 4; ++x)
        for (int y = 0; y < x; ++y) box[x][y]->setChecked(seatState.enemyMatrix[x][y] != 0);
}
