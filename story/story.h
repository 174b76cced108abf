#pragma once
// The story in memory: a title, the game-window size and 99 pages of a
// message, five links and a countdown timer. Texts are Shift_JIS bytes.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace qor {

inline constexpr int PageCount = 99;
inline constexpr int LinkCount = 5;
inline constexpr int CloseTarget = 100;  // timer target that closes the game window
inline constexpr int DefaultWindowSize = 300;
inline constexpr int MinWindowSize = 100;
inline constexpr int MaxWindowSize = 2000;
inline constexpr int MaxTimerSeconds = 300;

struct Link {
    std::string text;
    std::int32_t target = 1;
    bool operator==(const Link&) const = default;
};

struct Page {
    std::string message;  // stored message form: each line break written as "::"
    std::array<Link, LinkCount> links{};
    std::int32_t timerSeconds = 0;
    std::int32_t timerTarget = 1;
    bool operator==(const Page&) const = default;
};

// The title and sizes are what the story file's header carries. The sizes are
// 16-bit like the window's spinners and are not limited to 100..2000: a file's
// number keeps its low 16 bits as read (2001 stays 2001, 40000 becomes -25536,
// 65836 becomes 300), and a later save writes that 16-bit value.
struct Story {
    std::string title;
    std::int16_t width = DefaultWindowSize;
    std::int16_t height = DefaultWindowSize;
    std::array<Page, PageCount> pages{};
    bool operator==(const Story&) const = default;
};

// A page has content when its message or any link text is not empty: only
// such pages get a game page. Page n is 1..PageCount; any other n has none.
bool PageHasContent(const Page& page);
bool PageHasContent(const Story& story, int pageNumber);

// The game counts down only from 2 seconds; below that a page has no timer.
bool HasCountdown(const Page& page);

// A link text naming an image (".jpg" or ".gif" anywhere, case-sensitive,
// never inside a double-byte character) is shown as that image.
bool IsImageLinkText(std::string_view linkText);

// "%.*d" with precision 2: "01".."99", "00" for 0, "100", "-01" for -1.
std::string PageLabel(std::int32_t number);

// Page label of index + 1, ">" and the message in stored message form.
std::string PageEntry(int pageIndex, const std::string& storedMessage);

inline constexpr const char* NewFileName = "NewFile.qor";

} // namespace qor
