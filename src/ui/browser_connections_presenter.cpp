#include "ui/browser_connections_presenter.h"

#include <QVariantMap>
#include <algorithm>
#include <utility>

#include "store/pasteboard.h"
#include "tracking/browser_bridge.h"

namespace noeda::ui {

BrowserConnectionsPresenter::BrowserConnectionsPresenter(std::vector<FoundBrowser> found,
                                                         BrowserBridge& bridge,
                                                         Pasteboard& pasteboard,
                                                         ExtensionFiles files, QObject* parent)
    : QObject(parent),
      found_(std::move(found)),
      bridge_(bridge),
      pasteboard_(pasteboard),
      files_(std::move(files)) {
  for (const FoundBrowser& browser : found_) {
    Row row;
    row.name = QString::fromStdString(browser.name);
    if (!browser.failure.empty()) {
      row.problem = QStringLiteral("Noeda could not set up its helper for %1: %2.")
                        .arg(row.name, QString::fromStdString(browser.failure));
    }
    setConnected(row, browser, isConnected(browser));
    rows_.push_back(std::move(row));
  }
}

bool BrowserConnectionsPresenter::isConnected(const FoundBrowser& browser) const {
  return std::ranges::any_of(browser.identities,
                             [this](const std::string& id) { return bridge_.isConnected(id); });
}

void BrowserConnectionsPresenter::setConnected(Row& row, const FoundBrowser& browser,
                                               bool connected) const {
  row.connected = connected;
  row.status = connected ? QStringLiteral("Connected") : QStringLiteral("Not connected");
  row.statusColor = connected ? QStringLiteral("green") : QStringLiteral("secondaryText");
  if (connected) {
    row.steps.clear();
    row.path.clear();
    return;
  }
  ExtensionSteps steps = extensionSteps(browser, files_);
  row.steps = std::move(steps.steps);
  row.path = std::move(steps.path);
}

QVariantList BrowserConnectionsPresenter::browsers() const {
  QVariantList list;
  for (const Row& row : rows_) {
    list.push_back(QVariantMap{{QStringLiteral("name"), row.name},
                               {QStringLiteral("connected"), row.connected},
                               {QStringLiteral("status"), row.status},
                               {QStringLiteral("statusColor"), row.statusColor},
                               {QStringLiteral("steps"), row.steps},
                               {QStringLiteral("path"), row.path},
                               {QStringLiteral("problem"), row.problem}});
  }
  return list;
}

QString BrowserConnectionsPresenter::noneFound() const {
  if (!rows_.empty()) return {};
  return QStringLiteral(
      "No supported browser was found. Noeda's extension works in Chromium, Google Chrome, "
      "Brave, Microsoft Edge and Firefox.");
}

QString BrowserConnectionsPresenter::onboardingText() const {
  QStringList lines{QStringLiteral(
      "Noeda's browser extension reads the active tab's address when you open Claude or "
      "ChatGPT.")};
  if (rows_.empty()) {
    lines << QStringLiteral("No supported browser was found.");
    return lines.join(QLatin1Char('\n'));
  }
  const int shown = std::min<int>(static_cast<int>(rows_.size()), onboardingBrowsers);
  for (int i = 0; i < shown; ++i) {
    const Row& row = rows_[static_cast<std::size_t>(i)];
    lines << (row.connected
                  ? QStringLiteral("%1: connected.").arg(row.name)
                  : QStringLiteral("%1: not connected; the steps are in Preferences → System.")
                        .arg(row.name));
  }
  if (static_cast<int>(rows_.size()) > shown) {
    lines << QStringLiteral("%1 more in Preferences → System.")
                 .arg(static_cast<int>(rows_.size()) - shown);
  }
  return lines.join(QLatin1Char('\n'));
}

void BrowserConnectionsPresenter::refresh() {
  bool moved = false;
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    const bool connected = isConnected(found_[i]);
    if (connected == rows_[i].connected) continue;
    setConnected(rows_[i], found_[i], connected);
    moved = true;
  }
  if (moved) emit changed();
}

void BrowserConnectionsPresenter::copyPath(int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= rows_.size()) return;
  const QString& path = rows_[static_cast<std::size_t>(index)].path;
  if (!path.isEmpty()) pasteboard_.setString(path.toStdString());
}

}  // namespace noeda::ui
