#pragma once
// TwaitForNetWorks: after the unit choice the host waits here for the
// joiners' unit lists and a joiner for the game file; it lists the awaited
// players and carries the chat. The lobby closes it with OK.

#include <QDialog>

class QLabel;
class QLineEdit;
class QListWidget;

class TwaitForNetWorks : public QDialog {
    Q_OBJECT

public:
    explicit TwaitForNetWorks(QWidget* parent = nullptr);

    void FormCreate();
    void Language();
    void FormShow();
    void Edit1KeyPress(int key);

    QListWidget *ListBox1 = nullptr, *ListBox2 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QLabel* Label11 = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
};
