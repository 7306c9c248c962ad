#include "tracking/saved_file_kind.h"

#include <gtest/gtest.h>

#include <string>

namespace noeda {
namespace {

struct Case {
  const char* path;
  SavedFileKind expected;
};

TEST(SavedFileKindTest, ClassifiesByLowerCasedExtensionAndSkipsGeneratedFolders) {
  const std::string home = "/home/ada";
  const Case cases[] = {
      {"/home/ada/app/main.swift", SavedFileKind::source},
      {"/home/ada/app/Main.PY", SavedFileKind::source},
      {"/home/ada/app/run.sh", SavedFileKind::source},
      {"/home/ada/app/README.md", SavedFileKind::docs},
      {"/home/ada/app/config.YAML", SavedFileKind::docs},
      {"/home/ada/app/.env", SavedFileKind::docs},  // the text after the dot
      {"/home/ada/app/Makefile", SavedFileKind::none},
      {"/home/ada/app/photo.png", SavedFileKind::none},
      {"/home/ada/app/main.py.swp", SavedFileKind::none},
      {"/home/ada/app/server.log", SavedFileKind::none},
      {"/home/ada/app/trailing.", SavedFileKind::none},
      {"/home/ada/app/node_modules/left-pad/index.js", SavedFileKind::none},
      {"/home/ada/app/.git/hooks/pre-commit.sh", SavedFileKind::none},
      {"/home/ada/app/target/debug/build.rs", SavedFileKind::none},
      // Skipping is by exact, case-sensitive component.
      {"/home/ada/app/Build/gen.c", SavedFileKind::source},
      {"/home/ada/app/builder/gen.c", SavedFileKind::source},
      {"/home/ada/app.build/gen.c", SavedFileKind::source},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(savedFileKind(c.path, home), c.expected) << c.path;
  }
}

TEST(SavedFileKindTest, OnlyComponentsBelowTheHomeFolderAreSkipped) {
  // A user called "build" still has their saves counted.
  EXPECT_EQ(savedFileKind("/home/build/app/main.c", "/home/build"), SavedFileKind::source);
  EXPECT_EQ(savedFileKind("/home/build/app/main.c", "/home/build/"), SavedFileKind::source);
  EXPECT_EQ(savedFileKind("/home/build/dist/main.c", "/home/build"), SavedFileKind::none);
  // A path outside the folder is judged whole.
  EXPECT_EQ(savedFileKind("/srv/build/main.c", "/home/ada"), SavedFileKind::none);
}

}  // namespace
}  // namespace noeda
