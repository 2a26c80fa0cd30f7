// Last words when the process is stopped by a signal: a plug-in that
// crashes, or the user or the system asking us to stop (SIGINT, SIGTERM,
// SIGHUP, SIGQUIT; ended with 128 plus the signal's number, and left
// ignored when we started with it ignored). Either way the half-written
// output file is removed, and a crash inside the plug-in becomes a one-line
// error with the plug-in's exit status instead of a core dump of ours.
#pragma once

namespace tool {

class CrashGuard {
public:
    // Installs the handlers once, early in main.
    static void install();

    // The temporary file to remove if the process is stopped; null when
    // there is none (the copy is kept in a fixed buffer: a signal handler
    // may not allocate).
    static void setTemporaryFile(const char* path);

    // Marks the time spent inside the plug-in's code, with what the host
    // asked of it. Nestable.
    class Inside {
    public:
        explicit Inside(const char* what);
        ~Inside();
        Inside(const Inside&) = delete;
        Inside& operator=(const Inside&) = delete;

    private:
        const char* previous;
    };
};

}  // namespace tool
