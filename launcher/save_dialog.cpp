// The launcher's save dialog, which the game run's save commands use.

#include <string>

#include "launcher/launcher.h"
#include "platform/dialogs.h"

bool SaveDialog1(std::string& path) {
    FileDialogRequest request;
    request.save = true;
    request.filter = "Gorvantide 3D (*.sav)|*.sav";
    request.defaultExtension = "sav";
    request.confirmOverwrite = true;
    request.initialPath = "maps";
    return showFileDialog(request, path);
}
