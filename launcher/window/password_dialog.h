#pragma once
// The password dialog TnewPassword: a new password typed twice (mode 0), or
// the stored one asked for (mode 1, the second field hidden by the caller).

#include <QDialog>

#include <cstdint>

class QLabel;
class QLineEdit;
class QPushButton;

class TnewPassword : public QDialog {
    Q_OBJECT

public:
    explicit TnewPassword(QWidget* parent = nullptr);

    void FormCreate();
    void Language();
    // OK: in mode 0 when both fields agree; always in mode 1. Only printable
    // ASCII is taken.
    void Edit1Change();
    // Readies the dialog for a mode: both fields empty, the second one
    // shown only for a new password.
    void setMode(uint8_t mode);

    uint8_t mode = 0;
    QLabel *Label1 = nullptr, *Label2 = nullptr;
    QLineEdit *Edit1 = nullptr, *Edit2 = nullptr;
    QPushButton *OKBtn = nullptr, *CancelBtn = nullptr;
};
