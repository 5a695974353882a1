#pragma once
// The program's windows, made once at its start and kept until it ends; the
// launcher and the game reach every one through this table.

class TForm1;
class TShowUni;
class TnewGameDlg;
class TchooseStartup;
class TbuildAUnit;
class TwaehleGegner;
class Tmunitionswahl;

struct LauncherWindows {
    TForm1* Form1 = nullptr;
    TShowUni* showUni = nullptr;
    TnewGameDlg* newGameDlg = nullptr;
    TchooseStartup* chooseStartup = nullptr;
    TbuildAUnit* buildAUnit = nullptr;
    TwaehleGegner* waehleGegner = nullptr;
    Tmunitionswahl* munitionswahl = nullptr;
};
extern LauncherWindows launcherWindows;

// Makes the windows in the program's order (the launcher's creation reads
// the settings and the file list), shows the launcher and lets its music
// label follow the titles. Tests call it after installing their seams.
void createLauncherWindows();
