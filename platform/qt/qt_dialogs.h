#pragma once
// Qt's message boxes and dialogs behind the seams of platform/messagebox.h
// and platform/dialogs.h, for the programs; texts are Latin-1 bytes.

void installQtDialogs();
// Qt's own words (dialog buttons, file and colour dialogs) in German, from
// Qt's translations, or back in English; false when German is asked and the
// translation cannot be loaded.
bool useGermanQtTexts(bool german);
