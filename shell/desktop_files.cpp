#include "shell/desktop_files.h"

#include <cstddef>
#include <string_view>

namespace qor {

namespace {

bool IsNameByte(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-'
           || c == '_' || c == '.' || c == '+';
}

// Media type names, icon names and desktop file ids take only a few ASCII
// characters; a program file may be called anything, so the rest becomes '-',
// one for each run.
std::string SafeName(std::string_view name, bool lowerCase)
{
    std::string out;
    for (char c : name) {
        if (IsNameByte(c)) {
            out += lowerCase && c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
        } else if (out.empty() || out.back() != '-') {
            out += '-';
        }
    }
    return out;
}

std::string XmlEscaped(std::string_view text)
{
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

std::string_view Trimmed(std::string_view s)
{
    const std::size_t b = s.find_first_not_of(" \t\r");
    if (b == std::string_view::npos)
        return {};
    const std::size_t e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// A record line holds one value; line breaks in it (a strange program path) are written as \r, \n.
std::string OneLine(std::string_view text)
{
    std::string out;
    for (char c : text) {
        if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else
            out += c;
    }
    return out;
}

} // namespace

std::string MimeTypeName(const std::string& typeKey)
{
    return "application/x-" + SafeName(typeKey, true);
}

std::string MimeIconName(const std::string& mimeType)
{
    std::string name = mimeType;
    for (char& c : name)
        if (c == '/')
            c = '-';
    return name;
}

std::string DesktopEntryId(const std::string& typeKey)
{
    return SafeName(typeKey, false) + ".desktop";
}

std::string ProgramIconName(const std::string& programPath)
{
    std::string key = TypeKeyName(programPath);
    key.resize(key.size() - std::string_view("File").size());
    return SafeName(key, true);
}

std::string MimePackageXml(const MimePackage& package)
{
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
                      "  <mime-type type=\""
                      + XmlEscaped(package.mimeType) + "\">\n";
    if (!package.comment.empty())
        xml += "    <comment>" + XmlEscaped(package.comment) + "</comment>\n";
    if (!package.iconName.empty())
        xml += "    <icon name=\"" + XmlEscaped(package.iconName) + "\"/>\n";
    xml += "    <glob pattern=\"*" + XmlEscaped(package.extension) + "\"/>\n"
           "  </mime-type>\n"
           "</mime-info>\n";
    return xml;
}

std::string QuoteExecArgument(const std::string& argument)
{
    // Inside the quotes ", `, $ and \ take a backslash. The key's value is a
    // string, whose own escapes are undone before the quotes are read, so every
    // backslash is then doubled once more, and line breaks are written as \n, \r, \t.
    // A '%' is written "%%" so it is not taken for a field code.
    std::string quoted = "\"";
    for (char c : argument) {
        if (c == '"' || c == '`' || c == '$' || c == '\\')
            quoted += '\\';
        quoted += c;
    }
    quoted += '"';

    std::string out;
    for (char c : quoted) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        case '%': out += "%%"; break;
        default: out += c;
        }
    }
    return out;
}

std::string DesktopEntryText(const std::string& programPath, const std::string& iconName,
                             const std::string& mimeType)
{
    // Hidden from menus: like the open command it stands for, the entry only
    // says how a story file is opened.
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=QOR Maker\n"
           "Exec=" + QuoteExecArgument(programPath) + " %f\n"
           "Icon=" + iconName + "\n"
           "MimeType=" + mimeType + ";\n"
           "NoDisplay=true\n"
           "Terminal=false\n";
}

std::string WithDefaultApplication(const std::string& mimeappsList, const std::string& mimeType,
                                   const std::string& desktopId)
{
    const std::string section = "[Default Applications]";
    const std::string ours = mimeType + "=" + desktopId;

    std::vector<std::string> lines = Lines(mimeappsList);
    std::vector<std::string> out;
    bool inSection = false;
    bool sectionSeen = false;
    bool placed = false;
    std::size_t insertAt = std::string::npos; // after the last filled line of the section
    for (const std::string& line : lines) {
        const std::string_view t = Trimmed(line);
        if (!t.empty() && t.front() == '[') {
            inSection = !sectionSeen && t == section;
            sectionSeen = sectionSeen || inSection;
            if (inSection)
                insertAt = out.size() + 1;
        } else if (inSection) {
            const std::size_t eq = t.find('=');
            if (!t.empty() && t.front() != '#' && eq != std::string_view::npos && Trimmed(t.substr(0, eq)) == mimeType) {
                if (placed)
                    continue;
                out.push_back(ours);
                placed = true;
                continue;
            }
            if (!t.empty())
                insertAt = out.size() + 1;
        }
        out.push_back(line);
    }
    if (!placed) {
        if (sectionSeen) {
            out.insert(out.begin() + static_cast<std::ptrdiff_t>(insertAt), ours);
        } else {
            if (!out.empty() && !Trimmed(out.back()).empty())
                out.push_back("");
            out.push_back(section);
            out.push_back(ours);
        }
    }

    std::string text;
    for (const std::string& line : out)
        text += line + "\n";
    return text;
}

std::string RegistrationRecordText(const std::vector<RegistryEntry>& written)
{
    std::string text = "# QOR Maker's story file type, rewritten at every start: the entries as a\n"
                       "# Windows registry holds them under its classes root, one section per step.\n"
                       "# An empty value is the key's default value.\n";
    for (std::size_t i = 0; i < written.size(); ++i) {
        text += "\n[" + std::to_string(i + 1) + "]\n";
        text += "key=" + OneLine(written[i].key) + "\n";
        text += "value=" + OneLine(written[i].valueName) + "\n";
        text += "data=" + OneLine(written[i].data) + "\n";
    }
    return text;
}

} // namespace qor
