// TXmlNode: the tokenizer, the tag state machine, the writer and the compressed "ZXML" form.
#include "core/files/XmlNode.h"

#include "core/base/Log.h"
#include "core/files/GetChar.h"
#include "core/files/GetCharFile.h"
#include "core/files/GetCharString.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <zlib.h>

namespace {

// Initial capacity of the token buffer, so that most tokens need no reallocation.
constexpr size_t kTokenReserve = 256;
// The four tag bytes, then the compressed size and the plain size as 32-bit little-endian numbers.
constexpr size_t kCompressedHeader = 12;
// Deflate never packs more than about 1032 bytes into one: a larger claimed plain length is a lie.
constexpr unsigned long long kMaxInflateRatio = 1032;

struct TEntity {
    const char* text;
    size_t length;
    char character;
};
// Encode and DecodeEntities share this table, so anything written with a named entity is read back
// as the same byte.
constexpr TEntity kEntities[] = {
    {"&amp;", 5, '&'}, {"&lt;", 4, '<'}, {"&gt;", 4, '>'}, {"&quot;", 6, '"'}, {"&apos;", 6, '\''},
};

bool IsSpace(int c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}
// These bytes always form a token of their own, even with no space around them.
bool IsSyntax(int c) {
    return c == '<' || c == '>' || c == '=';
}

// Little-endian: the bytes 01 00 00 00 give 1, and 00 01 00 00 give 256.
uint32_t ReadU32(const char* p) {
    const auto* b = reinterpret_cast<const uint8_t*>(p);
    return static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 | static_cast<uint32_t>(b[2]) << 16 |
           static_cast<uint32_t>(b[3]) << 24;
}

// Splits a byte source into tokens and builds the element tree from them.
class TXmlParser {
public:
    explicit TXmlParser(TGetChar& source) : mIn(source) { mToken.reserve(kTokenReserve); }

    // Reads the content of the document node until the input ends or a stray closing tag ends it.
    void ReadDocument(TXmlNode& document) {
        // Stack of open elements with the document at the bottom. New text and tags go to the
        // innermost one.
        std::vector<TXmlNode*> open{&document};
        for (;;) {
            NextToken();
            if (AtEnd())
                return;
            TXmlNode& node = *open.back();
            // A token that began with an entity, such as &lt;, is text even when it decodes to
            // "<", so escaped brackets never open a tag.
            if (mEscaped || mToken != "<") {
                node.AddText(mToken.data(), mToken.size());
                continue;
            }
            TXmlNode* element = nullptr;
            switch (ReadTag(node, element)) {
            case TTag::kOpened:
                open.push_back(element);
                break;
            case TTag::kClosing:
                // A closing tag with only the document open ends the read, and the rest of the
                // input is ignored.
                if (open.size() == 1)
                    return;
                open.pop_back();
                break;
            case TTag::kChildless:
                break;
            }
        }
    }

private:
    enum class TTag { kOpened, kClosing, kChildless };

    // One UTF-8 sequence, read whole so that it can be pushed back whole: 0 bytes at the end of input.
    int ReadSequence(uint8_t sequence[4]) {
        int c = mIn.GetChar();
        if (c < 0)
            return 0;
        sequence[0] = static_cast<uint8_t>(c);
        // The lead byte gives the length: 240 and up takes 3 more bytes, 224 and up 2, 192 and up
        // 1. ASCII and continuation bytes stand alone. At the end of input the sequence can come
        // out shorter.
        int more = c >= 240 ? 3 : c >= 224 ? 2 : c >= 192 ? 1 : 0;
        int count = 1;
        for (; count <= more; ++count) {
            int next = mIn.GetChar();
            if (next < 0)
                break;
            sequence[count] = static_cast<uint8_t>(next);
        }
        return count;
    }

    // Bytes are handed back last first. Every call here passes a single byte.
    void PushBack(const uint8_t* sequence, int count) {
        for (int i = count - 1; i >= 0; --i)
            mIn.UngetChar(sequence[i]);
    }

    // An empty quoted string "" is still a token; only an unquoted empty token means the input
    // ended.
    bool AtEnd() const { return mToken.empty() && !mQuoted; }

    void Append(const uint8_t* sequence, int count) { mToken.append(reinterpret_cast<const char*>(sequence), count); }

    void NextToken() {
        mToken.clear();
        mQuoted = false;
        mEscaped = false;
        uint8_t sequence[4];
        int count;
        // Leading whitespace is skipped one byte at a time. Multibyte sequences are never
        // whitespace.
        do {
            count = ReadSequence(sequence);
            if (count == 0)
                return;
        } while (count == 1 && IsSpace(sequence[0]));

        if (count == 1 && IsSyntax(sequence[0])) {
            mToken.push_back(static_cast<char>(sequence[0]));
            return;
        }
        if (count == 1 && sequence[0] == '"') {
            mQuoted = true;
            // A quoted token runs to the next quote or the end of input. It keeps spaces and
            // brackets, and the quotes themselves are dropped.
            while ((count = ReadSequence(sequence)) > 0 && !(count == 1 && sequence[0] == '"'))
                Append(sequence, count);
        } else {
            Append(sequence, count);
            // An unquoted token runs to whitespace or a syntax byte. The syntax byte is pushed
            // back so that it becomes the next token.
            while ((count = ReadSequence(sequence)) > 0) {
                if (count == 1 && IsSpace(sequence[0]))
                    break;
                if (count == 1 && IsSyntax(sequence[0])) {
                    PushBack(sequence, 1);
                    // "br/" before ">" gives "br" and "/".
                    if (sequence[0] == '>' && mToken.size() > 1 && mToken.back() == '/') {
                        mToken.pop_back();
                        mIn.UngetChar('/');
                    }
                    break;
                }
                Append(sequence, count);
            }
        }
        // Entities are decoded in quoted and unquoted tokens alike.
        DecodeEntities();
    }

    // The length of a numeric reference "&#digits;" at the position and its byte, or 0 when there is none.
    size_t NumericReference(size_t at, char& byte) const {
        if (mToken.compare(at, 2, "&#") != 0)
            return 0;
        size_t semicolon = mToken.find(';', at + 2);
        // "&#;" and a reference with no semicolon are not references, and stay as text.
        if (semicolon == std::string::npos || semicolon == at + 2)
            return 0;
        unsigned value = 0;
        for (size_t i = at + 2; i < semicolon; ++i) {
            if (mToken[i] < '0' || mToken[i] > '9')
                return 0;
            // The value is kept to 8 bits at each step, which gives the number modulo 256: &#65;
            // gives 65 ('A'), and &#300; goes 3, 30, then 300 & 0xff = 44.
            value = (value * 10 + static_cast<unsigned>(mToken[i] - '0')) & 0xffu;
        }
        byte = static_cast<char>(value);
        return semicolon + 1 - at;
    }

    void DecodeEntities() {
        if (mToken.find('&') == std::string::npos)
            return;
        std::string out;
        out.reserve(mToken.size());
        for (size_t i = 0; i < mToken.size();) {
            if (mToken[i] == '&') {
                char byte = 0;
                size_t length = NumericReference(i, byte);
                // A named entity is tried only when no numeric reference matched, and the loop
                // stops at the first match.
                for (const TEntity& entity : kEntities) {
                    if (length)
                        break;
                    if (mToken.compare(i, entity.length, entity.text) == 0) {
                        length = entity.length;
                        byte = entity.character;
                    }
                }
                if (length) {
                    // Only a reference at the very start marks the token as escaped, so &#47;x is
                    // not read as a closing tag.
                    if (i == 0)
                        mEscaped = true;
                    out.push_back(byte);
                    i += length;
                    continue;
                }
            }
            // An '&' that starts no known reference is copied as it is.
            out.push_back(mToken[i++]);
        }
        mToken.swap(out);
    }

    // Reads one tag after its "<" (state 0: tag name, 1: attribute name, 2: value).
    TTag ReadTag(TXmlNode& node, TXmlNode*& element) {
        // The state machine goes name (0), then attribute name (1), then '=' to value (2), then
        // back to 1 for the next attribute.
        int state = 0;
        bool closing = false;
        bool special = false;
        std::string attributeName;
        for (;;) {
            NextToken();
            // If the input ends inside a tag, a closing tag counts as closed and an opening one as
            // childless; its element has already been created.
            if (AtEnd())
                return closing ? TTag::kClosing : TTag::kChildless;
            const bool syntax = !mEscaped;
            if (syntax && mToken == ">") {
                if (closing)
                    return TTag::kClosing;
                if (!element)
                    return TTag::kChildless;
                // Special names, and a last attribute name starting with '/' or '?', end the
                // element at once. For <br /> the tokens are br, / and >; the '/' becomes the
                // attribute name, so br has no children.
                if (special || (!attributeName.empty() && (attributeName[0] == '/' || attributeName[0] == '?'))) {
                    element->EndElement(element->GetName());
                    return TTag::kChildless;
                }
                return TTag::kOpened;
            }
            switch (state) {
            case 0:
                // "/item" ends the element named item through the current node, and the rest of
                // the tag up to '>' is read and dropped.
                if (syntax && !mToken.empty() && mToken[0] == '/') {
                    closing = true;
                    node.EndElement(mToken.substr(1));
                } else {
                    // The element is created as soon as its name is read, before its attributes.
                    element = node.CreateChild(mToken);
                    special = TXmlNode::IsSpecialName(mToken);
                }
                state = 1;
                break;
            case 1:
                // A name with no '=' after it is replaced by the next name and never stored.
                if (syntax && mToken == "=")
                    state = 2;
                else
                    attributeName = mToken;
                break;
            default:
                // The value keeps whether it was quoted, so that the writer can quote it the same
                // way.
                if (element)
                    element->AddAttribute(attributeName, mToken, mQuoted);
                attributeName.clear();
                state = 1;
                break;
            }
        }
    }

    TGetChar& mIn;
    std::string mToken;
    bool mQuoted = false;
    bool mEscaped = false;
};

void Encode(std::string& out, const std::string& text) {
    for (unsigned char c : text) {
        // Control bytes and bytes 128 and up are written as numeric references, one per byte: a
        // newline as &#10;, a UTF-8 lead byte 0xd0 as &#208;. The parser turns each back into the
        // same byte.
        if (c < 32 || c >= 128) {
            char reference[8];
            std::snprintf(reference, sizeof reference, "&#%u;", static_cast<unsigned>(c));
            out += reference;
            continue;
        }
        const TEntity* named = nullptr;
        for (const TEntity& entity : kEntities)
            if (entity.character == static_cast<char>(c))
                named = &entity;
        if (named)
            out.append(named->text, named->length);
        else
            out.push_back(static_cast<char>(c));
    }
}

// Writes the opening tag with its attributes, then (unless the element is childless by nature) its text.
void WriteOpening(std::string& out, const TXmlNode& node, size_t indent) {
    // Each attribute goes on its own line, indented four more than the tag.
    out.append(indent, ' ');
    out += '<';
    Encode(out, node.GetName());
    for (const TXmlAttribute& attribute : node.Attributes()) {
        out += '\n';
        out.append(indent + 4, ' ');
        Encode(out, attribute.name);
        out += '=';
        if (attribute.quoted)
            out += '"';
        Encode(out, attribute.value);
        if (attribute.quoted)
            out += '"';
    }
    if (!node.Attributes().empty())
        out += '\n';
    out += ">\n";
    // Special elements get no text and no closing tag.
    if (TXmlNode::IsSpecialName(node.GetName()))
        return;
    if (!node.GetText().empty()) {
        out.append(indent, ' ');
        Encode(out, node.GetText());
        out += '\n';
    }
}

void WriteClosing(std::string& out, const TXmlNode& node, size_t indent) {
    if (TXmlNode::IsSpecialName(node.GetName()))
        return;
    out.append(indent, ' ');
    out += "</";
    Encode(out, node.GetName());
    out += ">\n";
}

} // namespace

TXmlNode::~TXmlNode() {
    // Take the subtree apart without recursion, so a deeply nested document cannot exhaust the stack.
    std::vector<std::unique_ptr<TXmlNode>> pending = std::move(mChildren);
    while (!pending.empty()) {
        // Each node's children are moved out before it is destroyed, so its own destructor finds
        // an empty list and does not recurse.
        std::unique_ptr<TXmlNode> node = std::move(pending.back());
        pending.pop_back();
        for (auto& child : node->mChildren)
            pending.push_back(std::move(child));
        node->mChildren.clear();
    }
}

TXmlNode* TXmlNode::CreateChild(const std::string& name) {
    mChildren.push_back(std::make_unique<TXmlNode>(name));
    return mChildren.back().get();
}

void TXmlNode::AddText(const char* text, size_t length) {
    // Text pieces are joined with one space. Since the tokenizer splits at whitespace, "Hello
    // world" is stored as "Hello world".
    if (!mText.empty())
        mText.push_back(' ');
    mText.append(text, length);
}

void TXmlNode::AddAttribute(const std::string& name, const std::string& value, bool quoted) {
    mAttributes.push_back(TXmlAttribute{name, value, quoted});
}

void TXmlNode::ParseFile(const std::string& name) {
    TGetCharFile source(name);
    if (!source.IsOpen())
        return;
    char head[4];
    size_t got = 0;
    // The first four bytes decide the form; a file shorter than that is parsed as plain text.
    for (int c; got < 4 && (c = source.GetChar()) >= 0;)
        head[got++] = static_cast<char>(c);
    if (got == 4 && std::memcmp(head, "ZXML", 4) == 0) {
        // The compressed form is read again in binary from the start, so the block includes the
        // header that InflateZxml checks.
        if (!source.ReopenBinary())
            return;
        TFile& file = source.File();
        std::string block;
        // A negative length gives an empty block. The size is then cut to what was actually read.
        block.resize(static_cast<size_t>(std::max(0L, file.Length())));
        block.resize(file.Read(block.data(), block.size()));
        ParseCompressed(block.data(), block.size(), name);
        return;
    }
    // Plain text is parsed from the first byte again.
    source.Rewind();
    Parse(source);
}

void TXmlNode::ParseText(std::string_view text) {
    // Text that starts with the tag goes to ParseCompressed, which inflates it and then parses it.
    if (text.size() >= 4 && text.compare(0, 4, "ZXML") == 0) {
        ParseCompressed(text.data(), text.size());
        return;
    }
    TGetCharString source(text.data(), text.size());
    Parse(source);
}

void TXmlNode::Parse(TGetChar& source) {
    TXmlParser(source).ReadDocument(*this);
}

// Inflates a "ZXML" block and parses the plain text; data that do not inflate leave the node unchanged.
void TXmlNode::ParseCompressed(const char* data, size_t size, const std::string& name) {
    std::string text;
    // InflateZxml logs the reason for a failure itself.
    if (!InflateZxml(std::string_view(data, size), text, name))
        return;
    TGetCharString source(text.data(), text.size());
    Parse(source);
}

bool InflateZxml(std::string_view data, std::string& plain, const std::string& name) {
    plain.clear();
    const std::string what = name.empty() ? "Compressed XML" : "Compressed XML " + name;
    // Data without the tag is copied as it is and counts as success.
    if (data.size() < 4 || data.compare(0, 4, "ZXML") != 0) {
        plain.assign(data);
        return true;
    }
    if (data.size() < kCompressedHeader) {
        Log("%s: the header is cut short", what.c_str());
        return false;
    }
    const unsigned long long packed = ReadU32(data.data() + 4);
    const unsigned long long length = ReadU32(data.data() + 8);
    // The compressed size may not exceed the bytes after the header; bytes beyond the compressed
    // size are ignored.
    if (packed > data.size() - kCompressedHeader) {
        Log("%s: %llu bytes announced, %zu present", what.c_str(), packed, data.size() - kCompressedHeader);
        return false;
    }
    // A plain length of zero gives empty text and success without calling zlib.
    if (length == 0)
        return true;
    // Example: 10 compressed bytes allow at most 10 × 1032 + 64 = 10384 plain bytes, so a forged
    // header cannot force a huge allocation.
    if (length > packed * kMaxInflateRatio + 64) {
        Log("%s: a plain length of %llu cannot come from %llu bytes", what.c_str(), length, packed);
        return false;
    }
    plain.resize(static_cast<size_t>(length));
    // uncompress reads got as the room available and sets it to the bytes produced.
    uLongf got = static_cast<uLongf>(length);
    int result =
        uncompress(reinterpret_cast<Bytef*>(plain.data()), &got,
                   reinterpret_cast<const Bytef*>(data.data() + kCompressedHeader), static_cast<uLong>(packed));
    if (result != Z_OK) {
        plain.clear();
        Log("%s: the data do not inflate (zlib error %d)", what.c_str(), result);
        return false;
    }
    // The text is shortened when fewer bytes came out than announced.
    plain.resize(got);
    return true;
}

std::string TXmlNode::ToText() const {
    std::string out;
    // The reserve is the largest output seen so far plus one byte, so repeated writes of similar
    // trees rarely reallocate.
    out.reserve(mOutputHint);
    struct TFrame {
        const TXmlNode* node;
        size_t indent;
        size_t next;
    };
    // An explicit stack replaces recursion. Next is the index of the frame's next child to write.
    std::vector<TFrame> stack{{this, 0, 0}};
    // The root's opening tag is written before the loop, and its closing tag is written by the
    // loop's last step.
    WriteOpening(out, *this, 0);
    while (!stack.empty()) {
        TFrame& frame = stack.back();
        // The children of a special node are never written.
        const bool childless = IsSpecialName(frame.node->mName);
        if (!childless && frame.next < frame.node->mChildren.size()) {
            // The frame reference is used before the push_back, which may move the stack.
            const TXmlNode* child = frame.node->mChildren[frame.next++].get();
            size_t indent = frame.indent + 4;
            WriteOpening(out, *child, indent);
            stack.push_back(TFrame{child, indent, 0});
            continue;
        }
        WriteClosing(out, *frame.node, frame.indent);
        stack.pop_back();
    }
    if (out.size() > mOutputHint)
        mOutputHint = out.size() + 1;
    return out;
}

// The first child with that name; later ones with the same name are not reachable here.
TXmlNode* TXmlNode::FindChild(const std::string& name) const {
    for (const auto& child : mChildren)
        if (child->mName == name)
            return child.get();
    return nullptr;
}

std::string TXmlNode::GetChildText(const std::string& name) const {
    const TXmlNode* child = FindChild(name);
    return child ? child->mText : std::string();
}

// A missing attribute gives an empty string and leaves *quoted untouched.
std::string TXmlNode::GetAttribute(const std::string& name, bool* quoted) const {
    for (const TXmlAttribute& attribute : mAttributes) {
        if (attribute.name != name)
            continue;
        if (quoted)
            *quoted = attribute.quoted;
        return attribute.value;
    }
    return {};
}

bool TXmlNode::HasAttribute(const std::string& name) const {
    for (const TXmlAttribute& attribute : mAttributes)
        if (attribute.name == name)
            return true;
    return false;
}

// Setting an attribute always makes it quoted, even when it was read unquoted.
void TXmlNode::SetAttribute(const std::string& name, const std::string& value) {
    for (TXmlAttribute& attribute : mAttributes) {
        if (attribute.name != name)
            continue;
        attribute.value = value;
        attribute.quoted = true;
        return;
    }
    mAttributes.push_back(TXmlAttribute{name, value, true});
}

bool TXmlNode::NextChild(std::string& name, TXmlNode*& node) {
    // The cursor only moves forward; only Clear sets it back to the first child.
    if (mChildCursor >= mChildren.size())
        return false;
    node = mChildren[mChildCursor++].get();
    name = node->mName;
    return true;
}

bool TXmlNode::NextAttribute(std::string& name, std::string& value) {
    if (mAttributeCursor >= mAttributes.size())
        return false;
    const TXmlAttribute& attribute = mAttributes[mAttributeCursor++];
    name = attribute.name;
    value = attribute.value;
    return true;
}

void TXmlNode::Clear() {
    // The scratch node takes the children, so its destructor takes them apart without recursion.
    TXmlNode scratch;
    scratch.mChildren = std::move(mChildren);
    mChildren.clear();
    mAttributes.clear();
    mName.clear();
    mText.clear();
    mChildCursor = 0;
    mAttributeCursor = 0;
}

bool TXmlNode::IsSpecialName(const std::string& name) {
    // Comments match by prefix, so any name starting with "!--" counts, and shorter names compare
    // safely.
    return name == "?xml" || name == "!DOCTYPE" || name.compare(0, 3, "!--") == 0;
}
