#pragma once
// The options dialog ToptionDlg: the graphics and rule switches, the view
// distance, the snow flakes and the mail server, with presets for the
// rules.

#include <QDialog>

#include <cstdint>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class RadioGroup;

class ToptionDlg : public QDialog {
    Q_OBJECT

public:
    explicit ToptionDlg(QWidget* parent = nullptr);

    void FormCreate();
    void Language();
    void optionsToDialog();
    // Takes the dialog's values over when every one of them is valid;
    // otherwise a message box names the field and nothing changes.
    bool dialogToOptions();
    void ComboBox1Change();

    QCheckBox* CheckBox[33] = {};   // CheckBox1 to CheckBox32 at their numbers
    RadioGroup* RadioGroup2 = nullptr;
    QGroupBox *GroupBox1 = nullptr, *GroupBox2 = nullptr;
    QLabel *Label1 = nullptr, *Label2 = nullptr, *Label3 = nullptr;
    QLineEdit *Edit1 = nullptr, *Edit2 = nullptr, *Edit3 = nullptr;
    QComboBox* ComboBox1 = nullptr;
    QPushButton *OKBtn = nullptr, *CancelBtn = nullptr;
};
