#pragma once
// The program's windows, made once at its start and kept until it ends; the
// launcher and the game reach every one through this table.

class TForm1;
class TnewGameDlg;
class TwaehleGegner;

struct LauncherWindows {
    TForm1* Form1 = nullptr;
    TnewGameDlg* newGameDlg = nullptr;
    TwaehleGegner* waehleGegner = nullptr;
};
extern LauncherWindows launcherWindows;

// Makes the windows in the program's order (the launcher's creation reads
// the settings and the file list), shows the launcher and lets its music
// label follow the titles. Tests call it after installing their seams.
void createLauncherWindows();
