// The library's one entry: the host hands its callback and receives a new
// plug-in's record, a fresh one for every call.
#include <new>

#include "plugin/Plugin.h"

#if defined(_WIN32)
#define PELQA_EXPORT extern "C" __declspec(dllexport)
#else
#define PELQA_EXPORT extern "C" __attribute__((visibility("default")))
#endif

PELQA_EXPORT vst::AEffect* VSTPluginMain(vst::HostCallback host) {
    if (!host) return nullptr;
    if (host(nullptr, vst::audioMasterVersion, 0, 0, nullptr, 0.0f) == 0) return nullptr;
    try {
        auto* plugin = new Plugin(host);
        return plugin->getAeffect();
    } catch (...) {
        // Out of memory while building: everything built so far is released.
        return nullptr;
    }
}

// Older hosts look for "main". C++ cannot declare a function of that name
// with this signature, so the same function is exported under an
// assembler-level alias. Test programs that link the plug-in in have a main
// of their own and leave the alias out.
#ifndef PELQA_NO_MAIN_ALIAS
PELQA_EXPORT vst::AEffect* vstMainAlias(vst::HostCallback host) __asm__("main")
    __attribute__((alias("VSTPluginMain")));
#endif
