#include <cstdio>

#include "model/app_version.h"

int main() {
  std::printf("Noeda %s\n", noeda::AppVersion::displayString.data());
  return 0;
}
