#pragma once
// The story map for screen readers and tests: every page box and arrow of the
// view is an accessible object with a name and its place on screen.

namespace qor {

// Lets Qt's accessibility ask a StoryMapView for its boxes and arrows; done
// once, by the first view.
void InstallMapAccessibility();

} // namespace qor
