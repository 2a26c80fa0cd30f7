#include "tools/CrashGuard.h"

#include <signal.h>
#include <unistd.h>

#include <cstring>

#include "tools/ToolError.h"

namespace tool {
namespace {

char temporaryFile[4096];
volatile sig_atomic_t haveTemporaryFile = 0;
const char* volatile insidePlugin = nullptr;

// Only async-signal-safe calls from here on: write, unlink, _exit, raise.
void say(const char* text) {
    ssize_t ignored = ::write(STDERR_FILENO, text, std::strlen(text));
    (void)ignored;
}

const char* signalName(int signal) {
    switch (signal) {
    case SIGSEGV: return "segmentation fault";
    case SIGBUS: return "bus error";
    case SIGILL: return "illegal instruction";
    case SIGFPE: return "arithmetic exception";
    case SIGABRT: return "abort";
    default: return "signal";
    }
}

void onSignal(int signal) {
    if (haveTemporaryFile) ::unlink(temporaryFile);
    if (signal == SIGINT || signal == SIGTERM || signal == SIGHUP || signal == SIGQUIT) {
        say("\npelqa: interrupted\n");
        ::_exit(kExitSignalBase + signal);
    }
    const char* what = insidePlugin;
    if (what) {
        say("pelqa: error: the plug-in crashed while ");
        say(what);
        say(" (");
        say(signalName(signal));
        say(")\n");
        ::_exit(kExitPlugin);
    }
    // Our own fault: die the ordinary way, so it is seen and can be debugged.
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

}  // namespace

void CrashGuard::install() {
    // A plug-in that overflows its stack still gets its message out.
    static char alternateStack[64 * 1024];
    stack_t stack{};
    stack.ss_sp = alternateStack;
    stack.ss_size = sizeof alternateStack;
    ::sigaltstack(&stack, nullptr);

    struct sigaction action {};
    action.sa_handler = onSignal;
    action.sa_flags = SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (int signal : {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT})
        ::sigaction(signal, &action, nullptr);
    // The signals that ask us to stop. One that was ignored when we started
    // (nohup, a background job) stays ignored: that was the caller's choice.
    for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
        struct sigaction inherited {};
        if (::sigaction(signal, nullptr, &inherited) == 0 && inherited.sa_handler == SIG_IGN)
            continue;
        ::sigaction(signal, &action, nullptr);
    }
}

void CrashGuard::setTemporaryFile(const char* path) {
    haveTemporaryFile = 0;
    if (!path || std::strlen(path) >= sizeof temporaryFile) return;
    std::strcpy(temporaryFile, path);
    haveTemporaryFile = 1;
}

CrashGuard::Inside::Inside(const char* what) : previous(insidePlugin) { insidePlugin = what; }
CrashGuard::Inside::~Inside() { insidePlugin = previous; }

}  // namespace tool
