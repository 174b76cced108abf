#pragma once
// A screen reader hears a drop-down by its value alone on Linux: Qt names a
// combo box after its current entry there and leaves the label to a relation,
// which a drop-down without a label of its own (a link's target) lacks. This
// gives every non-editable combo box with an accessible name that name, its
// entry as the value, and the press that opens it.

namespace qor {

// Installs the factory once; later calls do nothing.
void InstallNamedComboAccessible();

} // namespace qor
