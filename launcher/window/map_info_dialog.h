#pragma once
// The map information window TMapInfo: the selected map's picture, name,
// size, players, who fights whom and the start zones; its buttons show the
// briefing texts in the text box TOKBottomDlg1. And the help viewer THelper
// beside the launcher.

#include <QDialog>
#include <QWidget>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;
class QTextBrowser;

class TOKBottomDlg1 : public QDialog {
    Q_OBJECT

public:
    explicit TOKBottomDlg1(QWidget* parent = nullptr);
    QPlainTextEdit* Memo1 = nullptr;
    QPushButton* OKBtn = nullptr;
};

class TMapInfo : public QDialog {
    Q_OBJECT

public:
    explicit TMapInfo(TOKBottomDlg1& textBox, QWidget* parent = nullptr);

    void FormCreate();
    void Language();
    // Fills the window from the selected file's header.
    void showMapInfo();
    // The intro, comment or mission-goal text block in the text box.
    void showBriefing(int32_t block);

    QLabel *Karte = nullptr, *Kartenname = nullptr, *Size = nullptr, *Player = nullptr, *Gegner = nullptr,
           *Label1 = nullptr;
    QWidget* Panel2 = nullptr;
    QTableWidget *StringGrid1 = nullptr, *StringGrid2 = nullptr;
    QPushButton *Button1 = nullptr, *Button2 = nullptr, *Button3 = nullptr, *OKBtn = nullptr;

private:
    TOKBottomDlg1& textBox;
};

class THelper : public QWidget {
    Q_OBJECT

public:
    explicit THelper(QWidget* parent = nullptr);
    void FormCreate();
    void Language();
    // Shows the page of the working folder, opened at the part whose anchor
    // is `part`.
    void navigate(const std::string& path, const char* part);

    QTextBrowser* CppWebBrowser1 = nullptr;
};
