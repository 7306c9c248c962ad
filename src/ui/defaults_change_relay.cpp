#include "ui/defaults_change_relay.h"

#include <utility>

namespace noeda::ui {

DefaultsChangeRelay::DefaultsChangeRelay(DefaultsStore& defaults, Scheduler& scheduler,
                                         Handler handler)
    : scheduler_(scheduler), handler_(std::move(handler)) {
  subscription_ = defaults.observeChanges([this](std::string_view key) {
    scheduler_.post(lifetime_.guard([this, key = std::string(key)] { handler_(key); }));
  });
}

}  // namespace noeda::ui
