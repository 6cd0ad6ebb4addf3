// TXmlNode: the tokenizer, the tag state machine, the writer and the compressed "ZXML" form.
#include "files/XmlNode.h"
#include "base/ByteOrder.h"

#include "base/Log.h"
#include "base/Utf8.h"
#include "files/File.h"
#include "files/GetChar.h"
#include "files/GetCharString.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <zlib.h>

namespace {

constexpr size_t kTokenReserve = 256;
constexpr size_t kCompressedHeader = 12;
// Deflate never packs more than about 1032 bytes into one: a larger claimed plain length is a lie.
constexpr unsigned long long kMaxInflateRatio = 1032;
// The longest character reference the reader looks for: "&#x" or "&#", up to eight digits and ";".
constexpr size_t kMaxReference = 12;

size_t gMaxInflatedXml = kDefaultMaxInflatedXml;

struct TEntity {
    const char* text;
    size_t length;
    char character;
};
constexpr TEntity kEntities[] = {
    {"&amp;", 5, '&'}, {"&lt;", 4, '<'}, {"&gt;", 4, '>'}, {"&quot;", 6, '"'}, {"&apos;", 6, '\''},
};

bool IsSpace(int c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}
bool IsSyntax(int c) {
    return c == '<' || c == '>' || c == '=';
}

// The length of a character reference "&#digits;" or "&#xhex;" at the position and its UTF-8 text, or 0 when
// there is none. The search for ";" is bounded, so a text full of "&#" reads in linear time.
size_t CharacterReference(const std::string& text, size_t at, std::string& utf8) {
    if (text.compare(at, 2, "&#") != 0)
        return 0;
    const bool hex = at + 2 < text.size() && (text[at + 2] == 'x' || text[at + 2] == 'X');
    const size_t first = at + (hex ? 3 : 2);
    const size_t limit = std::min(text.size(), at + kMaxReference);
    uint32_t value = 0;
    size_t i = first;
    for (; i < limit && text[i] != ';'; ++i) {
        const char c = text[i];
        int digit = c >= '0' && c <= '9' ? c - '0' : -1;
        if (hex && digit < 0)
            digit = c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
        if (digit < 0)
            return 0;
        value = value * (hex ? 16 : 10) + static_cast<uint32_t>(digit);
        if (value > 0x10FFFF)
            return 0;
    }
    // No digits, no ";" in reach, or not a character (NUL, a surrogate half, beyond U+10FFFF).
    if (i == first || i >= limit || value == 0 || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return 0;
    utf8.clear();
    AppendUtf8(utf8, value);
    return i + 1 - at;
}

// Splits a byte source into tokens and builds the element tree from them.
class TXmlParser {
public:
    TXmlParser(TGetChar& source, const std::string& name) : mIn(source), mName(name.empty() ? "(text)" : name) {
        mToken.reserve(kTokenReserve);
    }

    // Reads the content of the document node until the input ends or a stray closing tag ends it.
    void ReadDocument(TXmlNode& document) {
        std::vector<TXmlNode*> open{&document};
        for (;;) {
            NextToken(false);
            if (AtEnd()) {
                if (open.size() > 1)
                    Log("XML %s: the document ends at line %d with %zu element(s) still open (innermost <%s>)",
                        mName.c_str(), mLine, open.size() - 1, open.back()->GetName().c_str());
                return;
            }
            TXmlNode& node = *open.back();
            if (mEscaped || mToken != "<") {
                node.AddText(mToken.data(), mToken.size());
                continue;
            }
            TXmlNode* element = nullptr;
            switch (ReadMarkup(node, element)) {
            case TTag::kOpened:
                open.push_back(element);
                break;
            case TTag::kClosing:
                if (open.size() == 1) {
                    Log("XML %s: line %d closes an element that was never opened; the rest is ignored", mName.c_str(),
                        mLine);
                    return;
                }
                open.pop_back();
                break;
            case TTag::kChildless:
                break;
            }
        }
    }

private:
    enum class TTag { kOpened, kClosing, kChildless };

    int Get() {
        int c = mIn.GetChar();
        if (c == '\n')
            ++mLine;
        return c;
    }

    void Unget(int c) {
        if (mIn.UngetChar(c) >= 0 && c == '\n')
            --mLine;
    }

    // One UTF-8 sequence, read whole so that it can be pushed back whole: 0 bytes at the end of input. Only
    // continuation bytes join a lead byte, so a stray lead byte (a Latin-1 letter) never swallows the quote,
    // space or "<" after it.
    int ReadSequence(uint8_t sequence[4]) {
        int c = Get();
        if (c < 0)
            return 0;
        sequence[0] = static_cast<uint8_t>(c);
        int more = c >= 240 ? 3 : c >= 224 ? 2 : c >= 192 ? 1 : 0;
        int count = 1;
        for (; count <= more; ++count) {
            int next = Get();
            if (next < 0)
                break;
            if ((next & 0xC0) != 0x80) {
                Unget(next);
                break;
            }
            sequence[count] = static_cast<uint8_t>(next);
        }
        return count;
    }

    void PushBack(const uint8_t* sequence, int count) {
        for (int i = count - 1; i >= 0; --i)
            Unget(sequence[i]);
    }

    // Consumes the text when the input continues with it; otherwise leaves the input as it was.
    bool Consume(const char* text) {
        size_t n = 0;
        for (; text[n]; ++n) {
            int c = Get();
            if (c != static_cast<unsigned char>(text[n])) {
                if (c >= 0)
                    Unget(c);
                while (n > 0)
                    Unget(static_cast<unsigned char>(text[--n]));
                return false;
            }
        }
        return true;
    }

    // Reads raw bytes up to and including the terminator; the bytes before it go to out. False at the end.
    bool ReadRawUntil(const char* terminator, std::string& out) {
        out.clear();
        const size_t length = std::strlen(terminator);
        for (int c; (c = Get()) >= 0;) {
            out.push_back(static_cast<char>(c));
            if (out.size() >= length && out.compare(out.size() - length, length, terminator) == 0) {
                out.resize(out.size() - length);
                return true;
            }
        }
        return false;
    }

    // Skips the rest of a document type declaration, internal subset ("[ ... ]") and quoted texts included.
    void SkipDeclaration() {
        int depth = 0;
        int quote = 0;
        for (int c; (c = Get()) >= 0;) {
            if (quote) {
                if (c == quote)
                    quote = 0;
            } else if (c == '"' || c == '\'') {
                quote = c;
            } else if (c == '[') {
                ++depth;
            } else if (c == ']') {
                depth = depth > 0 ? depth - 1 : 0;
            } else if (c == '>' && depth == 0) {
                return;
            }
        }
    }

    bool AtEnd() const { return mToken.empty() && !mQuoted; }

    void Append(const uint8_t* sequence, int count) { mToken.append(reinterpret_cast<const char*>(sequence), count); }

    // The next token. Inside a tag, a value in double or single quotes is one token without its quotes; in
    // element content quotes are ordinary characters.
    void NextToken(bool inTag) {
        mToken.clear();
        mQuoted = false;
        mEscaped = false;
        uint8_t sequence[4];
        int count;
        do {
            count = ReadSequence(sequence);
            if (count == 0)
                return;
        } while (count == 1 && IsSpace(sequence[0]));

        if (count == 1 && IsSyntax(sequence[0])) {
            mToken.push_back(static_cast<char>(sequence[0]));
            return;
        }
        if (inTag && count == 1 && (sequence[0] == '"' || sequence[0] == '\'')) {
            const uint8_t quote = sequence[0];
            mQuoted = true;
            while ((count = ReadSequence(sequence)) > 0 && !(count == 1 && sequence[0] == quote))
                Append(sequence, count);
        } else {
            Append(sequence, count);
            while ((count = ReadSequence(sequence)) > 0) {
                if (count == 1 && IsSpace(sequence[0]))
                    break;
                if (count == 1 && IsSyntax(sequence[0])) {
                    PushBack(sequence, 1);
                    // "br/" before ">" gives "br" and "/".
                    if (sequence[0] == '>' && mToken.size() > 1 && mToken.back() == '/') {
                        mToken.pop_back();
                        Unget('/');
                    }
                    break;
                }
                Append(sequence, count);
            }
        }
        DecodeEntities();
    }

    void DecodeEntities() {
        if (mToken.find('&') == std::string::npos)
            return;
        std::string out;
        out.reserve(mToken.size());
        std::string reference;
        for (size_t i = 0; i < mToken.size();) {
            if (mToken[i] == '&') {
                size_t length = CharacterReference(mToken, i, reference);
                for (const TEntity& entity : kEntities) {
                    if (length)
                        break;
                    if (mToken.compare(i, entity.length, entity.text) == 0) {
                        length = entity.length;
                        reference.assign(1, entity.character);
                    }
                }
                if (length) {
                    if (i == 0)
                        mEscaped = true;
                    out += reference;
                    i += length;
                    continue;
                }
            }
            out.push_back(mToken[i++]);
        }
        mToken.swap(out);
    }

    // Reads what follows a "<": character data, a comment, or a tag.
    TTag ReadMarkup(TXmlNode& node, TXmlNode*& element) {
        std::string raw;
        if (Consume("![CDATA[")) {
            ReadRawUntil("]]>", raw);
            node.AddText(raw.data(), raw.size());
            return TTag::kChildless;
        }
        if (Consume("!--")) {
            // A comment ends only at "-->"; it becomes a childless element holding its text.
            ReadRawUntil("-->", raw);
            TXmlNode* comment = node.CreateChild("!--");
            comment->SetText(raw);
            comment->EndElement(comment->GetName());
            return TTag::kChildless;
        }
        return ReadTag(node, element);
    }

    // Reads one tag after its "<" (state 0: tag name, 1: attribute name, 2: value).
    TTag ReadTag(TXmlNode& node, TXmlNode*& element) {
        int state = 0;
        bool closing = false;
        bool special = false;
        std::string attributeName;
        for (;;) {
            NextToken(true);
            if (AtEnd())
                return closing ? TTag::kClosing : TTag::kChildless;
            // A quoted value or one that begins with an entity is never markup: s=">" is a value, not the end.
            const bool syntax = !mEscaped && !mQuoted;
            if (syntax && mToken == ">") {
                if (closing)
                    return TTag::kClosing;
                if (!element)
                    return TTag::kChildless;
                if (special || (!attributeName.empty() && (attributeName[0] == '/' || attributeName[0] == '?'))) {
                    element->EndElement(element->GetName());
                    return TTag::kChildless;
                }
                return TTag::kOpened;
            }
            switch (state) {
            case 0:
                if (syntax && !mToken.empty() && mToken[0] == '/') {
                    closing = true;
                    node.EndElement(mToken.substr(1));
                } else {
                    element = node.CreateChild(mToken);
                    special = TXmlNode::IsSpecialName(mToken);
                    if (mToken == "!DOCTYPE") {
                        // The document type, with any internal subset, is skipped whole.
                        SkipDeclaration();
                        element->EndElement(element->GetName());
                        return TTag::kChildless;
                    }
                }
                state = 1;
                break;
            case 1:
                if (syntax && mToken == "=")
                    state = 2;
                else
                    attributeName = mToken;
                break;
            default:
                if (element)
                    element->AddAttribute(attributeName, mToken, mQuoted);
                attributeName.clear();
                state = 1;
                break;
            }
        }
    }

    TGetChar& mIn;
    std::string mName;
    std::string mToken;
    bool mQuoted = false;
    bool mEscaped = false;
    int mLine = 1;
};

// Control bytes go out as numeric references and the five special characters as named entities; every other
// byte (UTF-8 text included) as itself. With spaced, white space and "=" go out as references too, for texts
// whose spacing the reader would otherwise collapse or split.
void Encode(std::string& out, const std::string& text, bool spaced = false) {
    for (unsigned char c : text) {
        if (c < 32 || (spaced && (c == ' ' || c == '='))) {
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

// True when the reader gives back the text as it stands from its plain encoding: words apart by single spaces,
// no other white space and no "=" (which the reader takes as a word of its own).
bool ReadsBackPlain(const std::string& text) {
    if (text.empty())
        return true;
    if (text.front() == ' ' || text.back() == ' ')
        return false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '=' || (IsSpace(static_cast<unsigned char>(c)) && c != ' ') || (c == ' ' && text[i + 1] == ' '))
            return false;
    }
    return true;
}

// True when a character data section keeps the text byte for byte: no "]]>" to end it early, no carriage return
// (files drop them on reading) and no control byte but tab and line feed.
bool FitsCharacterData(const std::string& text) {
    if (text.find("]]>") != std::string::npos)
        return false;
    return std::none_of(text.begin(), text.end(),
                        [](char c) { return static_cast<unsigned char>(c) < 32 && c != '\t' && c != '\n'; });
}

// Writes an element's text so that it reads back byte for byte: plain when the reader would keep it, otherwise
// as character data (a script kept readable, runs of spaces and line breaks as they are), otherwise with its
// white space as references.
void WriteText(std::string& out, const std::string& text) {
    if (ReadsBackPlain(text))
        Encode(out, text);
    else if (FitsCharacterData(text))
        out += "<![CDATA[" + text + "]]>";
    else
        Encode(out, text, true);
}

// Writes an attribute's value: a quoted value keeps every byte between its quotes; an unquoted one is one word,
// so its white space and "=" go out as references, and an empty one is written quoted (else it would be lost).
void WriteValue(std::string& out, const TXmlAttribute& attribute) {
    const bool quoted = attribute.quoted || attribute.value.empty();
    if (quoted)
        out += '"';
    Encode(out, attribute.value, !quoted);
    if (quoted)
        out += '"';
}

// Writes the opening tag with its attributes, then (unless the element is childless by nature) its text.
void WriteOpening(std::string& out, const TXmlNode& node, size_t indent) {
    out.append(indent, ' ');
    if (TXmlNode::IsCommentName(node.GetName())) {
        // The comment's text as it was read; a "--" inside would end it early, so it is broken up.
        std::string text = node.GetText();
        for (size_t at; (at = text.find("--")) != std::string::npos;)
            text.replace(at, 2, "- -");
        out += "<!--" + text + "-->\n";
        return;
    }
    out += '<';
    Encode(out, node.GetName());
    for (const TXmlAttribute& attribute : node.Attributes()) {
        out += '\n';
        out.append(indent + 4, ' ');
        Encode(out, attribute.name, true);
        out += '=';
        WriteValue(out, attribute);
    }
    if (!node.Attributes().empty())
        out += '\n';
    // A processing instruction closes with "?>", which reads back as the same childless element.
    out += TXmlNode::IsInstructionName(node.GetName()) ? "?>\n" : ">\n";
    if (TXmlNode::IsSpecialName(node.GetName()))
        return;
    if (!node.GetText().empty()) {
        out.append(indent, ' ');
        WriteText(out, node.GetText());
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
    if (!mText.empty())
        mText.push_back(' ');
    mText.append(text, length);
}

void TXmlNode::AddAttribute(const std::string& name, const std::string& value, bool quoted) {
    mAttributes.push_back(TXmlAttribute{name, value, quoted});
}

void TXmlNode::ParseFile(const std::string& name) {
    // The whole file is read at once, then parsed from memory. Carriage returns are dropped as a text-mode read
    // drops them, except in a compressed document, whose bytes are binary.
    std::string data;
    if (!ReadWholeFile(name, kFileReadBinary, data))
        return;
    if (data.size() >= 4 && data.compare(0, 4, "ZXML") == 0) {
        ParseCompressed(data.data(), data.size(), name);
        return;
    }
    data.erase(std::remove(data.begin(), data.end(), '\r'), data.end());
    TGetCharString source(data.data(), data.size());
    Parse(source, name);
}

void TXmlNode::ParseText(std::string_view text) {
    if (text.size() >= 4 && text.compare(0, 4, "ZXML") == 0) {
        ParseCompressed(text.data(), text.size());
        return;
    }
    TGetCharString source(text.data(), text.size());
    Parse(source);
}

void TXmlNode::Parse(TGetChar& source, const std::string& name) {
    TXmlParser(source, name).ReadDocument(*this);
}

// Inflates a "ZXML" block and parses the plain text; data that do not inflate leave the node unchanged.
void TXmlNode::ParseCompressed(const char* data, size_t size, const std::string& name) {
    std::string text;
    if (!InflateZxml(std::string_view(data, size), text, name))
        return;
    TGetCharString source(text.data(), text.size());
    Parse(source, name);
}

void SetMaxInflatedXml(size_t bytes) {
    gMaxInflatedXml = bytes;
}

size_t GetMaxInflatedXml() {
    return gMaxInflatedXml;
}

bool InflateZxml(std::string_view data, std::string& plain, const std::string& name) {
    plain.clear();
    const std::string what = name.empty() ? "Compressed XML" : "Compressed XML " + name;
    if (data.size() < 4 || data.compare(0, 4, "ZXML") != 0) {
        plain.assign(data);
        return true;
    }
    if (data.size() < kCompressedHeader) {
        Log("%s: the header is cut short", what.c_str());
        return false;
    }
    const unsigned long long packed = ReadLe32(data.data() + 4);
    const unsigned long long length = ReadLe32(data.data() + 8);
    if (packed > data.size() - kCompressedHeader) {
        Log("%s: %llu bytes announced, %zu present", what.c_str(), packed, data.size() - kCompressedHeader);
        return false;
    }
    if (length == 0)
        return true;
    if (length > gMaxInflatedXml) {
        Log("%s: %llu bytes when inflated, more than the limit of %zu (setting \"maxinflatedxml\")", what.c_str(),
            length, gMaxInflatedXml);
        return false;
    }
    if (length > packed * kMaxInflateRatio + 64) {
        Log("%s: a plain length of %llu cannot come from %llu bytes", what.c_str(), length, packed);
        return false;
    }
    plain.resize(static_cast<size_t>(length));
    uLongf got = static_cast<uLongf>(length);
    int result =
        uncompress(reinterpret_cast<Bytef*>(plain.data()), &got,
                   reinterpret_cast<const Bytef*>(data.data() + kCompressedHeader), static_cast<uLong>(packed));
    if (result != Z_OK) {
        plain.clear();
        Log("%s: the data do not inflate (zlib error %d)", what.c_str(), result);
        return false;
    }
    plain.resize(got);
    return true;
}

std::string TXmlNode::ToText() const {
    std::string out;
    out.reserve(mOutputHint);
    struct TFrame {
        const TXmlNode* node;
        size_t indent;
        size_t next;
    };
    std::vector<TFrame> stack{{this, 0, 0}};
    WriteOpening(out, *this, 0);
    while (!stack.empty()) {
        TFrame& frame = stack.back();
        const bool childless = IsSpecialName(frame.node->mName);
        if (!childless && frame.next < frame.node->mChildren.size()) {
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
    TXmlNode scratch;
    scratch.mChildren = std::move(mChildren);
    mChildren.clear();
    mAttributes.clear();
    mName.clear();
    mText.clear();
    mChildCursor = 0;
    mAttributeCursor = 0;
}

bool TXmlNode::IsCommentName(const std::string& name) {
    return name.compare(0, 3, "!--") == 0;
}

bool TXmlNode::IsInstructionName(const std::string& name) {
    return !name.empty() && name[0] == '?';
}

bool TXmlNode::IsSpecialName(const std::string& name) {
    return IsInstructionName(name) || name == "!DOCTYPE" || IsCommentName(name);
}
