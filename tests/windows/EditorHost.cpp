// A small Windows host that opens the real editor of pelqa.dll the way a
// host does: LoadLibraryW, VSTPluginMain, effEditGetRect, effEditOpen with
// the HWND of a top-level window of its own, then effEditIdle from its
// message loop. It captures the editor's child window into a PPM file (the
// Windows stage compares it with the Linux offscreen reference), drags a
// knob, opens and closes the splash with clicks on the logo, and opens and
// closes the editor again, the second time after destroying its window.
// Needs a display (the stage runs it under Xvfb).
//
//   pelqa_editor_host LIBRARY OUTFILE.ppm
//
// Prints one line per check, then a count; exits non-zero on any failure.
#include <windows.h>
#include <shellapi.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/windows/HostWindow.h"
#include "vst/VstAbi.h"

namespace {

using EntryProc = vst::AEffect* (*)(vst::HostCallback);

constexpr int kWidth = 856;
constexpr int kHeight = 440;
// Parameter indices and knob corners, as the editor's layout places them.
constexpr int kCutoff = 6;
constexpr int kCutoffLeft = 512, kCutoffTop = 80;
constexpr int kVolume = 24;
constexpr int kVolumeLeft = 352, kVolumeTop = 320;
constexpr int kKnobHalf = 32;
constexpr int kLogoX = 84, kLogoY = 28;  // middle of the logo's click area

int passed = 0;
int failed = 0;

bool check(bool ok, const std::string& what) {
    std::printf("%s: %s\n", ok ? "ok  " : "FAIL", what.c_str());
    std::fflush(stdout);
    (ok ? passed : failed)++;
    return ok;
}

intptr_t hostCallback(vst::AEffect*, int32_t opcode, int32_t, intptr_t, void*, float) {
    if (opcode == vst::audioMasterVersion) return vst::kVstVersion;
    if (opcode == vst::audioMasterGetSampleRate) return 44100;
    if (opcode == vst::audioMasterGetBlockSize) return 512;
    return 0;
}

intptr_t dispatch(vst::AEffect* fx, int32_t opcode, int32_t index = 0, intptr_t value = 0,
                  void* ptr = nullptr, float opt = 0.0f) {
    return fx->dispatcher(fx, opcode, index, value, ptr, opt);
}

// Handles the thread's messages for a while, calling the editor's idle as a
// host's timer would.
void pumpFor(vst::AEffect* fx, int ms) {
    const DWORD end = GetTickCount() + DWORD(ms);
    do {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        if (fx) dispatch(fx, vst::effEditIdle);
        Sleep(10);
    } while (LONG(end - GetTickCount()) > 0);
}

HWND createHostWindow() {
    return ::createHostWindow(L"PELQA editor host", 0, 0, kWidth, kHeight);
}

// The window's pixels as 0xRRGGBB, copied from its device context.
std::vector<uint32_t> capture(HWND hwnd) {
    std::vector<uint32_t> pixels;
    HDC windowDc = GetDC(hwnd);
    if (!windowDc) return pixels;
    HDC memoryDc = CreateCompatibleDC(windowDc);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = kWidth;
    info.bmiHeader.biHeight = -kHeight;  // top row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP dib = CreateDIBSection(windowDc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (dib && bits) {
        HGDIOBJ old = SelectObject(memoryDc, dib);
        if (BitBlt(memoryDc, 0, 0, kWidth, kHeight, windowDc, 0, 0, SRCCOPY)) {
            GdiFlush();
            const auto* p = static_cast<const uint32_t*>(bits);
            pixels.assign(p, p + size_t(kWidth) * kHeight);
            for (uint32_t& v : pixels) v &= 0xffffff;
        }
        SelectObject(memoryDc, old);
        DeleteObject(dib);
    }
    DeleteDC(memoryDc);
    ReleaseDC(hwnd, windowDc);
    return pixels;
}

bool writePpm(const std::wstring& path, const std::vector<uint32_t>& pixels) {
    FILE* f = _wfopen(path.c_str(), L"wb");
    if (!f) return false;
    std::fprintf(f, "P6\n%d %d\n255\n", kWidth, kHeight);
    std::vector<unsigned char> row(size_t(kWidth) * 3);
    bool ok = true;
    for (int y = 0; y < kHeight && ok; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const uint32_t v = pixels[size_t(y) * kWidth + size_t(x)];
            row[size_t(x) * 3] = (unsigned char)(v >> 16);
            row[size_t(x) * 3 + 1] = (unsigned char)(v >> 8);
            row[size_t(x) * 3 + 2] = (unsigned char)v;
        }
        ok = std::fwrite(row.data(), 1, row.size(), f) == row.size();
    }
    return std::fclose(f) == 0 && ok;
}

int differingPixels(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
    if (a.size() != b.size()) return -1;
    int n = 0;
    for (size_t i = 0; i < a.size(); ++i) n += a[i] != b[i];
    return n;
}

// The editor's frame: the one child the editor puts into the host's window.
HWND editorChild(HWND parent) { return GetWindow(parent, GW_CHILD); }

void post(HWND hwnd, UINT message, WPARAM w, int x, int y) {
    PostMessageW(hwnd, message, w, MAKELPARAM(x, y));
}

void click(vst::AEffect* fx, HWND hwnd, int x, int y) {
    post(hwnd, WM_MOUSEMOVE, 0, x, y);
    post(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, x, y);
    post(hwnd, WM_LBUTTONUP, 0, x, y);
    pumpFor(fx, 300);
}

// Real input, as a user's: the pointer moved to a point of a window's
// client area, the left button pressed and released, through SendInput.
void moveTo(HWND hwnd, int x, int y) {
    POINT p{x, y};
    ClientToScreen(hwnd, &p);
    INPUT in{};
    in.type = INPUT_MOUSE;
    in.mi.dx = LONG((p.x * 65535 + GetSystemMetrics(SM_CXSCREEN) / 2) /
                    (GetSystemMetrics(SM_CXSCREEN) - 1));
    in.mi.dy = LONG((p.y * 65535 + GetSystemMetrics(SM_CYSCREEN) / 2) /
                    (GetSystemMetrics(SM_CYSCREEN) - 1));
    in.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    SendInput(1, &in, sizeof in);
}

void button(DWORD flags) {
    INPUT in{};
    in.type = INPUT_MOUSE;
    in.mi.dwFlags = flags;
    SendInput(1, &in, sizeof in);
}

// A vertical drag from a knob's middle, in steps, as a hand would.
void drag(vst::AEffect* fx, HWND hwnd, int x, int y, int dy) {
    moveTo(hwnd, x, y);
    pumpFor(fx, 50);
    button(MOUSEEVENTF_LEFTDOWN);
    pumpFor(fx, 50);
    for (int step = 1; step <= 10; ++step) {
        moveTo(hwnd, x, y + dy * step / 10);
        pumpFor(fx, 30);
    }
    button(MOUSEEVENTF_LEFTUP);
    pumpFor(fx, 300);
}

// Opens the editor in a new host window; returns the window, or null.
HWND openEditor(vst::AEffect* fx, const char* round) {
    HWND parent = createHostWindow();
    const bool opened = dispatch(fx, vst::effEditOpen, 0, 0, parent) != 0;
    HWND child = editorChild(parent);
    RECT r{};
    if (child) GetClientRect(child, &r);
    check(opened && child && (GetWindowLongW(child, GWL_STYLE) & WS_CHILD) &&
              r.right == kWidth && r.bottom == kHeight,
          std::string(round) + ": effEditOpen puts an 856 x 440 child window into the host's");
    pumpFor(fx, 500);
    return parent;
}

void run(vst::AEffect* fx, const std::wstring& outfile) {
    check((fx->flags & vst::effFlagsHasEditor) != 0, "the plug-in says it has an editor");
    vst::ERect* rect = nullptr;
    dispatch(fx, vst::effEditGetRect, 0, 0, &rect);
    check(rect && rect->left == 0 && rect->top == 0 && rect->right == kWidth &&
              rect->bottom == kHeight,
          "effEditGetRect gives 856 x 440");
    dispatch(fx, vst::effSetSampleRate, 0, 0, nullptr, 44100.0f);
    dispatch(fx, vst::effSetBlockSize, 0, 512);
    dispatch(fx, vst::effSetProgram, 0, 0);

    // First round: look, drag, splash, close.
    HWND parent = openEditor(fx, "first open");
    HWND child = editorChild(parent);
    if (!child) return;
    InvalidateRect(child, nullptr, FALSE);
    UpdateWindow(child);
    pumpFor(fx, 200);
    const std::vector<uint32_t> panel = capture(child);
    check(panel.size() == size_t(kWidth) * kHeight && writePpm(outfile, panel),
          "the editor's window captured and written");

    // A knob dragged by real pointer input: up on the cutoff, and down on
    // the volume (which the first program has at its top); 200 pixels span
    // the whole range.
    const float cutoff = fx->getParameter(fx, kCutoff);
    drag(fx, child, kCutoffLeft + kKnobHalf, kCutoffTop + kKnobHalf, -60);
    const float cutoffAfter = fx->getParameter(fx, kCutoff);
    check(std::fabs(cutoffAfter - std::min(1.0f, cutoff + 0.3f)) < 1e-4f,
          "a drag 60 pixels up on the cutoff knob changes the cutoff (" + std::to_string(cutoff) + " -> " +
              std::to_string(cutoffAfter) + ")");
    const float volume = fx->getParameter(fx, kVolume);
    drag(fx, child, kVolumeLeft + kKnobHalf, kVolumeTop + kKnobHalf, 60);
    const float volumeAfter = fx->getParameter(fx, kVolume);
    check(std::fabs(volumeAfter - std::max(0.0f, volume - 0.3f)) < 1e-4f,
          "a drag 60 pixels down on the volume knob lowers the volume (" +
                                    std::to_string(volume) + " -> " +
                                    std::to_string(volumeAfter) + ")");
    const std::vector<uint32_t> dragged = capture(child);
    check(differingPixels(panel, dragged) > 0, "the window shows the knobs turned");

    // The splash: a click on the logo covers the window with it, another
    // click takes it away again.
    click(fx, child, kLogoX, kLogoY);
    const std::vector<uint32_t> splash = capture(child);
    const int covered = differingPixels(dragged, splash);
    check(covered > kWidth * kHeight / 4,
          "a click on the logo shows the splash (" + std::to_string(covered) + " pixels changed)");
    click(fx, child, kLogoX, kLogoY);
    const std::vector<uint32_t> back = capture(child);
    const int left = differingPixels(dragged, back);
    check(left >= 0 && left < kWidth * kHeight / 100,
          "another click closes it (" + std::to_string(left) + " pixels differ from before)");
    check(fx->getParameter(fx, kVolume) == volumeAfter,
          "the splash's clicks leave the parameters alone");

    dispatch(fx, vst::effEditClose);
    pumpFor(fx, 100);
    check(!IsWindow(child), "effEditClose removes the editor's window");
    DestroyWindow(parent);
    pumpFor(nullptr, 100);

    // Second round: open and close again in a new window.
    parent = openEditor(fx, "second open");
    dispatch(fx, vst::effEditClose);
    pumpFor(fx, 100);
    check(GetWindow(parent, GW_CHILD) == nullptr, "second round: effEditClose empties the window");
    DestroyWindow(parent);
    pumpFor(nullptr, 100);

    // Third round: the host destroys its window before effEditClose.
    parent = openEditor(fx, "third open");
    HWND third = editorChild(parent);
    DestroyWindow(parent);
    pumpFor(fx, 200);
    check(!IsWindow(third), "third round: the host's window destroyed takes the editor's along");
    dispatch(fx, vst::effEditClose);
    pumpFor(fx, 100);
    check(true, "third round: effEditClose after that, and idle before it, do not crash");

    // And the editor still opens after that, and opening and closing it
    // again and again leaks no GDI or USER objects.
    parent = openEditor(fx, "fourth open");
    dispatch(fx, vst::effEditClose);
    pumpFor(fx, 100);
    const DWORD gdi = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
    const DWORD user = GetGuiResources(GetCurrentProcess(), GR_USEROBJECTS);
    for (int cycle = 0; cycle < 30; ++cycle) {
        dispatch(fx, vst::effEditOpen, 0, 0, parent);
        pumpFor(fx, 30);
        dispatch(fx, vst::effEditClose);
        pumpFor(fx, 10);
    }
    const DWORD gdiAfter = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
    const DWORD userAfter = GetGuiResources(GetCurrentProcess(), GR_USEROBJECTS);
    check(gdiAfter <= gdi + 2 && userAfter <= user + 2,
          "30 open/close cycles: GDI objects " + std::to_string(gdi) + " -> " +
              std::to_string(gdiAfter) + ", USER objects " + std::to_string(user) + " -> " +
              std::to_string(userAfter));
    DestroyWindow(parent);
    pumpFor(nullptr, 100);
}

}  // namespace

int main() {
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (!argv || argc != 3) {
        std::fprintf(stderr, "usage: pelqa_editor_host LIBRARY OUTFILE.ppm\n");
        return 2;
    }
    HMODULE library = LoadLibraryW(argv[1]);
    if (!check(library != nullptr, "pelqa.dll loads")) return 1;
    auto entry = reinterpret_cast<EntryProc>(
        reinterpret_cast<void*>(GetProcAddress(library, "VSTPluginMain")));
    vst::AEffect* fx = entry ? entry(hostCallback) : nullptr;
    if (check(fx && fx->magic == vst::kEffectMagic, "VSTPluginMain gives a plug-in")) {
        dispatch(fx, vst::effOpen);
        run(fx, argv[2]);
        dispatch(fx, vst::effClose);
        check(true, "effClose after the editor's rounds");
    }
    FreeLibrary(library);
    LocalFree(argv);
    std::printf("%d checks passed, %d failed\n", passed, failed);
    return failed == 0 ? 0 : 1;
}
