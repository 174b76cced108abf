#pragma once
// The game pages: the index page and one story page per page with content,
// HTML with embedded JavaScript, Shift_JIS, CR LF line ends.
#include <string>
#include <string_view>

#include "story/confined_folder.h"
#include "story/script_text.h"
#include "story/story.h"

namespace qor {

// Item index of the link-style radio group: "縦", "横", "横( | )".
enum class LinkStyle { Vertical = 0, Horizontal = 1, HorizontalBar = 2 };

// What the GENERATOR line of every story page says after "QOR Maker ":
// one line, no double quotes.
inline constexpr std::string_view GeneratorNotice = "gamebook page builder 1.0";

// "::" becomes "<BR>"; line breaks become CR LF; nothing else changes.
std::string StoredMessageToHtml(std::string_view storedMessage);

// The 13 lines of the index page (title, width and height from the story).
std::string BuildIndexPage(const Story& story);

// The story page of page n: 64 lines, 78 with a timer of 2 seconds or more.
std::string BuildStoryPage(const Story& story, int pageNumber, LinkStyle style);

// "07.htm" for page 7.
std::string StoryPageFileName(int pageNumber);

// `name` in `folder`; a bare name when the folder is empty.
std::string PathInFolder(const std::string& folder, const std::string& name);

// The bytes of a page file: the text with every line ended by CR LF.
std::string PageFileBytes(std::string_view text);

// The folder pages are written into; a folder that cannot be opened fails as
// FileError::CannotCreate of `firstFile`, the first file to go there.
ConfinedFolder OpenPagesFolder(const std::string& folder, const std::string& firstFile);

// Writes a page text with every line ended by CR LF, creating or replacing the
// file: written beside and renamed, so the file is always whole; a symbolic
// link at the name is replaced, not written through.
// Throws FileError ("ファイル %s を作成できません" with the path / "ストリームへの書き込みエラー").
void WritePageFile(const std::string& path, std::string_view text);
void WritePageFile(ConfinedFolder& folder, const std::string& name, std::string_view text);

// Writes folder/NN.htm for every page with content, in ascending page order.
// On a failure `failedPath`, when given, names the file that was being written.
void WriteStoryPages(const std::string& folder, const Story& story, LinkStyle style,
                     std::string* failedPath = nullptr);
void WriteStoryPages(ConfinedFolder& folder, const Story& story, LinkStyle style,
                     std::string* failedPath = nullptr);

} // namespace qor
