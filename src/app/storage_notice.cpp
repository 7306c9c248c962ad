#include "app/storage_notice.h"

#include <string>

namespace noeda {
namespace {

std::string reason(const DefaultsStorage& storage) {
  const std::string file = storage.file ? storage.file->string() : std::string("the data file");
  const std::string folder =
      storage.file ? storage.file->parent_path().string() : std::string("the data folder");
  switch (storage.problem) {
    case DefaultsStorageProblem::full:
      return "There is no room left on the disk to write " + file + ".";
    case DefaultsStorageProblem::noHomeFolder:
      return "No home folder is known, so there is no place for the data file.";
    case DefaultsStorageProblem::folderUnusable:
      return "The folder " + folder + " cannot be made, or is not a folder.";
    case DefaultsStorageProblem::fileUnusable:
      return "The file " + file + " cannot be opened.";
    case DefaultsStorageProblem::notWritable:
      return "The file " + file + " or its folder is read-only.";
    case DefaultsStorageProblem::writeFailed:
      return "The disk reported an error while writing " + file + ".";
    case DefaultsStorageProblem::busy:
      return "Another program kept " + file + " busy.";
    case DefaultsStorageProblem::newerVersion:
      return "The file " + file + " was written by a newer version of Noeda and is left as it is.";
    case DefaultsStorageProblem::damaged:
      return "The file " + file + " is damaged and could not be set aside.";
    case DefaultsStorageProblem::none:
      break;
  }
  return "The file " + file + " cannot be written.";
}

std::string consequence(DefaultsPersistence persistence) {
  switch (persistence) {
    case DefaultsPersistence::pending:
      return " Noeda keeps today's count and changed settings meanwhile and saves them as soon "
             "as it can; quitting before then loses them.";
    case DefaultsPersistence::readOnly:
      return " Earlier days are shown, but today's count and changed settings last only until "
             "Noeda quits.";
    case DefaultsPersistence::persistent:
    case DefaultsPersistence::inMemory:
      break;
  }
  return " Today's count and the settings last only until Noeda quits.";
}

}  // namespace

std::optional<NotificationRequest> storageNotice(const DefaultsStorage& storage) {
  if (storage.persistence == DefaultsPersistence::persistent) return std::nullopt;
  NotificationRequest request;
  request.identifier = storageNoticeIdentifier;
  request.title = "Noeda is not saving today's count";
  request.body = reason(storage) + consequence(storage.persistence);
  request.defaultSound = false;
  return request;
}

}  // namespace noeda
