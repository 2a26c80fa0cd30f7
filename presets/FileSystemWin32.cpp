// Whole-file reads and safe replacement on Windows. Paths arrive as UTF-8
// and are opened through the wide-character calls, so a name with any
// characters the file dialog can return works.
#include "presets/FileSystem.h"

#include <windows.h>

#include <atomic>
#include <string>

#include "dialogs/Utf16.h"

namespace {

static_assert(sizeof(wchar_t) == sizeof(char16_t), "wide characters are UTF-16 on Windows");

std::wstring widen(const std::string& utf8) {
    const std::u16string wide = utf8ToUtf16(utf8);
    return std::wstring(wide.begin(), wide.end());
}

// A path of MAX_PATH characters or more only opens with the "\\?\" prefix,
// which takes a full path with backslashes. The dialog returns up to 259
// characters, and the temporary name beside it is longer still.
std::wstring longPathForm(const std::wstring& path) {
    if (path.size() < MAX_PATH - 32 || path.rfind(L"\\\\?\\", 0) == 0) return path;
    DWORD needed = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (needed == 0) return path;
    std::wstring full(needed, L'\0');
    DWORD length = GetFullPathNameW(path.c_str(), needed, &full[0], nullptr);
    if (length == 0 || length >= needed) return path;
    full.resize(length);
    if (full.rfind(L"\\\\", 0) == 0) return L"\\\\?\\UNC\\" + full.substr(2);
    return L"\\\\?\\" + full;
}

bool writeAll(HANDLE file, const char* data, size_t size) {
    while (size > 0) {
        const DWORD chunk = size > (1u << 30) ? (1u << 30) : static_cast<DWORD>(size);
        DWORD written = 0;
        if (!WriteFile(file, data, chunk, &written, nullptr) || written == 0) return false;
        data += written;
        size -= written;
    }
    return true;
}

}  // namespace

bool readWholeFile(const std::string& path, std::string& contents) {
    // No sharing restrictions: a file another program holds open still reads.
    HANDLE file = CreateFileW(longPathForm(widen(path)).c_str(), GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    std::string data;
    char buffer[65536];
    bool ok = true;
    for (;;) {
        DWORD got = 0;
        if (!ReadFile(file, buffer, sizeof buffer, &got, nullptr)) {
            ok = false;
            break;
        }
        if (got == 0) break;
        try {
            data.append(buffer, got);
        } catch (...) {
            ok = false;
            break;
        }
    }
    CloseHandle(file);
    if (ok) contents.swap(data);
    return ok;
}

bool replaceFileContents(const std::string& path, const std::string& contents) {
    const std::wstring target = longPathForm(widen(path));
    const DWORD attributes = GetFileAttributesW(target.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES) {
        // A folder, or a file marked read-only, stays as it is.
        if (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)) return false;
    }

    static std::atomic<unsigned> counter{0};
    std::wstring temporary;
    HANDLE file = INVALID_HANDLE_VALUE;
    for (int attempt = 0; attempt < 100 && file == INVALID_HANDLE_VALUE; ++attempt) {
        temporary = target + L".tmp" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                    std::to_wstring(counter.fetch_add(1));
        file = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS &&
            GetLastError() != ERROR_ALREADY_EXISTS)
            return false;
    }
    if (file == INVALID_HANDLE_VALUE) return false;

    bool ok = writeAll(file, contents.data(), contents.size());
    if (ok) ok = FlushFileBuffers(file) != 0;
    if (!CloseHandle(file)) ok = false;
    if (ok)
        ok = MoveFileExW(temporary.c_str(), target.c_str(),
                         MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
    if (!ok) DeleteFileW(temporary.c_str());
    return ok;
}
