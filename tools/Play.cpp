// The play command: the plug-in as a standalone instrument on JACK, with
// its editor in a window of its own, and the bank kept between runs.
//
// Threads: JACK's process thread runs the plug-in's audio (JackPlayer);
// this thread does everything else: the editor, its idle calls at about
// 30 Hz, and the state, saved once the audio has stopped.
#include "tools/Commands.h"

#include <signal.h>
#include <time.h>

#include <cstdio>
#include <memory>

#include "program/Program.h"
#include "tools/JackPlayer.h"
#include "tools/PlayState.h"
#include "tools/PlayWindow.h"
#include "tools/Session.h"
#include "tools/ToolError.h"

namespace tool {
namespace {

constexpr int32_t kPelqaId = 760438320;  // the plug-in's unique ID
constexpr int kDefaultWidth = 856, kDefaultHeight = 440;
// The main loop sleeps this long between idle calls, so a stop signal or a server shutdown is
// noticed within about 33 ms plus one idle call.
constexpr long kIdleNanoseconds = 33'000'000;  // about 30 Hz

// Set only by the handler and read by the main loop; volatile sig_atomic_t is the type a handler
// may write for the loop to see.
volatile sig_atomic_t stopRequested = 0;
void requestStop(int) { stopRequested = 1; }

// SIGHUP ends play too, so closing the terminal still takes the normal path that closes the editor
// and saves the state.
void catchStopSignals() {
    struct sigaction action{};
    action.sa_handler = requestStop;
    sigemptyset(&action.sa_mask);
    for (int s : {SIGINT, SIGTERM, SIGHUP}) ::sigaction(s, &action, nullptr);
}

// Rounds to whole seconds: 5,292,000 frames at 44100 Hz give 120 s, "2 min 00 s played, 0 xruns";
// 3725 s shows as "1 h 02 min 05 s". Only exactly one xrun drops the plural s.
std::string playedText(int64_t frames, double rate, int xruns) {
    const long seconds = long(double(frames) / rate + 0.5);
    char text[96];
    if (seconds >= 3600)
        std::snprintf(text, sizeof text, "%ld h %02ld min %02ld s played, %d xrun%s",
                      seconds / 3600, seconds / 60 % 60, seconds % 60, xruns,
                      xruns == 1 ? "" : "s");
    else
        std::snprintf(text, sizeof text, "%ld min %02ld s played, %d xrun%s", seconds / 60,
                      seconds % 60, xruns, xruns == 1 ? "" : "s");
    return text;
}

// The editor inside the window, while both last.
class EditorWindow {
public:
    // The editor is attached to the window before the window is mapped, so it appears with the
    // editor already inside.
    EditorWindow(PluginHost& host, std::unique_ptr<PlayWindow> window)
        : host(host), window(std::move(window)) {
        host.dispatch(vst::effEditOpen, 0, 0, reinterpret_cast<void*>(this->window->handle()));
        this->window->show();
    }
    // The body runs before the members are destroyed, so the plug-in lets go of the window while
    // it still exists.
    ~EditorWindow() { host.dispatch(vst::effEditClose); }
    bool idle() {
        host.dispatch(vst::effEditIdle);
        return window->pump();
    }

private:
    // Held by reference: an EditorWindow must be destroyed before its PluginHost, as runPlay does
    // by resetting it first.
    PluginHost& host;
    std::unique_ptr<PlayWindow> window;
};

// Null when the plug-in has no editor or no window can be opened; either way play goes on without
// one, with one line saying why.
std::unique_ptr<EditorWindow> openEditor(PluginHost& host) {
    vst::AEffect* fx = host.effect();
    if (!(fx->flags & vst::effFlagsHasEditor)) {
        std::printf("the plug-in has no editor; playing without a window\n");
        return nullptr;
    }
    int width = kDefaultWidth, height = kDefaultHeight;
    vst::ERect* rect = nullptr;
    // The plug-in hands back a pointer to its own rectangle; it is used only when the call
    // succeeds and the rectangle has positive width and height.
    if (host.dispatch(vst::effEditGetRect, 0, 0, &rect) && rect && rect->right > rect->left &&
        rect->bottom > rect->top) {
        width = rect->right - rect->left;
        height = rect->bottom - rect->top;
    }
    std::string why;
    std::unique_ptr<PlayWindow> window = PlayWindow::open(width, height, "PELQA", why);
    if (!window) {
        std::printf("%s: playing without a window\n", why.c_str());
        return nullptr;
    }
    return std::make_unique<EditorWindow>(host, std::move(window));
}

}  // namespace

// The JACK client is made first because the plug-in session must be opened at the server's sample
// rate and period.
int runPlay(const Options& options) {
    catchStopSignals();
    JackPlayer player("pelqa");
    Options opened = options;
    opened.sampleRate = int(player.sampleRate());
    opened.blockSize = player.periodFrames();
    std::unique_ptr<PluginHost> host = openSession(opened);  // and --bank
    vst::AEffect* fx = host->effect();
    // Audio runs in single precision (start(false) below), so processReplacing must exist.
    if (!(fx->flags & vst::effFlagsCanReplacing) || !fx->processReplacing)
        throw ToolError(kExitPlugin, "the plug-in cannot process in single precision");

    // The state belongs to PELQA alone; --bank takes its place for this run.
    const bool keepsState = fx->uniqueID == kPelqaId && host->hasPelqaShape();
    const std::string folder = keepsState ? stateFolder() : std::string();
    if (keepsState && options.bank.empty()) loadState(*host, folder);
    if (!options.program.empty()) host->setProgram(findProgram(*host, options.program));

    // The plug-in is switched on before the player starts calling it from the process thread.
    host->start(false);
    player.start(*host);
    for (const std::string& line : player.connect(options.midiPort))
        std::printf("%s\n", line.c_str());
    std::printf("playing \"%s\" as JACK client %s at %.0f Hz, %d frames a period\n",
                host->programName().c_str(), player.clientName().c_str(), player.sampleRate(),
                int(player.periodFrames()));
    std::unique_ptr<EditorWindow> editor;
    if (options.noGui)
        std::printf("no window (--no-gui); Ctrl-C ends\n");
    else
        editor = openEditor(*host);
    std::fflush(stdout);

    bool closed = false;
    while (!stopRequested && !player.serverGone() && !closed) {
        const timespec pause{0, kIdleNanoseconds};
        ::nanosleep(&pause, nullptr);
        if (editor && !editor->idle()) closed = true;
    }
    // The editor is closed while the plug-in is still open, the audio is stopped so the process
    // thread no longer calls the plug-in, then the plug-in is switched off; only after that are
    // its programs read for saving.
    editor.reset();
    player.stop();
    host->stop();

    if (keepsState) {
        const std::string failed = saveState(*host, folder);
        if (!failed.empty()) std::fprintf(stderr, "pelqa: warning: state not saved: %s\n", failed.c_str());
    }
    std::printf("%s\n", playedText(player.framesPlayed(), player.sampleRate(), player.xruns()).c_str());
    std::fflush(stdout);
    // The summary line is printed first; the reason is added in parentheses only when the server
    // gave one.
    if (player.serverGone())
        throw ToolError(kExitPlugin, std::string("the JACK server shut down") +
                                         (player.shutdownReason()[0]
                                              ? std::string(" (") + player.shutdownReason() + ")"
                                              : std::string()));
    return kExitOk;
}

}  // namespace tool

namespace tool {

std::string playHelp() {
    return R"(Usage: pelqa play [--program N|NAME] [--bank FILE.tnb] [--midi PORT]
                  [--connect] [--no-gui] [--plugin PATH]

Plays the plug-in live as a JACK client named "pelqa", with two audio
outputs (out_left, out_right) and one MIDI input (midi_in), at the server's
sample rate and period. Its editor opens in a window titled "PELQA";
closing the window, Ctrl-C or SIGTERM ends it. At the end one line tells
how long it played and how many xruns (audio drop-outs) there were.

The outputs are connected to the system's playback ports and the MIDI input
to every hardware MIDI port the server shows, whenever such ports exist.

Options:
      --program N|NAME   start with this program, by number or name
      --bank FILE.tnb    load this bank instead of the one saved last time
      --midi PORT        connect the MIDI input to this JACK port only
      --connect          connect to the system's ports (the default)
      --no-gui           no window; also without a display
      --plugin PATH      the VST 2.4 instrument to play (default: pelqa.so)
  -h, --help             show this help

PELQA's bank and current program are saved when play ends and loaded when
it starts, in $XDG_DATA_HOME/pelqa (else ~/.local/share/pelqa). A damaged
file there is renamed aside (NAME.damaged-DATE) and the factory bank used.

Exit status: 0 when ended by the window, Ctrl-C or SIGTERM; 3 when no JACK
server runs, the server shuts down while playing, or the plug-in cannot be
loaded; see 'pelqa --help' for the others.
)";
}

}  // namespace tool
