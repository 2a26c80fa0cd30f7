// A hostile host for the plug-in under AddressSanitizer and
// UndefinedBehaviorSanitizer: 100 instances in one process, driven only
// through the AEffect record by random call sequences — event lists with
// bad offsets, sizes and types, NaN and huge parameter values, random
// opcodes with valid buffers, block sizes from 0 to 8192, suspends with
// notes held, and editor open and close cycles while another thread plays
// and automates. Every output buffer is allocated to its exact length, so
// a write past it is caught, and every sample must be a finite number.
//
//   torture_host [SECONDS] [SEED]
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <limits>
#include <memory>
#include <random>
#include <thread>
#include <vector>

#if PELQA_TORTURE_X11
#include <xcb/xcb.h>
#endif

#include "vst/VstAbi.h"

// The plug-in's entry point, linked into this program; each call is expected to return a new
// instance record, or null when it cannot make one.
extern "C" vst::AEffect* VSTPluginMain(vst::HostCallback host);

namespace {

// kInstances instances are made once and stepped at random; kMaxBlock bounds every block size and
// event offset the steps choose.
constexpr int kInstances = 100;
constexpr int32_t kMaxBlock = 8192;

// A minimal host: version 2400, 44100 Hz and 512 frames, and 0 for every other request. Version
// matters: the identity test shows that a host answering 0 here gets no plug-in.
intptr_t hostCallback(vst::AEffect*, int32_t opcode, int32_t, intptr_t, void*, float) {
    switch (opcode) {
    case vst::audioMasterVersion: return 2400;
    case vst::audioMasterGetSampleRate: return 44100;
    case vst::audioMasterGetBlockSize: return 512;
    default: return 0;
    }
}

// Prints the step counter next to the instance, so a run with the same seed can be followed to the
// failing step, and then aborts so the sanitizer run stops there.
[[noreturn]] void fault(const char* what, int instance, uint64_t call) {
    std::fprintf(stderr, "torture: %s (instance %d, call %llu)\n", what, instance,
                 static_cast<unsigned long long>(call));
    std::abort();
}

// A parent window for the editor, when an X server is there.
struct ParentWindow {
#if PELQA_TORTURE_X11
    // Connects to the display named by the environment. On a connection error it returns with
    // window still 0, so handle() gives null and every editor cycle takes its windowless path.
    ParentWindow() {
        connection = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(connection)) return;
        // Uses the first screen's root window as the parent of the new window and takes its
        // visual.
        xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
        window = xcb_generate_id(connection);
        // An 800 by 600 input-output child of the root, with no attribute values (mask 0).
        xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 800, 600,
                          0, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
        // Mapping and flushing send the requests to the server before any editor is asked to open
        // inside the window.
        xcb_map_window(connection, window);
        xcb_flush(connection);
    }
    ~ParentWindow() {
        if (window) xcb_destroy_window(connection, window);
        xcb_disconnect(connection);
    }
    // The X window id cast to a pointer, the form in which the parent is passed to effEditOpen;
    // null when no window was made.
    void* handle() const { return window ? reinterpret_cast<void*>(uintptr_t(window)) : nullptr; }
    xcb_connection_t* connection = nullptr;
    xcb_window_t window = 0;
#else
    // Without X support there is never a parent, so the editor steps only send idle and close.
    void* handle() const { return nullptr; }
#endif
};

// Every choice on the main thread comes from the one seeded generator, so a seed fixes the
// sequence of steps. The counters feed the fault message and the closing summary.
class Torture {
public:
    Torture(uint64_t seed, void* parent) : random(seed), parent(parent) {}

    // Opens all instances first, then runs batches of 200 random steps on random instances until
    // the time is up, and finally suspends and closes each instance.
    void run(double seconds) {
        std::vector<vst::AEffect*> fx(kInstances);
        for (int i = 0; i < kInstances; ++i) {
            fx[size_t(i)] = VSTPluginMain(hostCallback);
            // A null instance aborts before any step, reported as call 0.
            if (!fx[size_t(i)]) fault("no plug-in", i, 0);
            open(fx[size_t(i)], 44100.0f, 512);
        }
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < end) {
            // The clock is read only once per batch, so a run can overrun its time by up to 200
            // steps; a time of zero or less runs no steps at all.
            for (int k = 0; k < 200; ++k) {
                const int i = int(random() % kInstances);
                step(fx[size_t(i)], i);
            }
        }
        // Suspend comes before close, in the order a host would use.
        for (vst::AEffect* e : fx) {
            e->dispatcher(e, vst::effMainsChanged, 0, 0, nullptr, 0.0f);
            e->dispatcher(e, vst::effClose, 0, 0, nullptr, 0.0f);
        }
        std::printf("torture: %d instances, %llu calls, %llu frames, %d editor cycles\n",
                    kInstances, static_cast<unsigned long long>(calls),
                    static_cast<unsigned long long>(frames), editorCycles);
    }

private:
    // The sample rate and block size are set while the instance is still suspended; the final
    // effMainsChanged with value 1 resumes it.
    static void open(vst::AEffect* e, float rate, intptr_t block) {
        e->dispatcher(e, vst::effOpen, 0, 0, nullptr, 0.0f);
        e->dispatcher(e, vst::effSetSampleRate, 0, 0, nullptr, rate);
        e->dispatcher(e, vst::effSetBlockSize, 0, block, nullptr, 0.0f);
        e->dispatcher(e, vst::effMainsChanged, 0, 1, nullptr, 0.0f);
    }

    // Returns a value in [0, n). n must be positive; every caller passes at least 1.
    int32_t below(int32_t n) { return int32_t(random() % uint64_t(n)); }

    // Six of the eight cases are extremes: NaN, both infinities, plus and minus 1e30, and the
    // smallest denormal. The other two spread over -1.5 to 3.499 in steps of 0.001, so in-range
    // and out-of-range values both occur.
    float hostileValue() {
        switch (below(8)) {
        case 0: return std::nanf("");
        case 1: return INFINITY;
        case 2: return -INFINITY;
        case 3: return 1e30f;
        case 4: return -1e30f;
        case 5: return std::numeric_limits<float>::denorm_min();
        default: return float(below(5000)) / 1000.0f - 1.5f;
        }
    }

    // One in six blocks has 0 frames, one in six has 1 to 16, one in six has 8189 to 8192, and
    // half are uniform over 0 to 8192.
    int32_t blockSize() {
        switch (below(6)) {
        case 0: return 0;
        case 1: return 1 + below(16);
        case 2: return kMaxBlock - below(4);
        default: return below(kMaxBlock + 1);
        }
    }

    // One list in six is long (200 to 599 events); the rest hold 0 to 47.
    void events(vst::AEffect* e) {
        const int32_t count = below(6) == 0 ? 200 + below(400) : below(48);
        // One spare record keeps the vector from being empty when count is 0.
        std::vector<vst::VstMidiEvent> list(size_t(count) + 1);
        // The header plus one pointer per event, so writing count slots from the events offset
        // stays inside the buffer whatever array length the header declares.
        std::vector<unsigned char> storage(sizeof(vst::VstEvents) + size_t(count) * sizeof(void*));
        auto* header = reinterpret_cast<vst::VstEvents*>(storage.data());
        header->numEvents = count;
        auto** slots =
            reinterpret_cast<vst::VstEvent**>(storage.data() + offsetof(vst::VstEvents, events));
        for (int32_t k = 0; k < count; ++k) {
            vst::VstMidiEvent& m = list[size_t(k)];
            // One event in eight gets a random type from 0 to 9. A SysEx type is turned back into
            // MIDI, since this record is a MIDI event and lacks the fields a SysEx event carries.
            m.type = below(8) == 0 ? below(10) : vst::kVstMidiType;
            if (m.type == vst::kVstSysExType) m.type = vst::kVstMidiType;
            // One event in six carries a random byteSize, so the plug-in must not trust the stated
            // size.
            m.byteSize = below(6) == 0 ? int32_t(random()) : int32_t(sizeof m);
            // One offset in five is negative and one in five is any 32-bit value. The rest run up
            // to kMaxBlock + 99, which is past the end of any block.
            switch (below(5)) {
            case 0: m.deltaFrames = -1 - below(1000); break;
            case 1: m.deltaFrames = int32_t(random()); break;
            default: m.deltaFrames = below(kMaxBlock + 100); break;
            }
            m.flags = below(2);
            // A third of the status bytes are random, so data bytes and system bytes show up as
            // status. The rest are channel messages from 0x80 to 0xEF.
            const uint8_t status = below(3) == 0 ? uint8_t(random()) : uint8_t(0x80 + below(0x70));
            m.midiData[0] = char(status);
            // A third of the data bytes may have the high bit set.
            m.midiData[1] = char(below(3) == 0 ? random() : random() % 128);
            m.midiData[2] = char(below(3) == 0 ? random() : random() % 128);
            m.midiData[3] = char(random());
            slots[k] = reinterpret_cast<vst::VstEvent*>(&m);
        }
        // Both vectors are freed when this returns, so AddressSanitizer reports a plug-in that
        // keeps the event pointers past the call.
        e->dispatcher(e, vst::effProcessEvents, 0, 0, header, 0.0f);
    }

    // One block into buffers of exactly its length.
    void process(vst::AEffect* e, int instance, int32_t n, bool canDouble) {
        // Double precision is used only when the flag and the pointer are both present, and then
        // one block in four.
        const bool twice = canDouble && e->processDoubleReplacing && below(4) == 0;
        const size_t length = size_t(n);
        if (twice) {
            std::vector<std::unique_ptr<double[]>> out, in;
            std::vector<double*> outs, ins;
            for (int c = 0; c < e->numOutputs; ++c) {
                // The output is left uninitialised. A zero-frame block still gets one element, and
                // only the first n samples are checked.
                out.emplace_back(new double[length + (length == 0)]);
                outs.push_back(out.back().get());
            }
            for (int c = 0; c < e->numInputs; ++c) {
                in.emplace_back(new double[length + (length == 0)]());
                ins.push_back(in.back().get());
            }
            // The trailing null keeps the input array non-empty even when the plug-in declares no
            // inputs.
            ins.push_back(nullptr);
            e->processDoubleReplacing(e, ins.data(), outs.data(), n);
            for (double* o : outs)
                for (size_t i = 0; i < length; ++i)
                    if (!std::isfinite(o[i])) fault("a sample that is not finite", instance, calls);
        } else {
            std::vector<std::unique_ptr<float[]>> out, in;
            std::vector<float*> outs, ins;
            for (int c = 0; c < e->numOutputs; ++c) {
                out.emplace_back(new float[length + (length == 0)]);
                outs.push_back(out.back().get());
            }
            for (int c = 0; c < e->numInputs; ++c) {
                in.emplace_back(new float[length + (length == 0)]());
                ins.push_back(in.back().get());
            }
            ins.push_back(nullptr);
            e->processReplacing(e, ins.data(), outs.data(), n);
            for (float* o : outs)
                for (size_t i = 0; i < length; ++i)
                    if (!std::isfinite(o[i])) fault("a sample that is not finite", instance, calls);
        }
        // This total is reported in the summary line.
        frames += uint64_t(n);
    }

    // Draws opcodes 0 to 80 until it gets one outside the excluded set. Excluded opcodes either
    // take pointers to special structures or change the instance's state; those have their own
    // steps.
    void randomOpcode(vst::AEffect* e) {
        // Opcodes whose arguments are not plain numbers and buffers, or
        // that end the instance, have their own steps.
        int32_t opcode;
        do {
            opcode = below(81);
        } while (opcode == vst::effClose || opcode == vst::effEditOpen ||
                 opcode == vst::effEditClose || opcode == vst::effProcessEvents ||
                 opcode == 42 /* effSetSpeakerArrangement: two structure pointers */ ||
                 opcode == vst::effSetBlockSize || opcode == vst::effSetBlockSizeAndSampleRate ||
                 opcode == vst::effSetSampleRate || opcode == vst::effMainsChanged);
        // A single static buffer is zeroed on every call. Half the time it holds a short decimal
        // number, so opcodes that read text see something parseable.
        alignas(16) static char buffer[4096];
        std::memset(buffer, 0, sizeof buffer);
        if (below(2)) std::snprintf(buffer, sizeof buffer, "%d", below(200) - 50);
        intptr_t value = below(4) == 0 ? intptr_t(random()) : below(200) - 50;
        // For effSetChunk the value is the chunk length, which is kept within the 4096-byte
        // buffer.
        if (opcode == vst::effSetChunk) value = below(int32_t(sizeof buffer));
        // The index runs from -5 to 104, which reaches past both ends of the program and parameter
        // ranges.
        e->dispatcher(e, opcode, below(110) - 5, value, buffer, hostileValue());
    }

    void editorCycle(vst::AEffect* e, int instance) {
        // With no editor or no window, idle and close are still sent; they must do nothing
        // harmful.
        if (!(e->flags & vst::effFlagsHasEditor) || !parent) {
            // Without an editor or a window the calls must still be harmless.
            e->dispatcher(e, vst::effEditIdle, 0, 0, nullptr, 0.0f);
            e->dispatcher(e, vst::effEditClose, 0, 0, nullptr, 0.0f);
            return;
        }
        std::atomic<bool> stop{false};
        // The host's audio thread plays and automates while the editor opens.
        std::thread audio([&] {
            // Seeded once from the shared generator. The main thread draws nothing from it until
            // join, so the generator is never used by both threads at once.
            std::mt19937_64 own(random());
            while (!stop) {
                const int32_t index = int32_t(own() % uint64_t(std::max(1, e->numParams)));
                e->setParameter(e, index, float(own() % 1000) / 1000.0f);
                // Fixed 256-frame stereo buffers; only the left channel is checked for finite
                // samples.
                std::vector<float> l(256), r(256);
                float* outs[2] = {l.data(), r.data()};
                float* ins[1] = {nullptr};
                e->processReplacing(e, ins, outs, 256);
                for (float v : l)
                    if (!std::isfinite(v)) fault("a sample that is not finite", instance, calls);
            }
        });
        // Open, five idles about 2 ms apart, then close, all while the audio thread keeps running.
        // The thread is stopped only after close, so close also races with playback.
        e->dispatcher(e, vst::effEditOpen, 0, 0, parent, 0.0f);
        for (int k = 0; k < 5; ++k) {
            e->dispatcher(e, vst::effEditIdle, 0, 0, nullptr, 0.0f);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        e->dispatcher(e, vst::effEditClose, 0, 0, nullptr, 0.0f);
        stop = true;
        audio.join();
        ++editorCycles;
    }

    // Weights out of 16: 3 event lists, 4 blocks, 2 parameter pairs, 2 raw opcodes, and 1 each for
    // a block size change, a suspend, program calls, the editor and parameter texts.
    void step(vst::AEffect* e, int instance) {
        ++calls;
        const bool canDouble = e->flags & vst::effFlagsCanDoubleReplacing;
        switch (below(16)) {
        case 0:
        case 1:
        case 2: events(e); break;
        case 3:
        case 4:
        case 5:
        // One block in eight draws a hostile size; the others take 0 to 1023 frames.
        case 6: process(e, instance, below(8) == 0 ? blockSize() : below(1024), canDouble); break;
        case 7:
        case 8:
            // Indices here stay within the parameters; only the value is hostile.
            e->setParameter(e, below(std::max(1, e->numParams)), hostileValue());
            (void)e->getParameter(e, below(std::max(1, e->numParams)));
            break;
        case 9:
        case 10: randomOpcode(e); break;
        case 11: {  // a new block size, announced between suspend and resume
            const int32_t n = blockSize();
            e->dispatcher(e, vst::effMainsChanged, 0, 0, nullptr, 0.0f);
            e->dispatcher(e, vst::effSetBlockSize, 0, n, nullptr, 0.0f);
            // The rate is set one time in three. A quarter of those use a hostile value; the rest
            // use 8000 to 391999 Hz.
            if (below(3) == 0)
                e->dispatcher(e, vst::effSetSampleRate, 0, 0, nullptr,
                              below(4) == 0 ? hostileValue() : float(8000 + below(384000)));
            e->dispatcher(e, vst::effMainsChanged, 0, 1, nullptr, 0.0f);
            // The first block after resuming has exactly the announced size.
            process(e, instance, n, canDouble);
            break;
        }
        case 12: {  // suspend with notes held, then play on
            events(e);
            e->dispatcher(e, vst::effMainsChanged, 0, 0, nullptr, 0.0f);
            if (below(2)) events(e);
            e->dispatcher(e, vst::effMainsChanged, 0, 1, nullptr, 0.0f);
            process(e, instance, below(2048), canDouble);
            break;
        }
        case 13: {  // programs: switching, names, chunks
            // Program numbers run from -10 to 109, past both ends of the 99 programs.
            e->dispatcher(e, vst::effSetProgram, 0, below(120) - 10, nullptr, 0.0f);
            char name[256] = {};
            e->dispatcher(e, vst::effGetProgramName, 0, 0, name, 0.0f);
            // A name of up to 99 'x' characters, far past the 24 characters the editor test shows
            // being kept.
            std::memset(name, 'x', 100);
            name[below(100)] = 0;
            e->dispatcher(e, vst::effSetProgramName, 0, 0, name, 0.0f);
            void* chunk = nullptr;
            // Index 0 or 1 is passed. The plug-in fills in the pointer and keeps ownership of that
            // memory, so a copy is made before it is changed.
            const intptr_t size = e->dispatcher(e, vst::effGetChunk, below(2), 0, &chunk, 0.0f);
            if (chunk && size > 0) {
                std::vector<char> copy(static_cast<const char*>(chunk),
                                       static_cast<const char*>(chunk) + size);
                // Half the time one byte is flipped. A quarter of the time the copy is cut to any
                // length from 0 to its full size, and an empty copy is sent as null.
                if (below(2) && !copy.empty()) copy[size_t(below(int32_t(copy.size())))] ^= 0x5A;
                if (below(4) == 0) copy.resize(size_t(below(int32_t(copy.size()) + 1)));
                e->dispatcher(e, vst::effSetChunk, below(2), intptr_t(copy.size()),
                              copy.empty() ? nullptr : copy.data(), 0.0f);
            }
            break;
        }
        case 14:
            // Editor cycles are slow, so only one step in 640 (1/16 × 1/40) runs one.
            if (below(40) == 0) editorCycle(e, instance);
            break;
        default: {
            char text[256];
            const int32_t index = below(std::max(1, e->numParams));
            for (int32_t op : {vst::effGetParamName, vst::effGetParamLabel, vst::effGetParamDisplay}) {
                std::memset(text, 0, sizeof text);
                e->dispatcher(e, op, index, 0, text, 0.0f);
                // Zeroing all 256 bytes first means a missing terminator can only come from the
                // plug-in writing all of them.
                if (!std::memchr(text, 0, sizeof text)) fault("an unterminated text", instance, calls);
            }
            break;
        }
        }
    }

    std::mt19937_64 random;
    void* parent;
    uint64_t calls = 0, frames = 0;
    int editorCycles = 0;
};

}  // namespace

int main(int argc, char** argv) {
    // atof gives 0 for text that is not a number, which runs no steps; a bad seed becomes 0.
    const double seconds = argc > 1 ? std::atof(argv[1]) : 30.0;
    const uint64_t seed = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 1;
    ParentWindow window;
    std::printf("torture: seed %llu, %.0f s, editor window %s\n",
                static_cast<unsigned long long>(seed), seconds, window.handle() ? "yes" : "no");
    // The window outlives run(), so every editor is closed before the window is destroyed.
    Torture(seed, window.handle()).run(seconds);
    return 0;
}
