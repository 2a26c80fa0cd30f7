// Writes the demo song to the file named on the command line; the copy in
// tools/demo/demo.mid is made with it and must match the built-in one.
#include <cstdio>

#include "tools/demo/DemoSong.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_demo OUT.mid\n");
        return 1;
    }
    const std::vector<uint8_t> bytes = demo::demoSongBytes();
    std::FILE* out = std::fopen(argv[1], "wb");
    if (!out) {
        std::perror(argv[1]);
        return 1;
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    if (std::fclose(out) != 0 || !written) {
        std::perror(argv[1]);
        return 1;
    }
    return 0;
}
