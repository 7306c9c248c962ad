#pragma once

#include <QObject>
#include <string>

#include "runtime/scheduler.h"
#include "runtime/subscription.h"

namespace noeda {

class AppDelegate;

// The screenshot mode on the program's own services: the goal settings and
// the demo data in, the ten images written once the demo's figures are
// published and the trackers run, the user's days back, then the end of the
// event loop. Main thread.
class ScreenshotRun final : public QObject {
 public:
  ScreenshotRun(AppDelegate& delegate, std::string folder);
  ~ScreenshotRun() override;

  // Before the delegate finishes launching: the goal on at 20000 (left so
  // afterwards) and the demo data set in the store.
  void prepare();
  // After it: exports as soon as the demo's history is published, and no
  // later than three seconds from now.
  void exportWhenReady();

 private:
  void exportOnce();

  AppDelegate& delegate_;
  const std::string folder_;
  Subscription historyPublished_;
  TaskHandle deadline_;
  bool exported_ = false;
};

// The ten images of the screenshot mode into `folder` (a leading "~" is the
// home folder), one "Saved:" line on standard output for each written, the
// demo data cleaned up and the application asked to quit. What cannot be
// drawn or written is skipped.
void exportScreenshot(AppDelegate& delegate, const std::string& folder);

}  // namespace noeda
