#include <gtest/gtest.h>

#include <QImage>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "model/in_memory_defaults_store.h"
#include "runtime/manual_scheduler.h"
#include "runtime/published.h"
#include "ui/appearance.h"
#include "ui/export_presenter.h"
#include "ui/goal_presenter.h"
#include "ui/saved_render.h"
#include "ui/update_presenter.h"

namespace noeda::ui {
namespace {

// The goal card, the export card with a copy just made and idle, and the
// version row in each of the button's states, as the column stacks them.
constexpr auto cardsScene = R"(
import QtQuick
import Noeda
Window {
    width: 380; height: 470
    color: Appearance.windowBackground
    Column {
        x: 10; y: 10; width: 360; spacing: 8
        DailyGoalCard { objectName: "goalCard"; width: parent.width; presenter: goal }
        ExportCard { width: parent.width; presenter: copiedExport }
        ExportCard { width: parent.width; presenter: idleExport }
        AppVersionRow { width: parent.width; presenter: noUpdate }
        AppVersionRow { width: parent.width; presenter: offered }
        AppVersionRow { width: parent.width; presenter: downloading }
        AppVersionRow { width: parent.width; presenter: failed }
    }
}
)";

struct ScriptedUpdate {
  explicit ScriptedUpdate(const char* version) {
    if (version) {
      latest = std::string(version);
      available = true;
    }
  }
  Published<bool> available{false};
  Published<std::optional<std::string>> latest;
  std::vector<UpdatePresenter::Completion> pending;
  UpdatePresenter presenter{available, latest, [this](UpdatePresenter::Completion done) {
                              pending.push_back(std::move(done));
                            }};
};

class GoalExportVersionRender : public ::testing::Test {
 protected:
  GoalExportVersionRender() {
    total = 14000;
    copied.copySummary();
    downloading.presenter.download();
    failed.presenter.download();
    failed.pending.front()(false);
  }

  QImage render(Appearance::Choice choice, const QString& name) {
    Appearance::instance().setChoice(choice);
    QQmlEngine engine;
    QQmlContext* context = engine.rootContext();
    context->setContextProperty("goal", &goal);
    context->setContextProperty("copiedExport", &copied);
    context->setContextProperty("idleExport", &idle);
    context->setContextProperty("noUpdate", &noUpdate.presenter);
    context->setContextProperty("offered", &offered.presenter);
    context->setContextProperty("downloading", &downloading.presenter);
    context->setContextProperty("failed", &failed.presenter);
    QQmlComponent component(&engine);
    component.setData(cardsScene, QUrl());
    std::unique_ptr<QObject> object(component.create());
    EXPECT_TRUE(object) << component.errorString().toStdString();
    auto* window = qobject_cast<QQuickWindow*>(object.get());
    if (!window) return {};
    window->show();
    QImage image = window->grabWindow();
    test::keepForLooking(image, name);
    Appearance::instance().setChoice(Appearance::Choice::followDesktop);
    return image;
  }

  ManualScheduler scheduler{TimePoint{}};
  InMemoryDefaultsStore defaults;
  Published<std::int64_t> total{0};
  GoalPresenter goal{total, defaults, scheduler};
  ExportPresenter copied{scheduler, [] {}, [] {}};
  ExportPresenter idle{scheduler, [] {}, [] {}};
  ScriptedUpdate noUpdate{nullptr};
  ScriptedUpdate offered{"1.4.6"};
  ScriptedUpdate downloading{"1.4.6"};
  ScriptedUpdate failed{"1.4.6"};
};

// The goal card's bar at 70 %: orange up to seven tenths of the track, the
// faint track after it.
TEST_F(GoalExportVersionRender, TheGoalBarFillsItsShareInTheLevelColour) {
  for (auto [choice, name] :
       {std::pair{Appearance::Choice::light, "goal-export-version-light.png"},
        std::pair{Appearance::Choice::dark, "goal-export-version-dark.png"}}) {
    const QImage image = render(choice, QString::fromUtf8(name));
    ASSERT_FALSE(image.isNull());
    const Palette& palette = choice == Appearance::Choice::dark ? darkPalette() : lightPalette();
    const QRgb orange = palette.color(NamedColor::orange).rgb();
    // In points, whatever the pixels per point.
    const auto pixel = [&](double x, double y) {
      const double scale = image.width() / 380.0;
      return image.pixel(static_cast<int>(x * scale), static_cast<int>(y * scale));
    };
    // Find the bar: the first row of orange at the track's left quarter.
    const double trackLeft = 20;
    const double trackWidth = 340;
    double barY = -1;
    for (double y = 10; y < 150 && barY < 0; y += 0.5) {
      if (pixel(trackLeft + trackWidth / 4, y) == orange) barY = y;
    }
    ASSERT_GE(barY, 0) << name;
    const double y = barY + 2;
    EXPECT_EQ(pixel(trackLeft + trackWidth * 0.69, y), orange) << name;
    EXPECT_NE(pixel(trackLeft + trackWidth * 0.71, y), orange) << name;
  }
}

}  // namespace
}  // namespace noeda::ui
