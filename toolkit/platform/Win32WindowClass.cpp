#include "toolkit/platform/Win32WindowClass.h"

#include <cwchar>
#include <mutex>

namespace {

class Registration {
public:
    const wchar_t* get(WNDPROC procedure) {
        std::lock_guard<std::mutex> lock(mutex);
        if (registered) return name;
        module = win32ThisModule();
        std::swprintf(name, sizeof name / sizeof name[0], L"PelqaFrame%p",
                      static_cast<void*>(module));
        WNDCLASSEXW c{};
        c.cbSize = sizeof c;
        c.lpfnWndProc = procedure;
        c.hInstance = module;
        c.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
        c.lpszClassName = name;
        registered = RegisterClassExW(&c) != 0;
        return registered ? name : nullptr;
    }

    // Runs when the module unloads (its static objects are destroyed then).
    // By then every window of the class is gone; a class left behind would
    // point at code that is no longer there.
    ~Registration() {
        if (registered) UnregisterClassW(name, module);
    }

private:
    std::mutex mutex;
    bool registered = false;
    HINSTANCE module = nullptr;
    wchar_t name[64] = {};
};

Registration registration;

}  // namespace

HINSTANCE win32ThisModule() {
    HMODULE module = nullptr;
    GetModuleHandleExW(
        GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
        reinterpret_cast<LPCWSTR>(&win32ThisModule), &module);
    return module;
}

const wchar_t* win32WindowClass(WNDPROC procedure) { return registration.get(procedure); }
