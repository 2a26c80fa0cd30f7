// Shows the save dialog and an error message through the real zenity, for
// zenity-smoke.sh to answer; prints the chosen path.
#include <cstdio>
#include <string>

#include "dialogs/FileDialogs.h"

int main() {
    std::unique_ptr<FileDialogs> dialogs = createPlatformDialogs(0);
    FileDialogRequest request;
    request.kind = FileDialogKind::Save;
    request.title = "Save Preset";
    request.filters = {{"Preset Files (*.tnp)", "*.tnp"}, {"All Files (*.*)", "*.*"}};
    request.defaultExtension = "tnp";
    request.flags = kDialogOverwritePrompt | kDialogPathMustExist;
    std::string path;
    if (!dialogs->choose(request, path)) return 2;
    dialogs->showError("The file could not be saved.");
    std::printf("%s\n", path.c_str());
    return 0;
}
