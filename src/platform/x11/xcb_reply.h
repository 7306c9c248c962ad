#pragma once

#include <cstdlib>
#include <memory>

namespace noeda {

// xcb hands every reply over in memory from malloc for the caller to free.
template <typename T>
using XcbReply = std::unique_ptr<T, decltype(&std::free)>;

// Takes ownership of a reply; a null one (an error) stays null.
template <typename T>
XcbReply<T> ownedReply(T* pointer) {
  return XcbReply<T>(pointer, &std::free);
}

}  // namespace noeda
