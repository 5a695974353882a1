#pragma once
// The outgoing-mail dialog TemailDlg: the turn files queued after an e-mail
// turn, sent at once (OK) or left to the player (Cancel); "alte löschen"
// deletes the turn file just played.

#include <QDialog>

class QLabel;
class QPushButton;

class TemailDlg : public QDialog {
    Q_OBJECT

public:
    explicit TemailDlg(QWidget* parent = nullptr);

    void FormCreate();
    void Language();
    // Deletes the played turn file; offered only for a file of the eMail
    // folder, never for a map.
    void Button1Click();
    // Readies "alte löschen" for the selected file.
    void offerDeletion();

    QLabel* Label[5] = {};   // Label1 to Label4 at their numbers
    QPushButton *OKBtn = nullptr, *CancelBtn = nullptr, *Button1 = nullptr;
};
