#pragma once
// Colours and fonts of the story map, shared by the DOT text (and so the SVG)
// and the map window, so both show the same marks.
namespace qor::map_style {

inline constexpr const char* FontName = "IPAGothic";
inline constexpr double NodeFontSize = 10;   // points; the layout's unit is the point
inline constexpr double LabelFontSize = 9;

inline constexpr const char* PageFill = "#eef4ff";
// The page box or arrow chosen on the map, and the line of a drag.
inline constexpr const char* Choice = "#d35400";
inline constexpr const char* PageBorder = "#3a5a8c";
inline constexpr const char* StartFill = "#d8f0d8";
inline constexpr const char* StartBorder = "#2e7d32";
inline constexpr const char* EndingFill = "#fff3d6";
inline constexpr const char* EndingBorder = "#8c6a1a";
inline constexpr const char* UnreachableFill = "#e6e6e6";
inline constexpr const char* UnreachableBorder = "#a0a0a0";
inline constexpr const char* UnreachableText = "#8a8a8a";
inline constexpr const char* MissingBorder = "#cc0000";
inline constexpr const char* EndFill = "#f2f2f2";
inline constexpr const char* Text = "#1a1a1a";
inline constexpr const char* Arrow = "#55606e";
inline constexpr const char* TimerArrow = "#7a4fa0";
inline constexpr const char* BrokenArrow = "#cc0000";

} // namespace qor::map_style
