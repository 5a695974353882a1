#pragma once
// The salvage dialog TsalvageDlg, after a game that somebody won: the
// battle's results as a text file and the winners' units as a unit list
// that a later game starts from.

#include <QDialog>

class QPushButton;

class TsalvageDlg : public QDialog {
    Q_OBJECT

public:
    explicit TsalvageDlg(QWidget* parent = nullptr);

    void FormCreate();
    void Language();
    void Button1Click();
    void Button2Click();

    QPushButton *Button1 = nullptr, *Button2 = nullptr, *CancelBtn = nullptr;
};
