#include "publish/svg_document.h"

#include <algorithm>
#include <climits>
#include <memory>

#include "publish/expat_functions.h"

namespace qor {

namespace {

// Expat joins an element's namespace and local name with this; a newline is in neither.
constexpr char NamespaceSeparator = '\n';
constexpr std::string_view SvgRoot = "http://www.w3.org/2000/svg\nsvg";

// Expat keeps a record of every element still open, so a document nested
// deeply costs many times its size; browsers' XML parsers give up below
// this depth anyway.
constexpr int MaxNesting = 256;

struct RootCheck {
    XML_Parser parser;
    bool rootSeen = false;
    int depth = 0;
};

void OnStartElement(void* data, const XML_Char* name, const XML_Char**)
{
    auto* check = static_cast<RootCheck*>(data);
    if (++check->depth > MaxNesting) {
        Expat().XML_StopParser(check->parser, XML_FALSE);
        return;
    }
    if (check->rootSeen)
        return;
    check->rootSeen = true;
    // A browser shows an SVG image only in the SVG namespace: anything else ends the check.
    if (std::string_view(name) != SvgRoot)
        Expat().XML_StopParser(check->parser, XML_FALSE);
}

void OnEndElement(void* data, const XML_Char*)
{
    --static_cast<RootCheck*>(data)->depth;
}

} // namespace

bool IsSvgDocument(std::string_view bytes)
{
    const ExpatFunctions& expat = Expat();
    const std::unique_ptr<XML_ParserStruct, void (*)(XML_Parser)> parser(
            expat.XML_ParserCreateNS(nullptr, NamespaceSeparator), expat.XML_ParserFree);
    if (!parser)
        return false;
    RootCheck check{parser.get()};
    expat.XML_SetUserData(parser.get(), &check);
    expat.XML_SetElementHandler(parser.get(), OnStartElement, OnEndElement);
    // Expat reads straight from the bytes, copying only what a piece leaves
    // unfinished; it takes an int length, so a larger text goes in pieces.
    do {
        const std::size_t piece = std::min<std::size_t>(bytes.size(), INT_MAX / 2);
        const bool last = piece == bytes.size();
        if (expat.XML_Parse(parser.get(), bytes.data(), static_cast<int>(piece), last) != XML_STATUS_OK)
            return false;
        bytes.remove_prefix(piece);
    } while (!bytes.empty());
    return check.rootSeen;
}

} // namespace qor
