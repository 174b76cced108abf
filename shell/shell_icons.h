#pragma once
// The program's two icons, drawn as SVG and built into the program as Qt resources.
namespace qor {

// The program's own icon (window, desktop entry).
inline constexpr char ProgramIconResource[] = ":/qor/icons/qor-maker.svg";
// The story file icon, shown on .qor files.
inline constexpr char StoryFileIconResource[] = ":/qor/icons/qor-story.svg";

} // namespace qor
