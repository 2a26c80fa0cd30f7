// Shows the real dialogs through the platform dialogs, one after the other
// in one process (every wine start costs seconds), and prints one line for
// each, for a script that drives them under a display:
//   1. the "Save Preset" dialog: "chosen: PATH" (UTF-8) or "cancelled";
//   2. the same dialog again (the script has made the file exist by then);
//   3. the "Load Preset" dialog, the same way;
//   4. the error message box: "dismissed" once it is closed.
#include <cstdio>
#include <memory>
#include <string>

#include "dialogs/FileDialogs.h"
#include "presets/FileCommands.h"

namespace {

void showDialog(FileDialogs& dialogs, const FileDialogRequest& request) {
    std::string path;
    if (dialogs.choose(request, path))
        std::printf("chosen: %s\n", path.c_str());
    else
        std::printf("cancelled\n");
    std::fflush(stdout);
}

}  // namespace

int main() {
    std::unique_ptr<FileDialogs> dialogs = createPlatformDialogs(0);
    showDialog(*dialogs, FileCommands::savePresetRequest());
    showDialog(*dialogs, FileCommands::savePresetRequest());
    showDialog(*dialogs, FileCommands::loadPresetRequest());
    dialogs->showError(kMessageNotSaved);
    std::printf("dismissed\n");
    return 0;
}
