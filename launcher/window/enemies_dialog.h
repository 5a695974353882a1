#pragma once
// The opponents dialog TwaehleGegner: who fights whom, one check box per
// pair of players in the lower triangle of a 4 x 4 matrix.

#include <QDialog>

class QCheckBox;
class QLabel;
class QPushButton;

class TwaehleGegner : public QDialog {
    Q_OBJECT

public:
    explicit TwaehleGegner(QWidget* parent = nullptr);

    void FormCreate();
    void Language();
    // Ticks the boxes from the lower triangle of the enemy matrix.
    void showEnemyMatrix();

    // [row][column], row above column: x1y0 is box[1][0]; the mirrored
    // marks ("X") show which boxes are ticked.
    QCheckBox* box[4][4] = {};
    QLabel* mirror[4][4] = {};
    QPushButton *OKBtn = nullptr, *CancelBtn = nullptr;

private:
    QWidget* matrix = nullptr;
};
