// The built-in pointer picture's bytes, drawn by tools/cursor/make_cursor.py.
#include "graphics/SystemCursor.h"

#include "graphics/GraphicsFiles.h"

#include <cstdint>

namespace {
// The picture's bytes come from the included file and are registered as they are.
const uint8_t kSystemCursorPng[] = {
#include "graphics/SystemCursorPng.inc"
};
} // namespace

void RegisterSystemCursor() {
    // The static flag limits registration to the first call; later calls return at once.
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    graphicsfiles::RegisterMemoryFile("__systemcursor__.png", kSystemCursorPng, sizeof kSystemCursorPng);
}
