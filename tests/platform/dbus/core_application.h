#pragma once

#include <QCoreApplication>

namespace noeda::test {

// QtDBus delivers to a connection's receivers only through an event loop,
// which needs the one application object of the process; made on first use
// and kept, since Qt allows no second one.
inline void ensureCoreApplication() {
  static int argc = 1;
  static char name[] = "noeda_dbus_test";
  static char* argv[] = {name, nullptr};
  if (QCoreApplication::instance() == nullptr) new QCoreApplication(argc, argv);
}

}  // namespace noeda::test
