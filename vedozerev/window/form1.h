#pragma once
// The editor's window TForm1: one page control with the five tabs, their
// controls under the names the commands use, and the commands' handlers.
// The work of every command is the core's (vedozerev/vedozerev.h); the
// handlers read the controls, call the core and refresh what it changed.

#include <QWidget>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;
class QTableWidget;

// Which directory entry each row of a list box shows.
struct EditorListMaps {
    std::vector<int32_t> textureListMap;     // ListBox1
    std::vector<int32_t> objectListMap;      // ListBox3
    std::vector<int32_t> unitObjectListMap;  // ListBox4
    std::vector<int32_t> soundListMap;       // ListBox5
};
extern EditorListMaps editorListMaps;

class TForm1 : public QWidget {
    Q_OBJECT

public:
    explicit TForm1(QWidget* parent = nullptr);

    // Start-up: the base directory, the three archives and their lists, the
    // grids' widths and headings.
    void FormCreate();
    // Releases the working pixel buffers.
    void FormClose();

    void refreshTextureList();
    void refreshObjectTextureList();
    void refreshObjectLists();
    void refreshSoundList();

    // Tab "Kartentexturen".
    void Button1Click(QObject* sender);  // every "Durchsuchen" of a picture: Button1, Button12, Button18, Button20
    void Button3Click();
    void Button14Click();
    void Button2Click();
    void Button4Click();
    void Button5Click();
    void Button6Click();
    void Button7Click();
    void Button8Click();
    void Button9Click();
    void Button10Click();
    void Button11Click();
    void SpeedButton4Click();
    void Button15Click();
    void Button31Click();
    void drawBitmap(bool bitmap1);

    // Tab "Objekttexturen".
    void Button19Click();
    void Button16Click();
    void Button21Click();
    void drawBitmap2(bool alphaView);
    void ListBox1Click();
    void RadioGroup2Click();
    void RadioGroup1Click(int type);
    void Button23Click();
    void Button25Click();
    void Button24Click();
    void Button17Click();

    // Tab "normale Objekte".
    void Button22Click();
    void Button26Click();
    void RadioGroup3Click();
    void Button27Click(QObject* sender);  // Button27 scenery, Button32 building
    void Button30Click();
    void RadioGroup4Click();
    void ListBox3Click();
    void Button28Click();
    void Button29Click();

    // Tab "Einheitenanimationen".
    void Button33Click();
    void Button34Click(QObject* sender);  // Button34 to Button37
    void ListBox4Click();
    void Button45Click();
    void Button46Click();
    void Button47Click();
    void Button48Click();

    // Tab "Sounds".
    void Button41Click();
    void Button42Click();
    void ListBox5Click();
    void Button43Click();

    QTabWidget* PageControl1 = nullptr;

    // Kartentexturen
    QLineEdit *Edit1 = nullptr, *Edit2 = nullptr, *Edit3 = nullptr;
    QPushButton *Button1 = nullptr, *Button2 = nullptr, *Button3 = nullptr, *Button4 = nullptr, *Button5 = nullptr;
    QPushButton *Button6 = nullptr, *Button7 = nullptr, *Button8 = nullptr, *Button9 = nullptr, *Button10 = nullptr,
                *Button11 = nullptr;
    QPushButton *Button12 = nullptr, *Button13 = nullptr, *Button14 = nullptr, *Button15 = nullptr, *Button31 = nullptr;
    QLabel *Image1 = nullptr, *Image2 = nullptr;

    // Objekttexturen
    QLineEdit *Edit4 = nullptr, *Edit5 = nullptr, *MaskEdit1 = nullptr;
    QPushButton *Button16 = nullptr, *Button17 = nullptr, *Button18 = nullptr, *Button19 = nullptr, *Button20 = nullptr,
                *Button21 = nullptr, *Button23 = nullptr, *Button24 = nullptr, *Button25 = nullptr;
    QListWidget* ListBox1 = nullptr;
    QButtonGroup *RadioGroup1 = nullptr, *RadioGroup2 = nullptr;
    QLabel *Image3 = nullptr, *Image4 = nullptr;

    // normale Objekte
    QLineEdit* Edit6 = nullptr;
    QPushButton *Button22 = nullptr, *Button26 = nullptr, *Button27 = nullptr, *Button28 = nullptr, *Button29 = nullptr,
                *Button30 = nullptr, *Button32 = nullptr;
    QListWidget *ListBox2 = nullptr, *ListBox3 = nullptr;
    QButtonGroup *RadioGroup3 = nullptr, *RadioGroup4 = nullptr;
    QTableWidget* StringGrid1 = nullptr;
    QCheckBox *CheckBox1 = nullptr, *CheckBox2 = nullptr;
    QLabel* Label8 = nullptr;

    // Einheitenanimationen
    QLineEdit *Edit7 = nullptr, *Edit9 = nullptr, *Edit10 = nullptr, *Edit11 = nullptr, *Edit12 = nullptr;
    QPushButton *Button33 = nullptr, *Button34 = nullptr, *Button35 = nullptr, *Button36 = nullptr, *Button37 = nullptr;
    QPushButton *Button45 = nullptr, *Button46 = nullptr, *Button47 = nullptr, *Button48 = nullptr;
    QListWidget* ListBox4 = nullptr;
    QButtonGroup *RadioGroup5 = nullptr, *RadioGroup6 = nullptr;
    QTableWidget* StringGrid2 = nullptr;
    QLabel* Label10 = nullptr;

    // Sounds
    QLineEdit* Edit8 = nullptr;
    QPushButton *Button41 = nullptr, *Button42 = nullptr, *Button43 = nullptr;
    QListWidget* ListBox5 = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QWidget* makeTileTab();
    QWidget* makeTextureTab();
    QWidget* makeObjectTab();
    QWidget* makeAnimationTab();
    QWidget* makeSoundTab();

    // Connects a button to a command; an exception leaving the command is
    // shown in a message box and the window goes on.
    void onClick(QPushButton* button, std::function<void()> command);
    static void run(const std::function<void()>& command);

    void copySide(int32_t side);
    void showFiringPoints();
    // The folder of a chosen file becomes the working folder, as the
    // platform's dialogs leave it; returns that folder.
    static std::string enterFolderOf(const std::string& path);
    // A file chosen in an open dialog with the filter; empty when cancelled.
    std::string openFile(const char* filter);
    void setProgress(QLabel* label, const std::string& text);
    void sizeTexturePreviews();
};
