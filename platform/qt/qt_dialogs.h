#pragma once
// Qt's message boxes and dialogs behind the seams of platform/messagebox.h
// and platform/dialogs.h, for the programs; texts are Latin-1 bytes.

void installQtDialogs();
