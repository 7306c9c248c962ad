#include "platform/qt/qt_save_dialog.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>

#include "platform/qt/qt_test_display.h"

namespace noeda {
namespace {

using ::testing::HasSubstr;

// What the open dialog showed.
struct DialogView {
  std::string title;
  std::string fileName;
  std::string filter;
  std::string folder;
};

// Plays the user: once the modal file dialog is up, notes what it shows and
// answers with `answer`. A dialog that never shows fails the test.
class DialogUser {
 public:
  explicit DialogUser(std::function<void(QFileDialog&)> answer) : answer_(std::move(answer)) {
    QObject::connect(&poll_, &QTimer::timeout, [this] { check(); });
    poll_.start(10);
  }

  const DialogView& seen() const { return seen_; }

 private:
  void check() {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr || !dialog->isVisible()) {
      if (++attempts_ > 1000) {
        poll_.stop();
        ADD_FAILURE() << "no modal file dialog appeared";
      }
      return;
    }
    poll_.stop();
    seen_.title = dialog->windowTitle().toStdString();
    const auto* nameField = dialog->findChild<QLineEdit*>("fileNameEdit");
    seen_.fileName = nameField != nullptr ? nameField->text().toStdString() : "<no name field>";
    seen_.filter = dialog->selectedNameFilter().toStdString();
    seen_.folder = dialog->directory().absolutePath().toStdString();
    answer_(*dialog);
  }

  std::function<void(QFileDialog&)> answer_;
  QTimer poll_;
  int attempts_ = 0;
  DialogView seen_;
};

// As the Save button does; QFileDialog narrows accept() to protected, yet it
// still overrides QDialog's.
void accept(QDialog& dialog) { dialog.accept(); }

class QtSaveDialogTest : public ::testing::Test {
 protected:
  const SaveDialogRequest request{.title = "Export Token History",
                                  .proposedFileName = "noeda-2026-03-10.csv",
                                  .contentType = "text/csv"};
  QTemporaryDir folder{QDir::tempPath() + "/noeda save XXXXXX"};
  QtSaveDialog saveDialog;
};

TEST_F(QtSaveDialogTest, ShowsTheRequestAndReturnsTheChosenPath) {
  NOEDA_REQUIRE_TEST_DISPLAY();
  ASSERT_TRUE(folder.isValid());
  // A name typed without an extension gets the proposed one.
  DialogUser user([&](QFileDialog& dialog) {
    dialog.selectFile(folder.filePath("chosen report"));
    accept(dialog);
  });
  const auto chosen = saveDialog.chooseLocation(request);
  EXPECT_EQ(user.seen().title, "Export Token History");
  EXPECT_EQ(user.seen().fileName, "noeda-2026-03-10.csv");
  EXPECT_THAT(user.seen().filter, HasSubstr("*.csv"));
  EXPECT_EQ(user.seen().folder, QDir::homePath().toStdString());
  EXPECT_EQ(chosen, folder.filePath("chosen report.csv").toStdString());
}

TEST_F(QtSaveDialogTest, CancellingChoosesNothingAndTheNextDialogOpensInTheLastFolder) {
  NOEDA_REQUIRE_TEST_DISPLAY();
  ASSERT_TRUE(folder.isValid());
  {
    DialogUser user([&](QFileDialog& dialog) {
      dialog.selectFile(folder.filePath("first.csv"));
      accept(dialog);
    });
    ASSERT_EQ(saveDialog.chooseLocation(request), folder.filePath("first.csv").toStdString());
  }
  DialogUser user([](QFileDialog& dialog) { dialog.reject(); });
  EXPECT_EQ(saveDialog.chooseLocation(request), std::nullopt);
  EXPECT_EQ(user.seen().folder, QDir(folder.path()).absolutePath().toStdString());
  EXPECT_EQ(user.seen().fileName, "noeda-2026-03-10.csv");
}

}  // namespace
}  // namespace noeda
