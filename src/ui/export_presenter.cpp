#include "ui/export_presenter.h"

#include <algorithm>
#include <utility>

namespace noeda::ui {

ExportPresenter::ExportPresenter(Scheduler& scheduler, Action copySummary, Action exportCSV,
                                 QObject* parent)
    : QObject(parent),
      scheduler_(scheduler),
      copySummary_(std::move(copySummary)),
      exportCSV_(std::move(exportCSV)) {}

QString ExportPresenter::copyTitle() const {
  return copied_ ? QStringLiteral("Copied!") : QStringLiteral("Copy Summary");
}

QString ExportPresenter::copySymbol() const {
  return copied_ ? QStringLiteral("checkmark.circle.fill")
                 : QStringLiteral("doc.on.clipboard.fill");
}

QString ExportPresenter::copySymbolColor() const {
  return copied_ ? QStringLiteral("green") : QStringLiteral("blue");
}

QString ExportPresenter::copyTitleColor() const {
  return copied_ ? QStringLiteral("green") : QStringLiteral("primaryText");
}

void ExportPresenter::copySummary() {
  copySummary_();
  setCopied(true);
  std::erase_if(resets_, [](const TaskHandle& reset) { return !reset.isActive(); });
  resets_.push_back(scheduler_.schedule(copiedDuration, [this] { setCopied(false); }));
}

void ExportPresenter::exportCSV() { exportCSV_(); }

void ExportPresenter::setCopied(bool copied) {
  if (copied_ == copied) return;
  copied_ = copied;
  emit copiedChanged();
}

}  // namespace noeda::ui
