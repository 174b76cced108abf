#pragma once
// The window's words for why a Twine file was refused and for what its
// import or a Twee export had to change, in the window's language.
#include <QString>

#include "twine/twine_problem.h"

namespace qor {

// Begins with the file when the problem names one: "a.twee: 2 行目: ...".
QString TwineProblemText(const twine::Problem& problem);

} // namespace qor
