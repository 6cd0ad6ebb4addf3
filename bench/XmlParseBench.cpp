// The XML reader on a generated document of about 2 MB (bytes per second) from memory and from disk, writing
// it back, and texts full of unfinished character references in the reader and the string table.
#include "config/StringTable.h"
#include "files/XmlNode.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>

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

// The same document read from a file on disk: the file is read whole, then parsed as from memory.
static void BM_XmlParse2MBFromDisk(benchmark::State& state) {
    const std::string document = MakeDocument(2 * 1024 * 1024);
    std::string path = (std::filesystem::temp_directory_path() / "skerry-xml-bench-XXXXXX").string();
    const int fd = mkstemp(path.data());
    if (fd < 0 || write(fd, document.data(), document.size()) != static_cast<ssize_t>(document.size())) {
        state.SkipWithError("cannot write the temporary document");
        return;
    }
    close(fd);
    for (auto _ : state) {
        TXmlNode root;
        root.ParseFile("::" + path);
        benchmark::DoNotOptimize(root.ChildCount());
    }
    std::remove(path.c_str());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * document.size()));
}
BENCHMARK(BM_XmlParse2MBFromDisk)->Unit(benchmark::kMillisecond);

// Text made of nothing but "&#": each reference search must stop after a few bytes, so the time grows
// with the size, not with its square (4x the input, about 4x the time).
static void BM_XmlEntityRun(benchmark::State& state) {
    std::string text = "<a>";
    for (int64_t i = 0; i < state.range(0); ++i)
        text += "&#";
    text += "</a>";
    for (auto _ : state) {
        TXmlNode root;
        root.ParseText(text);
        benchmark::DoNotOptimize(root.ChildCount());
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_XmlEntityRun)->RangeMultiplier(4)->Range(64 << 10, 1 << 20)->Complexity()->Unit(benchmark::kMillisecond);

static void BM_StringTableEntityRun(benchmark::State& state) {
    std::string row = "<Row><Cell><Data ss:Type=\"String\">label</Data></Cell><Cell><Data ss:Type=\"String\">";
    for (int64_t i = 0; i < state.range(0); ++i)
        row += "&#";
    row += "</Data></Cell></Row>";
    for (auto _ : state) {
        TStringTable table;
        table.AddStringsFromData(row);
        benchmark::DoNotOptimize(&table);
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_StringTableEntityRun)
    ->RangeMultiplier(4)
    ->Range(64 << 10, 1 << 20)
    ->Complexity()
    ->Unit(benchmark::kMillisecond);
