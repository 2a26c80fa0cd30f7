// The window class of this module's windows.
#pragma once

#include <windows.h>

// The module (DLL or program) this code is linked into.
HINSTANCE win32ThisModule();

// The class's name, registered with `procedure` on first use; null if it
// cannot be registered. The name carries the module's address, and the
// class belongs to the module, so two plug-in DLLs, or one DLL loaded twice
// under different names, never share or replace each other's class. It is
// unregistered when the module unloads.
const wchar_t* win32WindowClass(WNDPROC procedure);
