#pragma once

#include <vector>

#include "model/app_category.h"

namespace noeda {

// The seventeen categories, in the order that breaks lookup ties. Built on
// first use; safe to call from any thread.
const std::vector<AppCategory>& appCategoryRegistry();

}  // namespace noeda
