/*
 * Builds a juce::XmlElement tree from expat's callbacks on UTF-8 text. readXmlWithExpat cuts the
 * text at its first zero byte and refuses a byte-order mark. It then runs one XML_Parse over the
 * whole text, with a TreeBuilder registered as the parser's user data. TreeBuilder keeps a stack
 * of open elements, each with its own list of finished children, and holds text back until the
 * next tag. Attribute values and CDATA sections are re-read from the original bytes at the offsets
 * expat reports. Any callback that refuses something stops the parser, and XML_Parse then fails
 * and the result is empty.
 */
#include "state/BoundedXmlReader.h"

#include <expat.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>
#include <vector>

namespace kol::state
{
namespace
{
bool isXmlSpace (char c) noexcept
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool isPortableNameChar (char c) noexcept
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
        || c == '_' || c == ':' || c == '.' || c == '-';
}

bool isPortableName (const char* name) noexcept
{
    if (*name == 0)
        return false;

    for (; *name != 0; ++name)
        if (! isPortableNameChar (*name))
            return false;

    return true;
}

// Standard UTF-8 encoding of one code point in one to four bytes; for example 0xE9 gives C3 A9 and
// 0x1F600 gives F0 9F 98 80.
void appendUtf8 (std::string& out, juce::uint32 c)
{
    if (c < 0x80)
    {
        out += (char) c;
    }
    else if (c < 0x800)
    {
        out += (char) (0xc0 | (c >> 6));
        out += (char) (0x80 | (c & 0x3f));
    }
    else if (c < 0x10000)
    {
        out += (char) (0xe0 | (c >> 12));
        out += (char) (0x80 | ((c >> 6) & 0x3f));
        out += (char) (0x80 | (c & 0x3f));
    }
    else
    {
        out += (char) (0xf0 | (c >> 18));
        out += (char) (0x80 | ((c >> 12) & 0x3f));
        out += (char) (0x80 | ((c >> 6) & 0x3f));
        out += (char) (0x80 | (c & 0x3f));
    }
}

// Decodes the references in an attribute value that expat has accepted: the five predefined
// entities and character references (no DTD, so there are no others). False for anything else.
bool decodeAttributeValue (const char* begin, const char* end, std::string& out)
{
    static constexpr struct { const char* name; char character; } predefined[] {
        { "amp;", '&' }, { "lt;", '<' }, { "gt;", '>' }, { "quot;", '"' }, { "apos;", '\'' }
    };

    for (auto* p = begin; p < end;)
    {
        if (*p != '&')
        {
            out += *p++;
            continue;
        }

        const auto* semicolon = static_cast<const char*> (std::memchr (p, ';', (std::size_t) (end - p)));

        if (semicolon == nullptr)
            return false;

        const auto* name = p + 1;
        // The length runs through the semicolon, which is why each predefined name ends in ';':
        // "&amp;" gives nameLength 4 and matches "amp;".
        const auto nameLength = (std::size_t) (semicolon + 1 - name);
        p = semicolon + 1;

        if (*name != '#')
        {
            const auto* match = std::find_if (std::begin (predefined), std::end (predefined), [&] (const auto& entity)
                                              { return std::strlen (entity.name) == nameLength && std::memcmp (entity.name, name, nameLength) == 0; });

            if (match == std::end (predefined))
                return false;

            out += match->character;
            continue;
        }

        // Only a lowercase x marks a hexadecimal reference: "&#x41;" reads 0x41 and "&#65;" reads
        // 65, both 'A'.
        const auto hex = name[1] == 'x';
        juce::uint32 code = 0;

        for (auto* digit = name + (hex ? 2 : 1); digit < semicolon; ++digit)
        {
            const auto value = juce::CharacterFunctions::getHexDigitValue ((juce::juce_wchar) (unsigned char) *digit);

            // Testing the running code against 0x10ffff before the next multiply keeps it inside
            // 32 bits, at most 0x10ffff * 16 + 15. In a decimal reference the letters a-f give
            // values above 9 and are refused.
            if (value < 0 || (! hex && value > 9) || code > 0x10ffff)
                return false;

            code = code * (hex ? 16u : 10u) + (juce::uint32) value;
        }

        // Refuses "&#;" and "&#0;", whose code stays 0, and any code past U+10FFFF.
        if (code == 0 || code > 0x10ffff)
            return false;

        appendUtf8 (out, code);
    }

    return true;
}

// Builds the tree from expat's callbacks. Children are gathered per open element and linked when
// it closes, since juce::XmlElement appends by walking its child list.
class TreeBuilder
{
public:
    TreeBuilder (XML_Parser parserToUse, const char* documentText, std::size_t documentBytes)
        : parser (parserToUse), text (documentText), textBytes (documentBytes)
    {
        XML_SetUserData (parser, this);
        XML_SetElementHandler (parser, startElement, endElement);
        XML_SetCharacterDataHandler (parser, characterData);
        XML_SetCdataSectionHandler (parser, startCdata, endCdata);
        XML_SetStartDoctypeDeclHandler (parser, refuseDoctype);
        XML_SetParamEntityParsing (parser, XML_PARAM_ENTITY_PARSING_NEVER);
    }

    std::unique_ptr<juce::XmlElement> takeRoot() { return std::move (root); }

private:
    // element points into the tree owned by root or by its parent's children list; children owns
    // the finished children until this element closes.
    struct OpenElement
    {
        juce::XmlElement* element;
        std::vector<std::unique_ptr<juce::XmlElement>> children;
    };

    static TreeBuilder& from (void* userData) { return *static_cast<TreeBuilder*> (userData); }

    // Stopping without resume makes XML_Parse return an error, so readXmlWithExpat gives nothing.
    void fail()
    {
        XML_StopParser (parser, XML_FALSE);
    }

    // The offset and length of the markup that expat is reporting, within the document text.
    bool currentMarkup (std::size_t& offset, std::size_t& length) const
    {
        const auto index = XML_GetCurrentByteIndex (parser);
        const auto count = XML_GetCurrentByteCount (parser);

        // Compares count with the bytes left after index rather than adding index and count, so
        // the test cannot overflow.
        if (index < 0 || count < 0 || (std::size_t) index > textBytes || (std::size_t) count > textBytes - (std::size_t) index)
            return false;

        offset = (std::size_t) index;
        length = (std::size_t) count;
        return true;
    }

    void addChild (std::unique_ptr<juce::XmlElement> child)
    {
        if (open.empty())
            return fail();

        open.back().children.push_back (std::move (child));
    }

    // Comments and processing instructions have no handler, so they do not flush: "a<!--x-->b"
    // reaches here as "ab". Text that is only white space, such as indentation between tags, is
    // dropped.
    void flushText()
    {
        if (pendingText.empty())
            return;

        const auto content = juce::String::fromUTF8 (pendingText.data(), (int) pendingText.size());
        pendingText.clear();

        if (content.containsNonWhitespaceChars())
            addChild (std::unique_ptr<juce::XmlElement> (juce::XmlElement::createTextElement (content)));
    }

    // Reads the attribute values as they stand in the start tag, which expat has checked: expat
    // normalises white space in them, the framework keeps it.
    bool readRawAttributes (juce::XmlElement& element, const XML_Char** attributes)
    {
        std::size_t offset = 0, length = 0;

        if (! currentMarkup (offset, length))
            return false;

        const auto* p = text + offset;
        const auto* end = p + length;

        if (p == end || *p != '<')
            return false;

        ++p;

        // Skips the element name, which expat has already matched, to reach the first attribute.
        while (p < end && ! isXmlSpace (*p) && *p != '/' && *p != '>')
            ++p;

        // Each name in expat's list must be the next one written in the tag, or the document is
        // refused.
        for (auto* name = attributes; *name != nullptr; name += 2)
        {
            while (p < end && isXmlSpace (*p))
                ++p;

            const auto nameLength = std::strlen (*name);

            if ((std::size_t) (end - p) < nameLength || std::memcmp (p, *name, nameLength) != 0)
                return false;

            p += nameLength;

            while (p < end && isXmlSpace (*p))
                ++p;

            if (p == end || *p++ != '=')
                return false;

            while (p < end && isXmlSpace (*p))
                ++p;

            if (p == end || (*p != '"' && *p != '\''))
                return false;

            const auto quote = *p++;
            // Text that expat accepted cannot hold the value's own quote unescaped, so the first
            // matching quote ends the value.
            const auto* valueEnd = static_cast<const char*> (std::memchr (p, quote, (std::size_t) (end - p)));
            std::string value;

            if (valueEnd == nullptr || ! decodeAttributeValue (p, valueEnd, value))
                return false;

            element.setAttribute (juce::Identifier (*name), juce::String::fromUTF8 (value.data(), (int) value.size()));
            p = valueEnd + 1;
        }

        return true;
    }

    static void XMLCALL startElement (void* userData, const XML_Char* name, const XML_Char** attributes)
    {
        auto& builder = from (userData);
        builder.flushText();

        // A start tag at top level after the root has closed is refused, as are names outside the
        // portable set.
        if (! isPortableName (name) || (builder.open.empty() && builder.root != nullptr))
            return builder.fail();

        for (auto* attribute = attributes; *attribute != nullptr; attribute += 2)
            if (! isPortableName (*attribute))
                return builder.fail();

        auto element = std::make_unique<juce::XmlElement> (juce::String (name));

        if (! builder.readRawAttributes (*element, attributes))
            return builder.fail();

        auto* raw = element.get();

        // The root is owned by the builder and every other element by its parent's pending list;
        // raw stays valid either way because only ownership moves.
        if (builder.open.empty())
            builder.root = std::move (element);
        else
            builder.addChild (std::move (element));

        builder.open.push_back ({ raw, {} });
    }

    static void XMLCALL endElement (void* userData, const XML_Char*)
    {
        auto& builder = from (userData);
        builder.flushText();

        if (builder.open.empty())
            return builder.fail();

        auto& closing = builder.open.back();

        // Prepending from last to first leaves the children in document order, and each prepend
        // works at the head of the list.
        for (auto child = closing.children.rbegin(); child != closing.children.rend(); ++child)
            closing.element->prependChildElement (child->release());

        closing.children.clear();
        builder.open.pop_back();
    }

    static void XMLCALL characterData (void* userData, const XML_Char* data, int length)
    {
        auto& builder = from (userData);

        // Text inside a CDATA section is skipped here and taken from the raw bytes in endCdata
        // instead.
        if (! builder.inCdata)
            builder.pendingText.append (data, (std::size_t) length);
    }

    // A CDATA section is taken as written, carriage returns included, like the framework does.
    static void XMLCALL startCdata (void* userData)
    {
        auto& builder = from (userData);
        builder.flushText();
        std::size_t offset = 0, length = 0;

        // 9 is the length of "<![CDATA[", so cdataStart is the first content byte: a section at
        // offset 10 has its content start at 19.
        if (! builder.currentMarkup (offset, length) || builder.textBytes - offset < 9)
            return builder.fail();

        builder.inCdata = true;
        builder.cdataStart = offset + 9;
    }

    static void XMLCALL endCdata (void* userData)
    {
        auto& builder = from (userData);
        std::size_t offset = 0, length = 0;

        if (! builder.inCdata || ! builder.currentMarkup (offset, length) || offset < builder.cdataStart)
            return builder.fail();

        builder.inCdata = false;
        // Here the reported offset is where "]]>" starts, so the content is the bytes in between:
        // "<![CDATA[a\r\nb]]>" at offset 10 gives cdataStart 19, an end of 23 and four bytes. A
        // CDATA section is kept even when it is only white space.
        const auto content = juce::String::fromUTF8 (builder.text + builder.cdataStart, (int) (offset - builder.cdataStart));
        builder.addChild (std::unique_ptr<juce::XmlElement> (juce::XmlElement::createTextElement (content)));
    }

    static void XMLCALL refuseDoctype (void* userData, const XML_Char*, const XML_Char*, const XML_Char*, int)
    {
        from (userData).fail();
    }

    XML_Parser parser;
    const char* text;
    std::size_t textBytes;
    std::unique_ptr<juce::XmlElement> root;
    std::vector<OpenElement> open;
    std::string pendingText;
    bool inCdata = false;
    std::size_t cdataStart = 0;
};

struct ParserDeleter
{
    void operator() (XML_Parser parser) const { XML_ParserFree (parser); }
};
} // namespace

std::unique_ptr<juce::XmlElement> readXmlWithExpat (const char* utf8, std::size_t numBytes)
{
    if (utf8 == nullptr)
        return {};

    // Everything from the first zero byte on is ignored; text that starts with a zero byte becomes
    // empty and is refused.
    numBytes = (std::size_t) (std::find (utf8, utf8 + numBytes, '\0') - utf8);

    // XML_Parse takes its length as an int, hence the INT_MAX limit.
    if (numBytes == 0 || numBytes > (std::size_t) INT_MAX || (numBytes >= 3 && juce::CharPointer_UTF8::isByteOrderMark (utf8)))
        return {};

    // The encoding given here overrides any declaration in the text, which is always read as UTF-8.
    std::unique_ptr<std::remove_pointer_t<XML_Parser>, ParserDeleter> parser (XML_ParserCreate ("UTF-8"));

    if (parser == nullptr)
        return {};

    TreeBuilder builder (parser.get(), utf8, numBytes);

    // One call with isFinal set parses the whole text; a syntax error and a fail() from a callback
    // both end here with nothing.
    if (XML_Parse (parser.get(), utf8, (int) numBytes, XML_TRUE) != XML_STATUS_OK)
        return {};

    return builder.takeRoot();
}
} // namespace kol::state
