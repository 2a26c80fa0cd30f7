// The editor's home in `pelqa play`: a top-level X11 window of the host's,
// titled "PELQA", that the plug-in opens its editor inside, as in any host.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace tool {

class PlayWindow {
public:
    // Null when there is no display to open (the reason in `why`).
    static std::unique_ptr<PlayWindow> open(int width, int height, const std::string& title,
                                            std::string& why);
    virtual ~PlayWindow() = default;

    // The window id to hand to effEditOpen.
    virtual intptr_t handle() const = 0;
    virtual void show() = 0;
    // Reads the waiting events; false once the user has closed the window.
    virtual bool pump() = 0;
};

}  // namespace tool
