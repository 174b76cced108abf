#pragma once
// A refusal or warning as qor prints it, "" for none: the twine tests compare
// the English words, which are part of qor's interface.
#include <optional>
#include <string>

#include "twine/twine_problem.h"

inline std::string Described(const std::optional<qor::twine::Problem>& problem)
{
    return problem ? problem->Describe() : "";
}
