/*
 * Builds the classic game pages as Shift_JIS HTML with embedded JavaScript and writes them into a
 * folder. BuildIndexPage and BuildStoryPage assemble text whose lines end in CR LF. PageFileBytes
 * ends every line with CR LF once more, and WritePageFile hands those bytes to a ConfinedFolder's
 * Replace. WriteStoryPages visits pages 1 to PageCount in order and skips pages without content.
 * The overloads taking a path string open the folder through OpenPagesFolder and then call the
 * ConfinedFolder overloads.
 */
#include "generate/game_pages.h"

#include "encoding/sjis.h"
#include "platform/file_error.h"
#include "story/stored_form.h"

#include <cstring>

namespace qor {

namespace {

// Fixed Japanese texts of the pages, as their Shift_JIS bytes (this source is UTF-8).
constexpr std::string_view StartLinkText = "\x82\xCD\x82\xB6\x82\xDF\x82\xDC\x82\xB7";  // はじめます: the index page's link
constexpr std::string_view CountdownBefore = "\x82\xA0\x82\xC6";  // あと: the status line's countdown, before the number
constexpr std::string_view SecondsUnit = "\x95\x62";                // 秒: after it
constexpr std::string_view WideSpace = "\x81\x40";                                    // full-width space

constexpr std::string_view Crlf = "\r\n";

// Used for whole lines; lines built from several pieces get Crlf added by hand at their end.
void AppendLine(std::string& out, std::string_view line)
{
    out += line;
    out += Crlf;
}

void AppendHeadStart(std::string& out)
{
    AppendLine(out, "<HTML>");
    AppendLine(out, "<HEAD>");
}

void AppendCharsetAndTitle(std::string& out, const Story& story)
{
    AppendLine(out, R"(<META http-equiv="Content-Type" content="text/html; charset=Shift_JIS">)");
    AppendLine(out, R"(<META http-equiv="Content-Style-Type" content="text/css">)");
    // The title is copied byte for byte, with no escaping, so it is read in the Shift_JIS charset
    // declared just above.
    out += "<TITLE>";
    out += story.title;
    out += "</TITLE>";
    out += Crlf;
}

// Returns one JavaScript statement that writes slot i of the page's Link and Msg arrays. The
// anchor is inside a single-quoted JavaScript string joined with '+', so its own inner quotes are
// escaped as \'. Vertical puts each link in a list item with its own DIV. Horizontal follows it
// with a full-width space, and HorizontalBar with space, bar, space.
std::string LinkWriteLine(LinkStyle style)
{
    // The three styles differ only around the link's address and after its end tag.
    constexpr std::string_view anchor =
        R"(<A href="'+Link[i]+'.htm" onmouseover="window.status = \''+' '+'\'; return true;">'+Msg[i]+'</A>)";
    std::string line = "document.write('";
    switch (style) {
    case LinkStyle::Vertical:
        line += "<LI><DIV>";
        line += anchor;
        line += "</DIV>";
        break;
    case LinkStyle::Horizontal:
        line += anchor;
        line += WideSpace;
        break;
    case LinkStyle::HorizontalBar:
        line += anchor;
        line += WideSpace;
        line += "|";
        line += WideSpace;
        break;
    }
    line += "');";
    return line;
}


} // namespace


// A message with neither a break nor "::" is returned as it is, without a scan. Example: stored
// "a::b" has no break, so the second path gives "a<BR>b". Breaks are normalised before "::" is
// replaced.
std::string StoredMessageToHtml(std::string_view storedMessage)
{
    // Messages are long and usually plain; only scan character by character when there is work.
    const bool hasBreak = storedMessage.find('\r') != std::string_view::npos
                          || storedMessage.find('\n') != std::string_view::npos;
    if (!hasBreak && storedMessage.find("::") == std::string_view::npos)
        return std::string(storedMessage);
    if (!hasBreak)
        return SjisReplaceAll(storedMessage, "::", "<BR>");
    return SjisReplaceAll(NormaliseLineBreaks(storedMessage), "::", "<BR>");
}

// The start link opens 01.htm in a new window with no menu bar or toolbar, with a status bar and
// scroll bars, and sized by story.width and story.height. On hover it puts the start text in the
// status line.
std::string BuildIndexPage(const Story& story)
{
    std::string out;
    out.reserve(1024 + story.title.size());
    AppendHeadStart(out);
    AppendCharsetAndTitle(out, story);
    AppendLine(out, "</HEAD>");
    AppendLine(out, R"(<BODY bgColor="White">)");
    AppendLine(out, R"(<P align="center"><FONT color="#6600cc"><B><FONT size="+2">Quandrel</FONT></B></FONT></P>)");
    AppendLine(out, "<HR>");
    AppendLine(out, "<P><BR></P>");
    // onClick is single-quoted so the double-quoted window.open arguments can sit inside it; the
    // numbers follow directly after "width=" and ",height=".
    out += R"(<CENTER><A href="#" onClick='mywin=window.open("01.htm","","menubar=no,toolbar=no,locationbar=no,status=yes,scrollbars=yes,width=)";
    out += std::to_string(story.width);
    out += ",height=";
    out += std::to_string(story.height);
    out += R"(")' onmouseover="window.status = ')";
    out += StartLinkText;
    out += R"('; return true;">)";
    out += StartLinkText;
    out += "</A></CENTER>";
    out += Crlf;
    AppendLine(out, "</BODY>");
    AppendLine(out, "</HTML>");
    return out;
}

std::string BuildStoryPage(const Story& story, int pageNumber, LinkStyle style)
{
    // pageNumber is 1-based; at() throws std::out_of_range for a number outside the story's pages.
    const Page& page = story.pages.at(static_cast<std::size_t>(pageNumber - 1));
    const bool hasTimer = HasCountdown(page);

    std::string out;
    // Turning "::" into "<BR>" or a lone line break into CR LF at most doubles the message, hence
    // twice its size here.
    out.reserve(3072 + story.title.size() + page.message.size() * 2);

    AppendHeadStart(out);
    out += R"(<META name="GENERATOR" content="QOR Maker )";
    out += GeneratorNotice;
    out += "\">";
    out += Crlf;
    AppendCharsetAndTitle(out, story);
    AppendLine(out, R"(<STYLE type="text/css">)");
    AppendLine(out, "<!--");
    AppendLine(out, "a:hover {  color: #FF6600; text-decoration: none}");
    AppendLine(out, "a:link {  color: #0066FF; text-decoration: none}");
    AppendLine(out, "a {  color: #0066FF; text-decoration: none}");
    AppendLine(out, "-->");
    AppendLine(out, "</STYLE>");

    // Backspace must not leave the game by going back.
    AppendLine(out, R"(<script Language="JavaScript"><!--)");
    // Returning false for key code 8 (Backspace) cancels the key, covering both browsers' event
    // models.
    AppendLine(out, "function onKeyDown(e) {");
    AppendLine(out, R"(if (navigator.appName == "Microsoft Internet Explorer") {)");
    AppendLine(out, "if (event.keyCode == 8) return(false);");
    AppendLine(out, "}");
    AppendLine(out, R"(if (navigator.appName == "Netscape") {)");
    AppendLine(out, "if (e.which == 8) return false;");
    AppendLine(out, "}");
    AppendLine(out, "}");

    AppendLine(out, "function WriteLink(){");
    AppendLine(out, "Link = new Array();");
    AppendLine(out, "Msg = new Array();");
    for (int k = 0; k < LinkCount; ++k) {
        const Link& link = page.links[static_cast<std::size_t>(k)];
        // Each array slot is written as one digit character, '0' + k.
        const char slot = static_cast<char>('0' + k);
        out += "Link[";
        out += slot;
        out += "]=\"";
        out += PageLabel(link.target);
        out += "\";";
        out += Crlf;
        out += "Msg[";
        out += slot;
        out += "]=\"";
        // For an image link, the text becomes the source of an IMG element; LinkTextForScript
        // prepares it for the double-quoted script string.
        if (IsImageLinkText(link.text)) {
            out += "<IMG SRC=";
            out += LinkTextForScript(link.text);
            out += " border=0>";
        } else {
            out += LinkTextForScript(link.text);
        }
        out += "\";";
        out += Crlf;
    }
    // The links are shuffled in the browser: ten swaps of two random slots from 0 to 4, so the
    // order can differ on each visit. Only slots whose Msg is not empty are then written, so an
    // empty link leaves no gap.
    AppendLine(out, "for(i=0;i<10;i++){");
    AppendLine(out, "r1=Math.floor(Math.random()*5);");
    AppendLine(out, "r2=Math.floor(Math.random()*5);");
    AppendLine(out, "wkLink=Link[r1];");
    AppendLine(out, "Link[r1]=Link[r2];");
    AppendLine(out, "Link[r2]=wkLink;");
    AppendLine(out, "wkMsg=Msg[r1];");
    AppendLine(out, "Msg[r1]=Msg[r2];");
    AppendLine(out, "Msg[r2]=wkMsg;");
    AppendLine(out, "}");
    AppendLine(out, "for(i=0;i<5;i++){");
    AppendLine(out, R"(if(Msg[i]!=""){)");
    AppendLine(out, LinkWriteLine(style));
    AppendLine(out, "}");
    AppendLine(out, "}");
    // With a countdown, WriteLink also starts the first one-second tick. TimerID is first set to
    // 10 and then replaced by the handle from setTimeout.
    if (hasTimer) {
        AppendLine(out, "TimerID=10;");
        AppendLine(out, R"js(TimerID=setTimeout("TimeOver()",1000);)js");
    }
    AppendLine(out, "}");

    if (hasTimer) {
        // counter starts at timerSeconds, and each TimeOver lowers it by one. At 0 the page alerts
        // and then closes or leaves; otherwise it shows the seconds left in the status line and
        // schedules itself again. Example: 3 shows 2, then 1, then times out on the third tick.
        out += "counter=";
        out += std::to_string(page.timerSeconds);
        out += ";";
        out += Crlf;
        AppendLine(out, "function TimeOver(){");
        AppendLine(out, "counter=counter-1;");
        AppendLine(out, "if(counter==0){");
        AppendLine(out, R"(status="TimeOver!!";)");
        AppendLine(out, R"(alert("TimeOver!!");)");
        // CloseTarget as the timer target closes the game window instead of loading a page.
        if (page.timerTarget == CloseTarget) {
            AppendLine(out, "window.close();");
        } else {
            out += "location.href='";
            out += PageLabel(page.timerTarget);
            out += ".htm'";
            out += Crlf;
        }
        AppendLine(out, "}else{");
        out += "status=\"";
        out += CountdownBefore;
        out += "\"+counter+\"";
        out += SecondsUnit;
        out += "\";";
        out += Crlf;
        AppendLine(out, R"js(TimerID=setTimeout("TimeOver()",1000);)js");
        AppendLine(out, "}");
        AppendLine(out, "}");
    }

    AppendLine(out, "// --></script>");
    AppendLine(out, "</HEAD>");
    // The body refuses the context menu, and the key handler is attached only here, once the
    // document exists.
    AppendLine(out, R"(<BODY onContextmenu="return false">)");
    AppendLine(out, R"(<script Language="JavaScript"><!--)");
    AppendLine(out, "window.document.onkeydown=onKeyDown;");
    AppendLine(out, "// --></script>");
    out += "<P>";
    out += StoredMessageToHtml(page.message);
    out += "</P>";
    out += Crlf;
    AppendLine(out, "<HR>");
    const bool vertical = style == LinkStyle::Vertical;
    AppendLine(out, vertical ? "<UL>" : "<Center>");
    AppendLine(out, "<script>WriteLink()</script>");
    AppendLine(out, vertical ? "</UL>" : "</Center>");
    AppendLine(out, "</BODY>");
    AppendLine(out, "</HTML>");
    return out;
}

std::string StoryPageFileName(int pageNumber)
{
    return PageLabel(pageNumber) + ".htm";
}

// Joins with exactly one '/': ("out", "01.htm") and ("out/", "01.htm") both give "out/01.htm".
std::string PathInFolder(const std::string& folder, const std::string& name)
{
    if (folder.empty())
        return name;
    if (folder.back() == '/')
        return folder + name;
    return folder + "/" + name;
}

std::string PageFileBytes(std::string_view text)
{
    // Every line ends with CR LF whatever break the text had; a final break adds no empty line.
    // CR and LF are never part of a Shift_JIS character, so the scan jumps from break to break.
    std::string bytes;
    bytes.reserve(text.size() + text.size() / 32 + 64);
    const char* line = text.data();
    const char* const end = line + text.size();
    // A lone CR, a lone LF and a CR LF pair each end one line. Example: "a\rb\r\nc" gives
    // "a\r\nb\r\nc\r\n". Empty text gives no bytes at all.
    while (line < end) {
        const auto* lf = static_cast<const char*>(std::memchr(line, '\n', static_cast<std::size_t>(end - line)));
        const char* stop = lf ? lf : end;
        const auto* cr = static_cast<const char*>(std::memchr(line, '\r', static_cast<std::size_t>(stop - line)));
        const char* lineEnd = cr ? cr : stop;
        bytes.append(line, lineEnd);
        bytes += Crlf;
        // The last line gets CR LF even without a break of its own; a text ending in a break stops
        // the loop one step later, when line reaches end.
        if (lineEnd == end)
            break;
        line = lineEnd + (*lineEnd == '\r' && lineEnd + 1 < end && lineEnd[1] == '\n' ? 2 : 1);
    }
    return bytes;
}

ConfinedFolder OpenPagesFolder(const std::string& folder, const std::string& firstFile)
{
    int error = 0;
    // The error code from Open goes into the FileError, so the message names firstFile, the file
    // that was to be written, not the folder.
    std::optional<ConfinedFolder> opened = ConfinedFolder::Open(folder, error);
    if (!opened)
        throw FileError::CannotCreate(firstFile, error);
    return std::move(*opened);
}

void WritePageFile(ConfinedFolder& folder, const std::string& name, std::string_view text)
{
    folder.Replace(name, PageFileBytes(text));
}

void WritePageFile(const std::string& path, std::string_view text)
{
    const std::size_t slash = path.rfind('/');
    // The folder keeps its trailing slash, or is empty when the path has none: "pages/01.htm"
    // opens "pages/" and writes "01.htm" there.
    const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    ConfinedFolder pages = OpenPagesFolder(folder, path);
    WritePageFile(pages, path.substr(folder.size()), text);
}

void WriteStoryPages(ConfinedFolder& folder, const Story& story, LinkStyle style, std::string* failedPath)
{
    for (int n = 1; n <= PageCount; ++n) {
        if (!PageHasContent(story, n))
            continue;
        const std::string name = StoryPageFileName(n);
        // Set before each write, so after a throw it names the file being written; after success
        // it holds the last page written.
        if (failedPath)
            *failedPath = folder.PathOf(name);
        WritePageFile(folder, name, BuildStoryPage(story, n, style));
    }
}

void WriteStoryPages(const std::string& folder, const Story& story, LinkStyle style, std::string* failedPath)
{
    // The path of page 1 stands for a folder that cannot be opened, even when page 1 has no
    // content.
    ConfinedFolder pages = OpenPagesFolder(folder, PathInFolder(folder, StoryPageFileName(1)));
    WriteStoryPages(pages, story, style, failedPath);
}

} // namespace qor
