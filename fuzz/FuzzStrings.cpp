// Fuzz target: string files (plain or "ZXML") read through the file layer, and the expansion of their texts.
#include "config/StringTable.h"
#include "files/FileIndex.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The input is a registered memory file, so it is read the way a string file from disk or an archive is.
    RegisterMemoryFile("fuzz/strings.xml", data, size);
    TStringTable table;
    table.SetSilent(true);
    table.LoadStrings("fuzz/strings.xml");
    RegisterMemoryFile("fuzz/strings.xml", nullptr, 0);
    // The input as a string text too: every token rule against a few labels and arguments.
    std::string text(reinterpret_cast<const char*>(data), size);
    table.Set("fuzz", text);
    table.Set("title", "Vexlies");
    table.GetString("fuzz");
    table.GetString("fuzz", {"1", "%%", "%title%", "%fuzz%", "%bad"});
    table.AddStringsFromData(text);
    return 0;
}
