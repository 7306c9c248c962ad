#include "model/app_category.h"

#include <utility>

namespace noeda {

PrefixList::PrefixList(std::initializer_list<std::string> prefixes)
    : list_(std::make_shared<const std::vector<std::string>>(prefixes)) {}

PrefixList::PrefixList(std::vector<std::string> prefixes)
    : list_(std::make_shared<const std::vector<std::string>>(std::move(prefixes))) {}

const std::vector<std::string>& PrefixList::noItems() {
  static const std::vector<std::string> none;
  return none;
}

}  // namespace noeda
