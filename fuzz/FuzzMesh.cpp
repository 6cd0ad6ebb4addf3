// Fuzz target: the ".mesh" model reader; every index of a mesh it accepts must name a vertex.
#include "files/Model.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TModel model;
    if (!model.Parse(data, size))
        return 0;
    for (uint16_t index : model.Indices())
        if (index >= model.Vertices().size())
            std::abort();
    return 0;
}
