#include "platform/qt/qt_scheduler.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <mutex>
#include <thread>
#include <utility>

#include "runtime/worker_serial_queue.h"

namespace noeda {
namespace {

int toMilliseconds(Seconds amount, int shortest) {
  const double ms = std::ceil(amount.count() * 1000.0);  // never early
  if (!(ms >= shortest)) return shortest;                // also NaN
  return ms >= INT_MAX ? INT_MAX : static_cast<int>(ms);
}

}  // namespace

struct QtScheduler::Core {
  std::mutex mutex;
  QObject* context = nullptr;  // lives on the main thread; null once torn down
  const std::thread::id mainThread = std::this_thread::get_id();

  bool onMainThread() const { return std::this_thread::get_id() == mainThread; }

  // Queued behind everything posted before, from any thread: Qt delivers
  // posted events of one priority in posting order.
  void post(Task task) {
    std::lock_guard lock(mutex);
    if (context == nullptr) return;
    QMetaObject::invokeMethod(context, std::move(task), Qt::QueuedConnection);
  }

  void runOnMain(Task task) {
    if (onMainThread()) {
      task();
    } else {
      post(std::move(task));
    }
  }
};

// Main-thread state (timer, task) is touched only on the main thread; the
// flags are what other threads may read or set.
struct QtScheduler::Timer final : TaskControl, std::enable_shared_from_this<Timer> {
  Timer(std::weak_ptr<Core> core, bool repeating, Task task)
      : core(std::move(core)),
        repeating(repeating),
        task(std::make_shared<Task>(std::move(task))) {}

  void cancel() override {
    if (cancelled.exchange(true)) return;
    auto owner = core.lock();
    if (!owner) return;
    owner->runOnMain([self = shared_from_this()] { self->tearDown(); });
  }

  bool isActive() const override { return !cancelled.load() && !done.load(); }

  void start(int milliseconds, QObject* parent) {
    if (cancelled) return;
    auto* qtimer = new QTimer(parent);
    qtimer->setTimerType(Qt::CoarseTimer);
    qtimer->setSingleShot(!repeating);
    qtimer->setInterval(milliseconds);
    QObject::connect(qtimer, &QTimer::timeout, qtimer,
                     [self = shared_from_this()] { self->fire(); });
    timer = qtimer;
    qtimer->start();
  }

  void fire() {
    if (cancelled) return;
    auto running = task;  // survives the task cancelling its own timer
    if (!repeating) {
      done = true;
      tearDown();
    }
    if (running && *running) (*running)();
  }

  void tearDown() {
    if (timer) {
      timer->stop();
      // Not deleted here: we may be inside its timeout signal.
      timer->deleteLater();
      timer = nullptr;
    }
    task.reset();
  }

  const std::weak_ptr<Core> core;
  const bool repeating;
  std::shared_ptr<Task> task;
  QPointer<QTimer> timer;  // a child of the context, so gone with it
  std::atomic<bool> cancelled{false};
  std::atomic<bool> done{false};
};

QtScheduler::QtScheduler() : QtScheduler(Options{}) {}

QtScheduler::QtScheduler(Options options)
    : core_(std::make_shared<Core>()),
      background_(std::make_unique<WorkerPool>(options.background)),
      userInitiated_(std::make_unique<WorkerPool>(options.userInitiated)) {
  core_->context = new QObject();
}

QtScheduler::~QtScheduler() {
  // Workers first: a running task may still post to the main queue, or
  // dispatch to the other pool, which then drops the task.
  background_->shutdown();
  userInitiated_->shutdown();
  QObject* context = nullptr;
  {
    std::lock_guard lock(core_->mutex);
    context = std::exchange(core_->context, nullptr);
  }
  delete context;  // drops its posted tasks and its timers
}

TimePoint QtScheduler::now() const { return Clock::now(); }

void QtScheduler::post(Task task) { core_->post(std::move(task)); }

TaskHandle QtScheduler::schedule(Seconds delay, Task task) {
  return addTimer(delay, false, std::move(task));
}

TaskHandle QtScheduler::scheduleRepeating(Seconds interval, Task task) {
  return addTimer(interval, true, std::move(task));
}

TaskHandle QtScheduler::addTimer(Seconds delay, bool repeating, Task task) {
  auto timer = std::make_shared<Timer>(core_, repeating, std::move(task));
  const int milliseconds = toMilliseconds(delay, repeating ? 1 : 0);
  // A QTimer belongs to the thread that starts it, so it is made on the main
  // thread whoever asks.
  core_->runOnMain([timer, milliseconds, core = std::weak_ptr<Core>(core_)] {
    auto owner = core.lock();
    if (!owner) return;
    QObject* parent = nullptr;
    {
      std::lock_guard lock(owner->mutex);
      parent = owner->context;
    }
    if (parent != nullptr) timer->start(milliseconds, parent);
  });
  return TaskHandle{timer};
}

WorkerPool& QtScheduler::pool(QueuePriority priority) {
  return priority == QueuePriority::background ? *background_ : *userInitiated_;
}

void QtScheduler::dispatch(QueuePriority priority, Task task) {
  pool(priority).dispatch(std::move(task));
}

void QtScheduler::quit() {
  // Posted like any other task, so the asking task finishes first; quit()
  // itself is thread-safe.
  post([] { QCoreApplication::quit(); });
}

std::unique_ptr<SerialQueue> QtScheduler::makeSerialQueue(std::string label,
                                                          QueuePriority priority) {
  return std::make_unique<WorkerSerialQueue>(std::move(label), pool(priority));
}

}  // namespace noeda
