#pragma once

// The token vocabulary in one include: token types, application categories
// and their lookup (`category`), sessions and their stored JSON form
// (`encodeSessions`, `decodeSessions`).

#include "model/activity_session.h"       // IWYU pragma: export
#include "model/app_category.h"           // IWYU pragma: export
#include "model/app_category_registry.h"  // IWYU pragma: export
#include "model/category_lookup.h"        // IWYU pragma: export
#include "model/session_json.h"           // IWYU pragma: export
#include "model/token_type.h"             // IWYU pragma: export
