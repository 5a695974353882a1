#pragma once
// The program's windows, made once at its start and kept until it ends; the
// launcher and the game reach every one through this table.

// The program's name, the caption of its message boxes.
inline constexpr const char* kProgramTitle = "Gorvantide 3D";

class TForm1;
class TShowUni;
class TnewGameDlg;
class TchooseStartup;
class TbuildAUnit;
class ToptionDlg;
class TwaehleGegner;
class TnewPassword;
class TemailDlg;
class TMapInfo;
class TOKBottomDlg1;
class THelper;
class TsalvageDlg;
class Tmunitionswahl;
class TeinsteigenDlg;
class TwaitForNetWorks;

struct LauncherWindows {
    TForm1* Form1 = nullptr;
    TShowUni* showUni = nullptr;
    TnewGameDlg* newGameDlg = nullptr;
    TchooseStartup* chooseStartup = nullptr;
    TbuildAUnit* buildAUnit = nullptr;
    ToptionDlg* optionDlg = nullptr;
    TwaehleGegner* waehleGegner = nullptr;
    TnewPassword* newPassword = nullptr;
    TemailDlg* emailDlg = nullptr;
    TMapInfo* mapInfo = nullptr;
    TOKBottomDlg1* okBottomDlg = nullptr;
    THelper* helper = nullptr;
    TsalvageDlg* salvageDlg = nullptr;
    Tmunitionswahl* munitionswahl = nullptr;
    TeinsteigenDlg* einsteigenDlg = nullptr;
    TwaitForNetWorks* waitForNetWorks = nullptr;
};
extern LauncherWindows launcherWindows;

// Makes the windows in the program's order (the launcher's creation reads
// the settings and the file list), shows the launcher and lets its music
// label follow the titles. Tests call it after installing their seams.
void createLauncherWindows();
// Every window but the launcher in the new language, in the program's order.
void relabelWindows();
