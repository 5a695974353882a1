#pragma once
// The two choosers of the unit editor: TchoosePic, the unit pictures of the
// texture archive with a preview, and TModellDlg, the unit models of the
// object archive. Both are modal; OK gives 1, Abbrechen 2.

#include <QDialog>

#include <cstdint>
#include <vector>

class QLabel;
class QListWidget;
class QPushButton;

class TchoosePic : public QDialog {
    Q_OBJECT

public:
    explicit TchoosePic(QWidget* parent = nullptr);

    // Lists the pictures (type 5) in directory order; the last line named
    // like current becomes the current line, and its preview is shown.
    void fillPictureList(const char* current);
    void ListBox1Click();
    void OKBtnClick();
    void CancelBtnClick();

    // The texture directory index of each line.
    std::vector<int32_t> pictureListIndexes;
    QListWidget* ListBox1 = nullptr;
    QLabel* Image1 = nullptr;
    QPushButton *OKBtn = nullptr, *CancelBtn = nullptr;
};

class TModellDlg : public QDialog {
    Q_OBJECT

public:
    explicit TModellDlg(QWidget* parent = nullptr);

    // Lists the unit models (type 0) of the object directory in its order.
    void fillModelList();
    void OKBtnClick();
    void CancelBtnClick();

    QListWidget* ListBox1 = nullptr;
    QPushButton *OKBtn = nullptr, *CancelBtn = nullptr;
};
