// TXmlNode: tokenising and tag rules as tables of inputs and expected trees, the writer, and "ZXML" documents.
#include "support/FileTestSupport.h"

#include "files/GetCharFile.h"
#include "files/GetCharString.h"
#include "files/XmlNode.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <zlib.h>

using namespace filetest;

namespace {

const fs::path kXmlFixtures = fs::path(SKERRY_TEST_FIXTURES) / "xml";

// A compact picture of a tree: name[attr=value,attr="quoted"]{text}(child,child).
std::string Describe(const TXmlNode& node) {
    // Describe gives the document node nothing before its children, so a parsed document shows as
    // the bracketed list of its top-level nodes. For example, "<r><br/></r>" gives "(r(br))", and
    // text at the top level shows as "{...}" ahead of that list.
    std::string out = node.GetName();
    if (!node.Attributes().empty()) {
        out += '[';
        for (size_t i = 0; i < node.Attributes().size(); ++i) {
            const TXmlAttribute& a = node.Attributes()[i];
            // Quoted values are always shown in double quotes, whatever quote the source used, and
            // unquoted values are shown bare. So x='1' prints as x="1", and the tables check the
            // quoted flag as well as the value.
            out += (i ? "," : "") + a.name + "=" + (a.quoted ? "\"" + a.value + "\"" : a.value);
        }
        out += ']';
    }
    // Text is shown in braces only when it is non-empty, so an element with no text, attributes or
    // children prints as its bare name.
    if (!node.GetText().empty())
        out += "{" + node.GetText() + "}";
    if (node.ChildCount()) {
        out += '(';
        for (size_t i = 0; i < node.ChildCount(); ++i)
            out += (i ? "," : "") + Describe(*node.GetChild(i));
        out += ')';
    }
    return out;
}

// Each call parses into a fresh node, so table cases share no state. Empty input yields "",
// because the document then has no attributes, text or children to print.
std::string ParseToTree(std::string_view text) {
    TXmlNode document;
    document.ParseText(text);
    return Describe(document);
}

// Builds a "ZXML" document: the magic, two four-byte lengths from Le32 (compressed, then plain),
// and the stream compress() produced. That makes a 12-byte header, which is why the malformed
// cases below slice good.substr(4, 4) and good.substr(12).
std::string Compressed(const std::string& plain) {
    // compressBound gives the worst-case output size. compress() then lowers size to the bytes it
    // really wrote, and the buffer is cut to that before the compressed length is recorded.
    uLongf size = compressBound(plain.size());
    std::string packed(size, '\0');
    compress(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(plain.data()),
             plain.size());
    packed.resize(size);
    return "ZXML" + Le32(static_cast<int32_t>(packed.size())) + Le32(static_cast<int32_t>(plain.size())) + packed;
}

// One table row: what labels a failure, input is the text to parse, and tree is the expected
// Describe output.
struct TParseCase {
    const char* what;
    std::string input;
    std::string tree;
};

} // namespace

TEST(XmlNode, ParsesTextIntoTheExpectedTrees) {
    const TParseCase cases[] = {
        {"entities as content", "<a>&lt;b&gt;</a>", "(a{<b>})"},
        {"entities as a value do not end the tag", "<a v=&lt;b&gt; w=1>x</a>", "(a[v=<b>,w=1]{x})"},
        {"entities in a quoted value", "<a v=\"&quot;&apos;&amp;\"/>", "(a[v=\"\"'&\"])"},
        {"character references become UTF-8", "<a>&#65;&#66;c &#233;&#8212;&#x41;&#X1F600;</a>",
         "(a{ABc \xC3\xA9\xE2\x80\x94\x41\xF0\x9F\x98\x80})"},
        {"unknown entities and non-characters stay", "<a>&foo; &amp &#; &#0; &#xD800; &#x110000; &#12</a>",
         "(a{&foo; &amp &#; &#0; &#xD800; &#x110000; &#12})"},
        {"unquoted and empty quoted values", "<a x=1 y=\"\"></a>", "(a[x=1,y=\"\"])"},
        {"self-closing", "<r><br/></r>", "(r(br))"},
        {"self-closing after a space", "<r><br /></r>", "(r(br))"},
        {"empty closing tag", "<r><br></br></r>", "(r(br))"},
        {"self-closing after a value", "<r><a x=1/><b/></r>", "(r(a[x=1],b))"},
        {"spaces around an equals sign", "<a>a    =    b</a>", "(a{a = b})"},
        {"line break in content", "<a>one\r\n   two</a>", "(a{one two})"},
        {"quotes in text are text", "<a>say \"two  words\" it's</a><b/>", "(a{say \"two words\" it's},b)"},
        {"a lone quote in text swallows nothing", "<a>5\" long</a><b x='1'/>", "(a{5\" long},b[x=\"1\"])"},
        {"greater-than in text is a word", "<a>x>y</a>", "(a{x > y})"},
        {"comment before the root", "<!-- note -->\n<root/>", "(!--{ note },root)"},
        {"comment with words", "<!--note x=1 -->", "(!--{note x=1 })"},
        {"a comment ends only at its end", "<!-- a > <b> -- --><r/>", "(!--{ a > <b> -- },r)"},
        {"declaration", "<?xml version=\"1.0\"?><r/>", "(?xml[version=\"1.0\"],r)"},
        {"document type", "<!DOCTYPE html><r/>", "(!DOCTYPE,r)"},
        {"name without a value is dropped", "<a b c=2>", "(a[c=2])"},
        {"escaped slash is not a closing tag", "<r><&#47;x>t</r>", "(r(/x{t}))"},
        {"closing names are not compared", "<a><b></a>text</b><c/>", "(a{text}(b),c)"},
        {"stray closing tag ends the document", "<a/></z><b/>", "(a)"},
        {"truncated input keeps what was read", "<a><b x=1 y", "(a(b[x=1]))"},
        {"text at the top level", "hello <a/> world", "{hello world}(a)"},
        {"UTF-8 sequences pass whole", "<a>caf\xC3\xA9=\xE2\x82\xAC</a>", "(a{caf\xC3\xA9 = \xE2\x82\xAC})"},
        {"a lone lead byte takes no following byte", "<a>\xE9</a><b v=\"\xE9\"/>", "(a{\xE9},b[v=\"\xE9\"])"},
        {"a quoted value is never markup", "<o a=\"x\" s=\">\" b=\"y\"/><n/>", "(o[a=\"x\",s=\">\",b=\"y\"],n)"},
        {"quoted slash and equals are values", "<o s=\"/\" e='=' q=\"<\"/><n/>", "(o[s=\"/\",e=\"=\",q=\"<\"],n)"},
        {"a processing instruction is childless", "<r><?dbhtml filename=\"x.html\"?><a/><b/></r>",
         "(r(?dbhtml[filename=\"x.html\"],a,b))"},
        {"an instruction of plain words", "<?pi some words?><a/><b/>", "(?pi,a,b)"},
        {"empty input", "", ""},
        {"only white space", " \t\r\n\v\f", ""},
    };
    // EXPECT rather than ASSERT, so every failing case is reported with its label instead of
    // stopping at the first one.
    for (const TParseCase& c : cases)
        EXPECT_EQ(ParseToTree(c.input), c.tree) << c.what;
}

// Small documents as a conforming reader reads them (white space in text still collapses to single spaces).
TEST(XmlNode, ConformingDocumentsGiveTheirTreesAndReadBackTheSame) {
    // Each fixture is paired with the tree a conforming reader would produce, apart from white
    // space in text collapsing.
    const struct {
        const char* file;
        std::string tree;
    } cases[] = {
        {"cdata.xml", "(script[name=\"pop\"]{if a < b and t[c[1]] then print(\"]]\") end})"},
        {"dtd.xml", "(?xml[version=\"1.0\"],!DOCTYPE,levels(level[id=\"1\"]))"},
        {"comment.xml", "(root(!--{ <disabled x=\"1\"/> and a > sign },kept))"},
        {"quotes.xml", "(ball[colour=\"red\",name=\"say \"hi\"\",size=\"40\"]{He said \"go\" and 5' 9\"})"},
        {"references.xml", "(t[dash=\"\xE2\x80\x94\",letter=\"A\"]{\xE2\x98\xBA \xC3\xA9 <<})"},
        {"unclosed.xml", "(a(b{text}))"},
    };
    for (const auto& c : cases) {
        // A fresh sandbox per file keeps the log and file state of one fixture away from the next.
        TSandbox box;
        TXmlNode document;
        // Fixtures are named by absolute path with a "::" prefix. Elsewhere, bare names such as
        // "crlf.xml" are only found after BuildFileIndex has run.
        document.ParseFile("::" + (kXmlFixtures / "conform" / c.file).string());
        EXPECT_EQ(Describe(document), c.tree) << c.file;
        // Written out and read again, the tree is the same.
        std::string text;
        // The nameless document node is not written itself; its top-level nodes are written in
        // order and joined into one text.
        for (size_t i = 0; i < document.ChildCount(); ++i)
            text += document.GetChild(i)->ToText();
        TXmlNode again;
        // Reading the written text must give the same description. So the writer must keep CDATA
        // content, quotes inside values, and references through the trip.
        again.ParseText(text);
        EXPECT_EQ(Describe(again), c.tree) << c.file << " written as:\n" << text;
    }
}

TEST(XmlNode, BrokenStructureIsLoggedWithTheFileAndLine) {
    TSandbox box;
    TXmlNode unclosed;
    unclosed.ParseFile("::" + (kXmlFixtures / "conform" / "unclosed.xml").string());
    // The message must carry the file name, the line where the input ran out (3), the number of
    // elements still open (2) and the innermost one (<b>).
    const std::string log = box.LogText();
    EXPECT_NE(log.find("unclosed.xml: the document ends at line 3 with 2 element(s) still open (innermost <b>)"),
              std::string::npos)
        << log;
    TXmlNode stray;
    stray.ParseText("<a/>\n\n</z><b/>");
    EXPECT_EQ(Describe(stray), "(a)");
    EXPECT_NE(box.LogText().find("line 3 closes an element that was never opened"), std::string::npos);
    // A well-formed document says nothing.
    const size_t before = box.LogText().size();
    TXmlNode fine;
    fine.ParseText("<a><b/></a>");
    EXPECT_EQ(box.LogText().size(), before);
}

TEST(XmlNode, FilesReadWholeParseAsTheirTextDoes) {
    TSandbox box;
    // The text holds CR LF pairs and one lone CR inside "one\rtwo". The expected "onetwo" shows
    // that reading a file removes every '\r', not only those before a line feed.
    const std::string text = "<doc>\r\n <a x=\"1\r\n2\">one\rtwo</a>\r\n<![CDATA[x\r\ny]]></doc>";
    box.Write("assets/crlf.xml", text);
    // The same bytes also go into an archive member, so a plain file and an archived one are both
    // checked against the stripped text.
    box.Write("assets/p.skp", MakeArchive({{"member.xml", text}}));
    BuildFileIndex();
    std::string stripped = text;
    // The reference is the text with every '\r' erased, parsed directly.
    stripped.erase(std::remove(stripped.begin(), stripped.end(), '\r'), stripped.end());
    TXmlNode fromText, fromFile, fromMember;
    fromText.ParseText(stripped);
    fromFile.ParseFile("crlf.xml");
    fromMember.ParseFile("member.xml");
    // The CDATA section keeps its line feed and so does the quoted value, while the white space
    // between elements leaves no text on doc.
    EXPECT_EQ(Describe(fromText), "(doc{x\ny}(a[x=\"1\n2\"]{onetwo}))");
    EXPECT_EQ(Describe(fromFile), Describe(fromText));
    EXPECT_EQ(Describe(fromMember), Describe(fromText));
}

TEST(XmlNode, CompressedDocumentsLargerThanTheLimitAreRefused) {
    TSandbox box;
    // "<a>" (3) + 4096 + "</a>" (4) is 4103 bytes.
    const std::string big = "<a>" + std::string(4096, 'x') + "</a>";
    const size_t previous = GetMaxInflatedXml();
    // The limit is a process-wide setting, so it must still be at its default when the test
    // starts.
    EXPECT_EQ(previous, kDefaultMaxInflatedXml);
    // Setting the limit one byte below the inflated size (4102) makes the document refused. The
    // result is an empty tree and a log line naming that limit.
    SetMaxInflatedXml(big.size() - 1);
    EXPECT_EQ(ParseToTree(Compressed(big)), "");
    EXPECT_NE(box.LogText().find("more than the limit of 4102"), std::string::npos) << box.LogText();
    // At exactly 4103 bytes the document is accepted, so a size equal to the limit passes.
    SetMaxInflatedXml(big.size());
    EXPECT_EQ(ParseToTree(Compressed(big)), "(a{" + std::string(4096, 'x') + "})");
    // The old limit is restored so later tests see the default.
    SetMaxInflatedXml(previous);
}

TEST(XmlNode, LookupsAndIteration) {
    TXmlNode document;
    // The root repeats attribute "a", and both copies are kept in source order.
    document.ParseText("<!-- c --><root a=1 b=\"two\" a=3><x>first</x><y/><x>second</x></root>");
    // FindChild skips the comment and matches the name case-sensitively, so "Root" is not found.
    TXmlNode* root = document.FindChild("root");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(document.FindChild("Root"), nullptr);
    // GetChildText gives the text of the first matching child, or "" when there is none.
    EXPECT_EQ(root->GetChildText("x"), "first");
    EXPECT_EQ(root->GetChildText("none"), "");
    bool quoted = true;
    // With duplicates, GetAttribute returns the first value ("1"). It reports through the optional
    // pointer whether that value was quoted.
    EXPECT_EQ(root->GetAttribute("a", &quoted), "1");
    EXPECT_FALSE(quoted);
    EXPECT_EQ(root->GetAttribute("b", &quoted), "two");
    EXPECT_TRUE(quoted);
    EXPECT_EQ(root->GetAttribute("none"), "");

    std::string names, name, value;
    TXmlNode* child = nullptr;
    // NextChild and NextAttribute walk an internal cursor, so it is reset before each loop. Each
    // call yields a name and a child or value, and false once the list is done.
    root->ResetChildren();
    while (root->NextChild(name, child))
        names += name + ":" + child->GetText() + " ";
    EXPECT_EQ(names, "x:first y: x:second ");
    std::string attributes;
    root->ResetAttributes();
    while (root->NextAttribute(name, value))
        attributes += name + "=" + value + " ";
    // Iteration shows every attribute, duplicates included, in the order they were read.
    EXPECT_EQ(attributes, "a=1 b=two a=3 ");

    // SetAttribute replaces only the first "a" and marks it quoted. A name not yet present ("c")
    // is appended at the end as quoted.
    root->SetAttribute("a", "new");
    root->SetAttribute("c", "added");
    // The first 35 characters cover exactly the name and attribute list, leaving out the children.
    EXPECT_EQ(Describe(*root).substr(0, 35), "root[a=\"new\",b=\"two\",a=3,c=\"added\"]");
    // Clear also empties the name, so the whole description is "".
    root->Clear();
    EXPECT_EQ(Describe(*root), "");
}

TEST(XmlNode, WritesTheSettingsExampleAsFourLines) {
    TXmlNode settings("Settings");
    settings.SetAttribute("LowMemoryVideo", "1");
    // The writer puts each attribute on its own four-space-indented line, with ">" on a line of
    // its own. Even a childless, textless element gets a separate closing tag.
    EXPECT_EQ(settings.ToText(), "<Settings\n    LowMemoryVideo=\"1\"\n>\n</Settings>\n");
}

TEST(XmlNode, WritesIndentedTextAndEncodesSpecialBytes) {
    TXmlNode document;
    // The input mixes an unquoted and a quoted value, entity and character references, and an
    // empty element.
    document.ParseText("<r n=plain q=\"x\"><c>a &lt;&amp;&gt; \"q\" 'p' &#233;</c><e/></r>");
    const TXmlNode& root = *document.FindChild("r");
    // Children and their text are indented four spaces. In text, quotes and apostrophes are
    // escaped alongside <, & and >. The &#233; read in is written back as raw bytes. The unquoted
    // n=plain is written without quotes.
    EXPECT_EQ(root.ToText(), "<r\n"
                             "    n=plain\n"
                             "    q=\"x\"\n"
                             ">\n"
                             "    <c>\n"
                             "    a &lt;&amp;&gt; &quot;q&quot; &apos;p&apos; \xC3\xA9\n"
                             "    </c>\n"
                             "    <e>\n"
                             "    </e>\n"
                             "</r>\n");
}

TEST(XmlNode, WrittenTreesReadBackTheSame) {
    const std::string inputs[] = {
        "<r n=plain e=\"\" v=\"caf\xE9 &amp; co\"><c>text &lt;b&gt; \x01</c><d><e/></d></r>",
        "<r><slash>&#47;not a tag</slash><eq>a = b</eq></r>",
    };
    for (const std::string& input : inputs) {
        TXmlNode first;
        first.ParseText(input);
        TXmlNode second;
        // Only the r element is written and read back, so its description must match the first
        // parse.
        second.ParseText(first.FindChild("r")->ToText());
        EXPECT_EQ(Describe(second), Describe(first)) << input;
    }
    // Control bytes go out as numeric references; other bytes, UTF-8 or not, as themselves; both come back.
    TXmlNode node("n");
    // The value mixes a control byte, a lone high byte and a valid UTF-8 pair. Only the control
    // byte is written as a reference.
    node.SetAttribute("v", "\x01\xE9\xC3\xA9");
    EXPECT_NE(node.ToText().find("v=\"&#1;\xE9\xC3\xA9\""), std::string::npos);
    TXmlNode back;
    back.ParseText(node.ToText());
    EXPECT_EQ(back.FindChild("n")->GetAttribute("v"), "\x01\xE9\xC3\xA9");
}

// Texts and values the reader would collapse or split are written so that they read back byte for byte.
TEST(XmlNode, TextsAndValuesReadBackByteForByte) {
    const struct {
        const char* what;
        std::string text;
        // Only a fragment of the written form is compared, because the full text holds the value
        // three times.
        const char* written; // A piece the written form holds.
    } cases[] = {
        {"a map row with runs of spaces", "#        @@        #", "<![CDATA[#        @@        #]]>"},
        {"a script with line breaks and markup", "if a < b then\n\tx = \"]]\"\nend", "<![CDATA[if a < b"},
        {"spaces at the ends", " lead and trail ", "<![CDATA[ lead and trail ]]>"},
        {"an equals sign between words", "a=b", "<![CDATA[a=b]]>"},
        {"a section end inside", "x ]]>  y", "x&#32;]]&gt;&#32;&#32;y"},
        {"a carriage return", "one\r\n  two", "one&#13;&#10;&#32;&#32;two"},
        {"plain words stay plain", "a <b> & \"q\"", "a &lt;b&gt; &amp; &quot;q&quot;"},
        {"a lone Latin-1 byte at the end", "caf\xE9", "caf\xE9\n"},
    };
    for (const auto& c : cases) {
        TXmlNode node("t");
        // The same text is used as element text, as a quoted attribute, and as an unquoted one
        // added with AddAttribute(..., false). All three must read back byte for byte, and each
        // attribute must keep its quoted flag.
        node.SetText(c.text);
        node.SetAttribute("q", c.text);
        node.AddAttribute("u", c.text, false);
        const std::string written = node.ToText();
        // The fragment shows how the writer chose to protect the text. CDATA is used where
        // collapsing or splitting would change the text. References are used when the text holds
        // "]]>", which cannot go inside CDATA, or a carriage return. Plain escaping is used
        // otherwise.
        EXPECT_NE(written.find(c.written), std::string::npos) << c.what << " written as:\n" << written;
        TXmlNode back;
        back.ParseText(written);
        const TXmlNode* t = back.FindChild("t");
        ASSERT_NE(t, nullptr) << c.what;
        EXPECT_EQ(t->GetText(), c.text) << c.what << " written as:\n" << written;
        bool quoted = false;
        EXPECT_EQ(t->GetAttribute("q", &quoted), c.text) << c.what;
        EXPECT_TRUE(quoted) << c.what;
        EXPECT_EQ(t->GetAttribute("u", &quoted), c.text) << c.what << " written as:\n" << written;
        EXPECT_FALSE(quoted) << c.what;
    }
}

// Every XML file the game ships, written out and read again, gives the same tree, and writing that again gives
// the same text.
TEST(XmlNode, ShippedFilesSurviveARoundTrip) {
    TSandbox box;
    int files = 0;
    // Every .xml file under the source tree's assets folder is checked, at any depth.
    for (const auto& entry : fs::recursive_directory_iterator(fs::path(SKERRY_SOURCE_DIR) / "assets")) {
        if (entry.path().extension() != ".xml")
            continue;
        ++files;
        TXmlNode document;
        document.ParseFile("::" + entry.path().string());
        std::string text;
        for (size_t i = 0; i < document.ChildCount(); ++i)
            text += document.GetChild(i)->ToText();
        TXmlNode again;
        again.ParseText(text);
        EXPECT_EQ(Describe(again), Describe(document)) << entry.path();
        std::string twice;
        for (size_t i = 0; i < again.ChildCount(); ++i)
            twice += again.GetChild(i)->ToText();
        // Writing the re-read tree must reproduce the first written text exactly, so the writer's
        // output is stable after one pass.
        EXPECT_EQ(twice, text) << entry.path();
    }
    // The floor of five files keeps the test from passing with nothing checked if the asset folder
    // is moved or empty.
    EXPECT_GE(files, 5);
}

TEST(XmlNode, DeclarationsAndCommentsAreWrittenWithoutAClosingTag) {
    TXmlNode document;
    document.ParseText("<?xml version=\"1.0\"?><!-- note --><root a=1><c>t</c></root><after/>");
    std::string text;
    for (size_t i = 0; i < document.ChildCount(); ++i)
        text += document.GetChild(i)->ToText();
    // A declaration is written with no closing tag.
    EXPECT_EQ(text.find("</?xml>"), std::string::npos);
    // Its attributes are followed by "?>" on a line of its own.
    EXPECT_NE(text.find("version=\"1.0\"\n?>"), std::string::npos) << text;
    TXmlNode again;
    again.ParseText(text);
    EXPECT_EQ(Describe(again), Describe(document));
    // After the round trip, the declaration, comment, root and the sibling after it all stay at
    // the top level, in order.
    EXPECT_EQ(Describe(again), "(?xml[version=\"1.0\"],!--{ note },root[a=1](c{t}),after)");
}

TEST(XmlNode, CompressedDocumentsReadAsTheirInflatedText) {
    TSandbox box;
    TXmlNode plain, packedFile, packedText;
    // The plain fixture and its compressed twin must give the same tree, read either as a file or
    // as text. So ParseText also recognises the "ZXML" header.
    plain.ParseFile("::" + (kXmlFixtures / "plain.xml").string());
    packedFile.ParseFile("::" + (kXmlFixtures / "plain.zxml").string());
    packedText.ParseText(ReadBytes(kXmlFixtures / "plain.zxml"));
    ASSERT_NE(plain.FindChild("settings"), nullptr);
    // The &amp; in the title is decoded, and the accented letters arrive as UTF-8.
    EXPECT_EQ(plain.FindChild("settings")->GetChildText("title"), "Caf\xC3\xA9 & cr\xC3\xA8me");
    EXPECT_EQ(Describe(packedFile), Describe(plain));
    EXPECT_EQ(Describe(packedText), Describe(plain));
    // A compressed member of an archive, read through the index.
    box.Write("assets/p.skp", MakeArchive({{"doc.xml", Compressed("<a>\r\n1</a>")}}));
    BuildFileIndex();
    TXmlNode member;
    // The member was stored as "doc.xml" and is found as "DOC.XML", so index lookups ignore case,
    // unlike FindChild.
    member.ParseFile("DOC.XML");
    EXPECT_EQ(Describe(member), "(a{1})");
}

TEST(XmlNode, CompressedDocumentsThatDoNotInflateGiveAnEmptyTree) {
    TSandbox box;
    const std::string good = Compressed("<a/>");
    const TParseCase cases[] = {
        {"header cut short", "ZXML" + Le32(4), ""},
        {"compressed length past the data", "ZXML" + Le32(1000) + Le32(4) + good.substr(12), ""},
        {"plain length no stream can give", "ZXML" + good.substr(4, 4) + Le32(0x7fffffff) + good.substr(12), ""},
        {"plain length too small", "ZXML" + good.substr(4, 4) + Le32(2) + good.substr(12), ""},
        {"garbage stream", "ZXML" + Le32(6) + Le32(4) + "nozlib", ""},
        {"good", good, "(a)"},
    };
    for (const TParseCase& c : cases)
        EXPECT_EQ(ParseToTree(c.input), c.tree) << c.what;
    // At least one of the refusals is logged under "Compressed XML".
    EXPECT_NE(box.LogText().find("Compressed XML"), std::string::npos);
}

TEST(XmlNode, MissingFileLeavesTheNodeUnchangedAndTextFilesDropCarriageReturns) {
    TSandbox box;
    TXmlNode node;
    node.ParseText("<kept/>");
    // A file that cannot be found leaves the earlier tree in place instead of clearing the node.
    node.ParseFile("no/such/file.xml");
    EXPECT_EQ(Describe(node), "(kept)");
    TXmlNode crlf;
    crlf.ParseFile("::" + (kXmlFixtures / "crlf.xml").string());
    EXPECT_EQ(Describe(crlf), "(doc(line[a=\"1\"]{one two}))");
}

TEST(XmlNode, DeepNestingNeitherOverflowsTheStackNorLosesElements) {
    // 200000 unclosed <a> tags. A parser or destructor that recursed once per level could run out
    // of stack here.
    const int depth = 200000;
    std::string text;
    for (int i = 0; i < depth; ++i)
        text += "<a>";
    // The tree lives on the heap, and reset() destroys it inside the test body, so its teardown is
    // part of what is tested.
    auto document = std::make_unique<TXmlNode>();
    document->ParseText(text);
    int levels = 0;
    // The walk is a loop, not a recursion. It counts nodes that have a child: the document plus
    // the first 199999 <a> nodes, which makes 200000.
    for (const TXmlNode* node = document.get(); node->ChildCount(); node = node->GetChild(0))
        ++levels;
    EXPECT_EQ(levels, depth);
    document.reset();
}

TEST(XmlNode, ByteSourcesPushBack) {
    const char text[] = "ab";
    TGetCharString string(text, 2);
    // Nothing has been read yet, so there is nothing to step back over and the push-back fails
    // with -1.
    EXPECT_EQ(string.UngetChar('x'), -1);
    EXPECT_EQ(string.GetChar(), 'a');
    // After a byte has been read, pushing it back succeeds and returns that byte, which is read
    // again next.
    EXPECT_EQ(string.UngetChar('a'), 'a');
    EXPECT_EQ(string.GetChar(), 'a');
    EXPECT_EQ(string.GetChar(), 'b');
    // -1 marks the end of the two given bytes.
    EXPECT_EQ(string.GetChar(), -1);

    TSandbox box;
    box.Write("assets/f.txt", "xyz");
    BuildFileIndex();
    TGetCharFile file("f.txt");
    ASSERT_TRUE(file.IsOpen());
    EXPECT_EQ(file.GetChar(), 'x');
    EXPECT_EQ(file.GetChar(), 'y');
    // Two bytes pushed back in reverse order come out in their original order, so the file source
    // holds more than one pushed-back byte.
    file.UngetChar('y');
    file.UngetChar('x');
    EXPECT_EQ(file.GetChar(), 'x');
    EXPECT_EQ(file.GetChar(), 'y');
    EXPECT_EQ(file.GetChar(), 'z');
    EXPECT_EQ(file.GetChar(), -1);
    // Rewind returns to the first byte, even after the end was reached.
    file.Rewind();
    EXPECT_EQ(file.GetChar(), 'x');
    EXPECT_FALSE(TGetCharFile("missing.txt").IsOpen());
}
