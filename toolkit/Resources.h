// Files compiled into the binary by the build (cmake/EmbedResources.cmake),
// found by their file name without extension.
#pragma once

#include <cstddef>

struct EmbeddedResource {
    const char* name;
    const unsigned char* data;
    size_t size;
};

// Null if no resource has that name.
const EmbeddedResource* findResource(const char* name);
