// The built-in pointer picture's bytes, drawn by tools/cursor/make_cursor.py.
#include "render/SystemCursor.h"

#include "render/GraphicsFiles.h"

#include <cstdint>

namespace {
const uint8_t kSystemCursorPng[] = {
#include "render/SystemCursorPng.inc"
};
} // namespace

void RegisterSystemCursor() {
    // Registering again is harmless, and survives a rebuilt file index.
    graphicsfiles::RegisterMemoryFile("__systemcursor__.png", kSystemCursorPng, sizeof kSystemCursorPng);
}
