// A small stand-alone host that loads the built plug-in library the way a
// real host does (LoadLibraryW on Windows, dlopen elsewhere), checks both
// entry names and the identity, renders a chord and writes it to a file.
// Built for both targets from this one source, so the Windows DLL and the
// Linux library render the same score and the files can be compared.
//
//   pelqa_render_host LIBRARY OUTFILE      check and render
//   pelqa_render_host --compare A B BOUND  compare two renders
//
// Both modes print one line per check, then a count, and exit non-zero on
// any failure.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "vst/EventList.h"
#include "vst/VstAbi.h"

#if defined(_WIN32)
#include <windows.h>
#include <shellapi.h>
#else
#include <dlfcn.h>
#endif

namespace {

using EntryProc = vst::AEffect* (*)(vst::HostCallback);

constexpr int kBlock = 512;
constexpr int kBlocks = 100;  // a little over a second at 44100 Hz
constexpr int kFrames = kBlock * kBlocks;

int passed = 0;
int failed = 0;

bool check(bool ok, const std::string& what) {
    std::printf("%s: %s\n", ok ? "ok  " : "FAIL", what.c_str());
    (ok ? passed : failed)++;
    return ok;
}

int finish() {
    std::printf("%d checks passed, %d failed\n", passed, failed);
    return failed == 0 ? 0 : 1;
}

// The library, opened from a path given as UTF-8 (as wide characters on
// Windows, so a path with non-ASCII characters loads too).
class Library {
public:
#if defined(_WIN32)
    explicit Library(const std::wstring& path) : handle(LoadLibraryW(path.c_str())) {}
    ~Library() {
        if (handle) FreeLibrary(handle);
    }
    EntryProc entry(const char* name) const {
        return reinterpret_cast<EntryProc>(reinterpret_cast<void*>(GetProcAddress(handle, name)));
    }
    bool loaded() const { return handle != nullptr; }

private:
    HMODULE handle;
#else
    explicit Library(const std::string& path) : handle(dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) {}
    ~Library() {
        if (handle) dlclose(handle);
    }
    EntryProc entry(const char* name) const {
        return reinterpret_cast<EntryProc>(dlsym(handle, name));
    }
    bool loaded() const { return handle != nullptr; }

private:
    void* handle;
#endif
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;
};

intptr_t hostCallback(vst::AEffect*, int32_t opcode, int32_t, intptr_t, void*, float) {
    if (opcode == vst::audioMasterVersion) return vst::kVstVersion;
    if (opcode == vst::audioMasterGetSampleRate) return 44100;
    if (opcode == vst::audioMasterGetBlockSize) return kBlock;
    return 0;
}

intptr_t dispatch(vst::AEffect* fx, int32_t opcode, int32_t index = 0, intptr_t value = 0,
                  void* ptr = nullptr, float opt = 0.0f) {
    return fx->dispatcher(fx, opcode, index, value, ptr, opt);
}

std::string text(vst::AEffect* fx, int32_t opcode) {
    char buffer[256] = {};
    dispatch(fx, opcode, 0, 0, buffer);
    return buffer;
}

void checkIdentity(vst::AEffect* fx, const std::string& via) {
    check(fx->magic == vst::kEffectMagic, via + ": record carries the 'VstP' tag");
    check(fx->numParams == 25, via + ": 25 parameters, got " + std::to_string(fx->numParams));
    check(fx->numPrograms == 99, via + ": 99 programs, got " + std::to_string(fx->numPrograms));
    check(fx->numInputs == 0 && fx->numOutputs == 2,
          via + ": 0 inputs and 2 outputs, got " + std::to_string(fx->numInputs) + " and " +
              std::to_string(fx->numOutputs));
    check(fx->uniqueID == 760438320, via + ": unique ID 760438320, got " +
                                         std::to_string(fx->uniqueID));
    const int32_t wanted = vst::effFlagsIsSynth | vst::effFlagsCanReplacing |
                           vst::effFlagsCanDoubleReplacing;
    check((fx->flags & wanted) == wanted && !(fx->flags & vst::effFlagsProgramChunks),
          via + ": synth, single and double precision, no chunks");
    check(text(fx, vst::effGetEffectName) == "PELQA", via + ": effect name \"PELQA\"");
    check(text(fx, vst::effGetProductString) == "PELQA", via + ": product \"PELQA\"");
    check(text(fx, vst::effGetVendorString) == "Tenvik Software",
          via + ": vendor \"Tenvik Software\"");
    check(dispatch(fx, vst::effGetVendorVersion) == 1000, via + ": vendor version 1000");
    check(dispatch(fx, vst::effGetPlugCategory) == vst::kPlugCategSynth, via + ": synth category");
}

// A chord with notes starting inside blocks, a release, and a pitch bend:
// enough to run the oscillators, filter, envelopes and LFO through exp, pow,
// sin and cos, whose last bits may differ between C libraries.
struct Score {
    int block;
    int32_t offset;
    unsigned char status, data1, data2;
};
constexpr Score kScore[] = {
    {0, 0, 0x90, 48, 100},   {0, 17, 0x90, 60, 90},  {0, 301, 0x90, 64, 80},
    {1, 5, 0x90, 67, 70},    {20, 100, 0xE0, 0, 80}, {40, 0, 0x80, 64, 0},
    {60, 250, 0x80, 48, 0},  {60, 251, 0x80, 60, 0}, {60, 252, 0x80, 67, 0},
};

void sendBlockEvents(vst::AEffect* fx, int block) {
    vst::EventList list(sizeof kScore / sizeof kScore[0]);
    for (const Score& s : kScore)
        if (s.block == block) list.add(s.offset, s.status, s.data1, s.data2);
    if (list.size() == 0) return;
    dispatch(fx, vst::effProcessEvents, 0, 0, list.events());
}

template <typename Sample>
bool renderScore(vst::AEffect* fx, std::vector<Sample>& out) {
    dispatch(fx, vst::effSetSampleRate, 0, 0, nullptr, 44100.0f);
    dispatch(fx, vst::effSetBlockSize, 0, kBlock);
    dispatch(fx, vst::effSetProgram, 0, 0);
    dispatch(fx, vst::effMainsChanged, 0, 1);
    out.assign(kFrames, 0);
    std::vector<Sample> right(kBlock);
    bool same = true;
    for (int b = 0; b < kBlocks; ++b) {
        sendBlockEvents(fx, b);
        Sample* outputs[2] = {out.data() + b * kBlock, right.data()};
        if constexpr (sizeof(Sample) == sizeof(double))
            fx->processDoubleReplacing(fx, nullptr, outputs, kBlock);
        else
            fx->processReplacing(fx, nullptr, outputs, kBlock);
        same = same && std::memcmp(outputs[0], outputs[1], sizeof(Sample) * kBlock) == 0;
    }
    dispatch(fx, vst::effMainsChanged, 0, 0);
    return same;
}

template <typename Sample>
void checkSound(const std::vector<Sample>& out, const char* precision) {
    double peak = 0;
    bool finite = true;
    for (Sample s : out) {
        finite = finite && std::isfinite(s);
        peak = std::fmax(peak, std::fabs(static_cast<double>(s)));
    }
    check(finite, std::string(precision) + " render: every sample finite");
    char line[96];
    std::snprintf(line, sizeof line, "%s render: not silent (peak %.6g)", precision, peak);
    check(peak > 1e-4, line);
}

int runHost(const std::string& libraryPath, const std::string& outPath) {
#if defined(_WIN32)
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    const std::wstring widePath = argv && argc > 1 ? std::wstring(argv[1]) : std::wstring();
    LocalFree(argv);
    const Library library(widePath);
    // The narrow argument went through the ANSI code page; show the real name.
    std::string shown(static_cast<size_t>(WideCharToMultiByte(
                          CP_UTF8, 0, widePath.c_str(), -1, nullptr, 0, nullptr, nullptr)),
                      '\0');
    WideCharToMultiByte(CP_UTF8, 0, widePath.c_str(), -1, &shown[0],
                        static_cast<int>(shown.size()), nullptr, nullptr);
    shown.resize(std::strlen(shown.c_str()));
    (void)libraryPath;
#else
    const std::string& shown = libraryPath;
    const Library library(libraryPath);
#endif
    if (!check(library.loaded(), "loads " + shown)) return finish();
    const EntryProc vstMain = library.entry("VSTPluginMain");
    const EntryProc oldMain = library.entry("main");
    check(vstMain != nullptr, "exports VSTPluginMain");
    check(oldMain != nullptr, "exports main");
    if (!vstMain || !oldMain) return finish();
    check(vstMain == oldMain, "main and VSTPluginMain are the same function");

    // Each call must hand out a record of its own.
    vst::AEffect* first = vstMain(hostCallback);
    vst::AEffect* second = oldMain(hostCallback);
    if (!check(first && second, "both entry names create a plug-in")) return finish();
    check(first != second, "each call creates a fresh record");
    dispatch(first, vst::effOpen);
    dispatch(second, vst::effOpen);
    checkIdentity(first, "VSTPluginMain");
    checkIdentity(second, "main");
    dispatch(second, vst::effClose);

    std::vector<double> doubles;
    std::vector<float> floats;
    check(renderScore(first, doubles), "double render: both outputs equal");
    check(renderScore(first, floats), "single render: both outputs equal");
    dispatch(first, vst::effClose);
    checkSound(doubles, "double");
    checkSound(floats, "single");

    // The file: the double render, then the single one, both native-endian
    // (both targets are little-endian x86-64).
    FILE* file = std::fopen(outPath.c_str(), "wb");
    bool written = file != nullptr;
    if (file) {
        written = std::fwrite(doubles.data(), sizeof(double), doubles.size(), file) ==
                      doubles.size() &&
                  std::fwrite(floats.data(), sizeof(float), floats.size(), file) == floats.size();
        written = std::fclose(file) == 0 && written;
    }
    check(written, "render written to " + outPath);
    return finish();
}

bool readRender(const char* path, std::vector<double>& doubles, std::vector<float>& floats) {
    FILE* file = std::fopen(path, "rb");
    if (!file) return false;
    doubles.assign(kFrames, 0);
    floats.assign(kFrames, 0);
    const bool ok = std::fread(doubles.data(), sizeof(double), kFrames, file) == kFrames &&
                    std::fread(floats.data(), sizeof(float), kFrames, file) == kFrames &&
                    std::fgetc(file) == EOF;
    std::fclose(file);
    return ok;
}

// Largest difference of two renders, relative to the larger peak of the
// two, so that a near-zero sample cannot inflate it.
template <typename Sample>
double largestDifference(const std::vector<Sample>& a, const std::vector<Sample>& b,
                         size_t& where) {
    double peak = 0, largest = 0;
    for (size_t i = 0; i < a.size(); ++i)
        peak = std::fmax(peak, std::fmax(std::fabs(double(a[i])), std::fabs(double(b[i]))));
    where = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        const double d = std::fabs(double(a[i]) - double(b[i]));
        if (!(d <= largest)) {  // a NaN counts as the largest difference
            largest = d;
            where = i;
        }
    }
    return peak > 0 ? largest / peak : largest;
}

int runCompare(const char* pathA, const char* pathB, double bound) {
    std::vector<double> doublesA, doublesB;
    std::vector<float> floatsA, floatsB;
    const bool readA = check(readRender(pathA, doublesA, floatsA), std::string("reads ") + pathA);
    const bool readB = check(readRender(pathB, doublesB, floatsB), std::string("reads ") + pathB);
    if (!readA || !readB) return finish();
    size_t where = 0;
    char line[160];
    const double d = largestDifference(doublesA, doublesB, where);
    std::snprintf(line, sizeof line,
                  "double renders agree: largest difference %.3g of the peak at frame %zu"
                  " (bound %.3g)", d, where, bound);
    check(d <= bound, line);
    // One rounding step of a float is about 6e-8 of its value.
    const double floatBound = std::fmax(bound, 2.4e-7);
    const double f = largestDifference(floatsA, floatsB, where);
    std::snprintf(line, sizeof line,
                  "single renders agree: largest difference %.3g of the peak at frame %zu"
                  " (bound %.3g)", f, where, floatBound);
    check(f <= floatBound, line);
    return finish();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 5 && std::strcmp(argv[1], "--compare") == 0)
        return runCompare(argv[2], argv[3], std::atof(argv[4]));
    if (argc == 3) return runHost(argv[1], argv[2]);
    std::fprintf(stderr,
                 "usage: %s LIBRARY OUTFILE\n       %s --compare A B BOUND\n", argv[0], argv[0]);
    return 2;
}
