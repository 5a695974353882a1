#pragma once
// The launcher window TForm1: the program's main window. It lists the maps,
// saved games and e-mail turn files, shows the selected file's data, keeps
// the display, sound, music and language settings in Settings.Dat, and
// opens the setup dialogs and the unit editor.

#include <QWidget>

#include <cstdint>
#include <string>

class QCheckBox;
class QCloseEvent;
class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class RadioGroup;

class TForm1 : public QWidget {
    Q_OBJECT

public:
    explicit TForm1(QWidget* parent = nullptr);

    // The launcher's creation: log, generator and first shared seed, file
    // list, settings, archives, texts and captions, the last file again.
    void FormCreate();
    // Texts of the chosen language into every caption and hint.
    void Language();
    void FormClose();

    // File list and selection.
    void lookForMapFiles();
    void ListBox1Click();
    bool loadMapData(const char* path);

    // Settings.
    void saveSettings();
    void loadSettings();
    void ListBox2Click();
    void CheckBox2Click();
    void CheckBox3Click();
    void RadioGroup3Click();

    void Button2Click();

    QListWidget *ListBox1 = nullptr, *ListBox2 = nullptr;
    RadioGroup *RadioGroup1 = nullptr, *RadioGroup2 = nullptr, *RadioGroup3 = nullptr;
    QCheckBox *CheckBox1 = nullptr, *CheckBox2 = nullptr, *CheckBox3 = nullptr;
    QGroupBox *GroupBox1 = nullptr, *GroupBox3 = nullptr;
    QLabel *Label1 = nullptr, *Label2 = nullptr, *Label3 = nullptr, *Label4 = nullptr, *Label5 = nullptr,
           *Label6 = nullptr, *Label7 = nullptr, *Label8 = nullptr, *Label9 = nullptr, *stStatus = nullptr;
    QPushButton *Button1 = nullptr, *Button2 = nullptr, *Button3 = nullptr, *Button4 = nullptr, *Button5 = nullptr,
                *Button6 = nullptr, *Button7 = nullptr, *Button8 = nullptr, *Button9 = nullptr, *Button10 = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // The music title at random from the scanned folder, shown in Label6
    // when it plays.
    void playRandomTitle();
    void selectFileRow(int32_t row);
};

// "day.month.year   hh:mm:ss" of the file's last change; empty when it
// cannot be read.
std::string formatFileDate(const char* path);
