// TXmlNode: the forgiving XML reader and writer behind settings, string files, animation files and game data.
//
// Parsing never fails: it keeps whatever it could read, and logs one line (file and line) when a document ends
// with elements still open or closes one that was never opened. The node a parse starts on plays the document
// and the top-level elements become its children. Text is the element's words joined by single spaces; quotes
// in text are text, and character data ("<![CDATA[...]]>") is added as it stands. Five named entities (&amp;
// &lt; &gt; &quot; &apos;) and character references (&#8212; &#x41;, as UTF-8) are decoded; a token that begins
// with an entity is never syntax ("&lt;" is a "<" character). Attribute values may be in double or single
// quotes; a quoted value is never markup (s=">" does not end its tag). Declarations and processing instructions
// ("?xml", "?target", "!DOCTYPE" with its internal subset skipped whole) and comments (the element "!--" holding
// the comment's text, which ends only at "-->") become childless elements. The writer gives back what the reader
// read: a text whose spacing the reader would change (runs of spaces, line breaks, "=") is written as character
// data, or with references when it cannot be. A document may be stored
// zlib-compressed behind a 12-byte "ZXML" header (magic, compressed length, plain length).
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class TGetChar;

struct TXmlAttribute {
    std::string name;
    std::string value;
    bool quoted = false;
};

class TXmlNode {
public:
    // An empty document node.
    TXmlNode() = default;
    // An element with a name.
    explicit TXmlNode(std::string name) : mName(std::move(name)) {}
    virtual ~TXmlNode();
    TXmlNode(const TXmlNode&) = delete;
    TXmlNode& operator=(const TXmlNode&) = delete;

    // Appends a new element of that name to the children (the parser calls it for each opening tag).
    virtual TXmlNode* CreateChild(const std::string& name);
    // Called on an element when its tag closes (a childless tag, or a closing tag); does nothing here.
    virtual void EndElement(const std::string& name) {}
    // Appends a word of text, after one space when the text is not empty.
    virtual void AddText(const char* text, size_t length);
    // Appends an attribute record (without looking for one of the same name).
    virtual void AddAttribute(const std::string& name, const std::string& value, bool quoted);

    // Reads a logical file name into this node; a missing file leaves it unchanged.
    void ParseFile(const std::string& name);
    // Reads a text (which may begin with "ZXML") into this node. Pass compressed data with its whole size (a
    // std::string, not a bare char pointer, which would stop at the first NUL byte).
    void ParseText(std::string_view text);
    // Reads plain XML from a byte source into this node; the name (a file name) is used in log lines.
    void Parse(TGetChar& source, const std::string& name = "");
    // The element and its subtree as indented text.
    std::string ToText() const;

    // The first child of that name (case-sensitive), or null.
    TXmlNode* FindChild(const std::string& name) const;
    // The text of FindChild(name), or empty.
    std::string GetChildText(const std::string& name) const;
    // The value of the first attribute of that name, or empty; quoted receives its quoted flag.
    std::string GetAttribute(const std::string& name, bool* quoted = nullptr) const;
    bool HasAttribute(const std::string& name) const;
    // Replaces the first attribute of that name or appends one; either way it becomes quoted.
    void SetAttribute(const std::string& name, const std::string& value);

    // Iteration over the children and the attributes: Reset, then Next until it answers false.
    void ResetChildren() { mChildCursor = 0; }
    bool NextChild(std::string& name, TXmlNode*& node);
    void ResetAttributes() { mAttributeCursor = 0; }
    bool NextAttribute(std::string& name, std::string& value);

    // Destroys children and attributes, empties name and text.
    void Clear();

    const std::string& GetName() const { return mName; }
    void SetName(const std::string& name) { mName = name; }
    const std::string& GetText() const { return mText; }
    void SetText(const std::string& text) { mText = text; }
    size_t ChildCount() const { return mChildren.size(); }
    TXmlNode* GetChild(size_t index) const { return index < mChildren.size() ? mChildren[index].get() : nullptr; }
    const std::vector<TXmlAttribute>& Attributes() const { return mAttributes; }

    // True for names the reader keeps childless: processing instructions ("?xml", "?target"), "!DOCTYPE" and
    // comments ("!--...").
    static bool IsSpecialName(const std::string& name);
    // True for processing instructions, the declaration "?xml" among them.
    static bool IsInstructionName(const std::string& name);
    // True for comments ("!--...").
    static bool IsCommentName(const std::string& name);

private:
    void ParseCompressed(const char* data, size_t size, const std::string& name = "");

    std::string mName;
    std::string mText;
    mutable size_t mOutputHint = 4096;
    std::vector<std::unique_ptr<TXmlNode>> mChildren;
    std::vector<TXmlAttribute> mAttributes;
    size_t mChildCursor = 0;
    size_t mAttributeCursor = 0;
};

// The largest plain size a compressed document may inflate to (64 MiB unless the setting "maxinflatedxml" says
// otherwise); larger ones are refused with a log line.
constexpr size_t kDefaultMaxInflatedXml = 64u << 20;
void SetMaxInflatedXml(size_t bytes);
size_t GetMaxInflatedXml();

// Decodes a "ZXML" block (magic, compressed length, plain length, zlib data) into its plain text; data that do
// not begin with "ZXML" are copied as they are. False (text emptied, one log line naming the file when a name is
// given) when the block is damaged.
bool InflateZxml(std::string_view data, std::string& plain, const std::string& name = "");
