// The XML reader on a generated document of about 2 MB (bytes per second), and writing it back.
#include "core/files/XmlNode.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {
// Level lists and string files look like this: many small elements with attributes and a little text.
std::string MakeDocument(size_t targetBytes) {
    std::string text = "<?xml version=\"1.0\"?>\n<!-- generated -->\n<levels>\n";
    for (int i = 0; text.size() < targetBytes; ++i) {
        text += "  <level id=\"" + std::to_string(i) + "\" file=levels/l" + std::to_string(i) +
                ".vlv time=\"180000\" goal=\"40 40 40\">\n    <title>Level number " + std::to_string(i) +
                " &amp; friends</title>\n    <hint>Drag the ring &lt;slowly&gt; to line up three balls of a "
                "colour &#233;</hint>\n    <bonus kind=\"bomb\"/><bonus kind=\"clock\" />\n  </level>\n";
    }
    return text + "</levels>\n";
}
} // namespace

static void BM_XmlParse2MB(benchmark::State& state) {
    const std::string document = MakeDocument(2 * 1024 * 1024);
    for (auto _ : state) {
        TXmlNode root;
        root.ParseText(document);
        benchmark::DoNotOptimize(root.ChildCount());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * document.size()));
}
BENCHMARK(BM_XmlParse2MB)->Unit(benchmark::kMillisecond);

static void BM_XmlWrite2MB(benchmark::State& state) {
    TXmlNode document;
    document.ParseText(MakeDocument(2 * 1024 * 1024));
    const TXmlNode& levels = *document.FindChild("levels");
    size_t bytes = 0;
    for (auto _ : state) {
        std::string text = levels.ToText();
        bytes = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_XmlWrite2MB)->Unit(benchmark::kMillisecond);
