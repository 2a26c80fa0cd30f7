// Shows the real "Save Preset" dialog through the platform dialogs and
// prints what it returned, for a script that drives the dialog under a
// display: "chosen: PATH" (UTF-8) or "cancelled". With "--error TEXT" it
// shows the error message box instead and prints "dismissed".
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "dialogs/FileDialogs.h"
#include "presets/FileCommands.h"

int main(int argc, char** argv) {
    std::unique_ptr<FileDialogs> dialogs = createPlatformDialogs(0);
    if (argc == 3 && std::strcmp(argv[1], "--error") == 0) {
        dialogs->showError(argv[2]);
        std::printf("dismissed\n");
        return 0;
    }
    std::string path;
    if (dialogs->choose(FileCommands::savePresetRequest(), path))
        std::printf("chosen: %s\n", path.c_str());
    else
        std::printf("cancelled\n");
    std::fflush(stdout);
    return 0;
}
