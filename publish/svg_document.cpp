#include "publish/svg_document.h"

#include <QByteArray>
#include <QXmlStreamReader>

namespace qor {

bool IsSvgDocument(std::string_view bytes)
{
    QXmlStreamReader reader(QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size())));
    bool rootSeen = false;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement() && !rootSeen) {
            // A browser shows an SVG image only in the SVG namespace.
            if (reader.name() != QLatin1String("svg")
                || reader.namespaceUri() != QLatin1String("http://www.w3.org/2000/svg"))
                return false;
            rootSeen = true;
        }
    }
    return rootSeen && !reader.hasError();
}

} // namespace qor
