// Fuzz target: the XML reader (plain and "ZXML" input), and writing what it read back and reading it again.
#include "files/XmlNode.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TXmlNode document;
    document.ParseText(std::string_view(reinterpret_cast<const char*>(data), size));
    // Writing is quadratic in depth (indentation), so only small inputs take the round trip.
    if (size < 4096) {
        for (size_t i = 0; i < document.ChildCount(); ++i) {
            TXmlNode again;
            again.ParseText(document.GetChild(i)->ToText());
        }
    }
    return 0;
}
