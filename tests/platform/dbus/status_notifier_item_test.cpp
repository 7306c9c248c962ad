#include "platform/dbus/status_notifier_item.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMetaType>
#include <QMenu>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "dbus_signal_recorder.h"
#include "desktop_session.h"
#include "platform/dbus/dbus_menu_types.h"
#include "status_item_bus.h"
#include "status_notifier_watcher.h"
#include "support/scoped_environment.h"
#include "watcher_object.h"

namespace noeda {
namespace {

using test::callAndWait;
using test::DBusSignalRecorder;
using test::DesktopSession;
using test::spinUntil;
using test::StatusNotifierWatcher;

const QString itemInterface = QStringLiteral("org.kde.StatusNotifierItem");
const QString menuInterface = QStringLiteral("com.canonical.dbusmenu");
const QString watcherService = QStringLiteral("org.kde.StatusNotifierWatcher");
const QColor orange(255, 149, 0);
const QColor red(255, 59, 48);

// The menu of the status item, with what the protocol makes of it: a
// disabled title, separators, a mnemonic-looking underscore and shortcuts.
std::vector<StatusMenuEntry> sampleMenu() {
  return {{"title", "Noeda v1.4.5", false, false, {}},
          StatusMenuEntry::line(),
          {"dashboard", "Dashboard", true, false, {}},
          {"preferences", "Preferences…", true, false, "Ctrl+,"},
          StatusMenuEntry::line(),
          {"reset", "Reset_Today", true, false, {}},
          {"quit", "Quit", true, false, "Ctrl+Q"}};
}

class StatusNotifierItemTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { test::ensureTestApplication(); }

  void SetUp() override {
    if (const auto missing = DesktopSession::missingProgram()) {
      GTEST_SKIP() << "needs " << *missing
                   << " (Debian packages dbus, dbus-bin, xvfb, xauth and dunst)";
    }
    if (!StatusNotifierWatcher::installed()) {
      GTEST_SKIP() << "needs status-notifier-watcher (Debian package "
                      "haskell-status-notifier-item-utils)";
    }
    session = std::make_unique<DesktopSession>();
    ASSERT_TRUE(session->ready()) << "private session bus did not start";
    static int connections = 0;
    ++connections;
    itemBusName = QStringLiteral("noeda-item-%1").arg(connections);
    clientBusName = QStringLiteral("noeda-client-%1").arg(connections);
    const QString address = QString::fromStdString(session->busAddress());
    itemBus =
        std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(address, itemBusName));
    client =
        std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(address, clientBusName));
    ASSERT_TRUE(itemBus->isConnected() && client->isConnected());
    watcher = std::make_unique<StatusNotifierWatcher>(session->busAddress());
  }

  void TearDown() override {
    item.reset();
    watcher.reset();
    if (itemBus) QDBusConnection::disconnectFromBus(itemBusName);
    if (client) QDBusConnection::disconnectFromBus(clientBusName);
  }

  void makeItem() {
    item = std::make_unique<StatusNotifierItem>(*itemBus, StatusIconColors{orange, red},
                                                QStringLiteral("/icons"));
    item->setHandlers({[this](std::optional<ScreenPoint> point) { activated.push_back(point); },
                       [this] { ++aboutToShow; },
                       [this](const std::string& id) { chosen.push_back(id); }});
    ASSERT_TRUE(item->exported());
  }

  QVariant property(const QString& name, const QString& path = "/StatusNotifierItem",
                    const QString& interface = itemInterface) {
    return test::readProperty(*client, item->serviceName(), path, interface, name);
  }

  QStringList registeredItems() {
    return test::readProperty(*client, watcherService, "/StatusNotifierWatcher", watcherService,
                              "RegisteredStatusNotifierItems")
        .toStringList();
  }

  bool listedByWatcher() {
    return spinUntil([&] {
      for (const auto& entry : registeredItems()) {
        if (entry.contains(item->serviceName())) return true;
      }
      return false;
    });
  }

  QDBusMessage call(const QString& path, const QString& interface, const QString& method,
                    const QVariantList& arguments) {
    auto message = QDBusMessage::createMethodCall(item->serviceName(), path, interface, method);
    message.setArguments(arguments);
    return callAndWait(*client, message);
  }

  QDBusMessage callMenu(const QString& method, const QVariantList& arguments) {
    return call("/MenuBar", menuInterface, method, arguments);
  }

  void listen(const QString& path, const QString& interface, const QString& member) {
    ASSERT_TRUE(client->connect(item->serviceName(), path, interface, member, &received,
                                SLOT(record(QDBusMessage))));
  }

  SniIconPixmapList pixmaps() {
    return qdbus_cast<SniIconPixmapList>(property("IconPixmap").value<QDBusArgument>());
  }

  std::unique_ptr<DesktopSession> session;
  QString itemBusName;
  QString clientBusName;
  std::unique_ptr<QDBusConnection> itemBus;
  std::unique_ptr<QDBusConnection> client;
  std::unique_ptr<StatusNotifierWatcher> watcher;
  std::unique_ptr<StatusNotifierItem> item;
  DBusSignalRecorder received;
  std::vector<std::optional<ScreenPoint>> activated;
  int aboutToShow = 0;
  std::vector<std::string> chosen;
};

TEST_F(StatusNotifierItemTest, RegistersWithTheWatcherAndShowsItsProperties) {
  ASSERT_TRUE(watcher->start());
  ASSERT_TRUE(StatusNotifierItem::watcherExists(*itemBus));
  makeItem();
  EXPECT_TRUE(item->serviceName().startsWith("org.kde.StatusNotifierItem-"));
  EXPECT_TRUE(listedByWatcher());
  EXPECT_TRUE(spinUntil([&] { return item->registered(); }));

  EXPECT_EQ(property("Category").toString(), "ApplicationStatus");
  EXPECT_EQ(property("Id").toString(), "com.noeda.Noeda");
  EXPECT_EQ(property("Title").toString(), "Noeda Tracker");
  EXPECT_EQ(property("Status").toString(), "Active");
  EXPECT_EQ(property("ItemIsMenu"), QVariant(false));
  EXPECT_EQ(property("Menu").value<QDBusObjectPath>().path(), "/MenuBar");
  EXPECT_EQ(property("IconName").toString(), "com.noeda.Noeda-symbolic");
  EXPECT_EQ(property("IconThemePath").toString(), "/icons");
  EXPECT_EQ(property("XAyatanaLabelGuide").toString(), " 000.0k ");

  listen("/StatusNotifierItem", itemInterface, "XAyatanaNewLabel");
  listen("/StatusNotifierItem", itemInterface, "NewToolTip");
  item->setLabel(" 0 ");
  EXPECT_EQ(property("XAyatanaLabel").toString(), " 0 ");
  item->setLabel(" 12.3k ");
  EXPECT_EQ(property("XAyatanaLabel").toString(), " 12.3k ");
  ASSERT_TRUE(spinUntil([&] { return received.named("XAyatanaNewLabel").size() == 2; }));
  EXPECT_EQ(received.named("XAyatanaNewLabel").back().arguments(),
            (QVariantList{" 12.3k ", " 000.0k "}));

  item->setToolTip("Noeda Tracker", "12,345 tokens today");
  const auto toolTip = qdbus_cast<SniToolTip>(property("ToolTip").value<QDBusArgument>());
  EXPECT_EQ(toolTip.title, "Noeda Tracker");
  EXPECT_EQ(toolTip.text, "12,345 tokens today");
  EXPECT_EQ(toolTip.iconName, "com.noeda.Noeda-symbolic");
  EXPECT_TRUE(spinUntil([&] { return !received.named("NewToolTip").isEmpty(); }));
}

TEST_F(StatusNotifierItemTest, NormalIconHasPixmapsBesideItsName) {
  makeItem();
  const auto shown = pixmaps();
  std::vector<int> sizes;
  for (const auto& pixmap : shown) {
    EXPECT_EQ(pixmap.width, pixmap.height);
    EXPECT_EQ(pixmap.bytes.size(), pixmap.width * pixmap.height * 4);
    sizes.push_back(pixmap.width);
  }
  EXPECT_EQ(sizes, (std::vector<int>{16, 22, 24, 32, 48}));
}

// The opaque pixels of an icon's pixmap, as (r, g, b), in network byte order
// ARGB as the protocol sends them.
std::vector<QRgb> opaquePixels(const SniIconPixmap& pixmap) {
  std::vector<QRgb> out;
  const auto* bytes = reinterpret_cast<const uchar*>(pixmap.bytes.constData());
  for (qsizetype at = 0; at + 3 < pixmap.bytes.size(); at += 4) {
    if (bytes[at] == 255) out.push_back(qRgb(bytes[at + 1], bytes[at + 2], bytes[at + 3]));
  }
  return out;
}

TEST_F(StatusNotifierItemTest, ColouredIconsGoAsPixmapsOnlyInTheirColour) {
  makeItem();
  listen("/StatusNotifierItem", itemInterface, "NewIcon");
  for (const auto& [icon, color] :
       {std::pair{StatusIcon::orange, orange}, {StatusIcon::red, red}}) {
    SCOPED_TRACE(color.name().toStdString());
    received.clear();
    item->setIcon(icon);
    EXPECT_TRUE(spinUntil([&] { return !received.named("NewIcon").isEmpty(); }));
    EXPECT_EQ(property("IconName").toString(), "");
    const auto shown = pixmaps();
    ASSERT_EQ(shown.size(), 5);
    const auto pixels = opaquePixels(shown[1]);
    EXPECT_GT(pixels.size(), 22u * 22u / 8) << "the 22-pixel brain is almost empty";
    for (const QRgb pixel : pixels) ASSERT_EQ(pixel, color.rgb());
  }
  item->setIcon(StatusIcon::none);
  EXPECT_EQ(property("IconName").toString(), "");
  EXPECT_TRUE(pixmaps().isEmpty());
  item->setIcon(StatusIcon::normal);
  EXPECT_EQ(property("IconName").toString(), "com.noeda.Noeda-symbolic");
}

TEST_F(StatusNotifierItemTest, ActivateGivesThePointAndContextMenuPopsTheMenu) {
  test::ScopedEnvironment environment;
  environment.set("XDG_CURRENT_DESKTOP", "GNOME");
  makeItem();
  item->setMenu(sampleMenu());
  EXPECT_EQ(call("/StatusNotifierItem", itemInterface, "Activate", {10, 20}).type(),
            QDBusMessage::ReplyMessage);
  ASSERT_EQ(activated.size(), 1u);
  ASSERT_TRUE(activated[0].has_value());
  EXPECT_EQ(activated[0]->x, 10);
  EXPECT_EQ(activated[0]->y, 20);

  call("/StatusNotifierItem", itemInterface, "SecondaryActivate", {10, 20});
  call("/StatusNotifierItem", itemInterface, "Scroll", {120, "vertical"});
  EXPECT_EQ(activated.size(), 1u);
  EXPECT_EQ(aboutToShow, 0);

  call("/StatusNotifierItem", itemInterface, "ContextMenu", {30, 40});
  EXPECT_EQ(aboutToShow, 1);
  ASSERT_TRUE(spinUntil([] { return QApplication::activePopupWidget() != nullptr; }));
  auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  ASSERT_NE(menu, nullptr);
  ASSERT_EQ(menu->actions().size(), 7);
  EXPECT_TRUE(menu->actions()[1]->isSeparator());
  EXPECT_EQ(menu->actions()[3]->text(), "Preferences…\tCtrl+,");
  menu->actions()[2]->trigger();
  EXPECT_EQ(chosen, (std::vector<std::string>{"dashboard"}));
  menu->close();
}

// MATE's panel sends points in its applet's window: x is 0 wherever the item
// is, so a popover or menu placed there would open at the screen's left edge.
TEST_F(StatusNotifierItemTest, OnMateThePointerStandsInForTheHostsPoint) {
  test::ScopedEnvironment environment;
  environment.set("XDG_CURRENT_DESKTOP", "MATE");
  makeItem();
  item->setMenu(sampleMenu());
  call("/StatusNotifierItem", itemInterface, "Activate", {0, 26});
  ASSERT_EQ(activated.size(), 1u);
  EXPECT_FALSE(activated[0].has_value());

  QCursor::setPos(300, 200);
  call("/StatusNotifierItem", itemInterface, "ContextMenu", {0, 26});
  ASSERT_TRUE(spinUntil([] { return QApplication::activePopupWidget() != nullptr; }));
  QWidget* menu = QApplication::activePopupWidget();
  EXPECT_EQ(menu->pos(), QCursor::pos());
  menu->close();
}

TEST_F(StatusNotifierItemTest, MenuLayoutListsTheEntriesInOrder) {
  makeItem();
  EXPECT_EQ(property("Version", "/MenuBar", menuInterface).toUInt(), 3u);
  EXPECT_EQ(property("TextDirection", "/MenuBar", menuInterface).toString(), "ltr");
  listen("/MenuBar", menuInterface, "LayoutUpdated");
  item->setMenu(sampleMenu());
  ASSERT_TRUE(spinUntil([&] { return !received.named("LayoutUpdated").isEmpty(); }));
  const uint revision = received.named("LayoutUpdated").back().arguments()[0].toUInt();

  const QDBusMessage reply = callMenu("GetLayout", {0, -1, QStringList{}});
  ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
  EXPECT_EQ(reply.arguments()[0].toUInt(), revision);
  const auto root = qdbus_cast<DBusMenuLayoutItem>(reply.arguments()[1].value<QDBusArgument>());
  EXPECT_EQ(root.id, 0);
  EXPECT_EQ(root.properties.value("children-display").toString(), "submenu");

  struct Expected {
    QString label;
    bool enabled;
    bool separator;
    QList<QStringList> shortcut;
  };
  const std::vector<Expected> expected = {{"Noeda v1.4.5", false, false, {}},
                                          {{}, false, true, {}},
                                          {"Dashboard", true, false, {}},
                                          {"Preferences…", true, false, {{"Control", "comma"}}},
                                          {{}, false, true, {}},
                                          {"Reset__Today", true, false, {}},
                                          {"Quit", true, false, {{"Control", "q"}}}};
  ASSERT_EQ(root.children.size(), qsizetype(expected.size()));
  for (std::size_t index = 0; index < expected.size(); ++index) {
    SCOPED_TRACE(index);
    const auto& child = root.children[qsizetype(index)];
    const auto& want = expected[index];
    EXPECT_TRUE(child.children.isEmpty());
    if (want.separator) {
      EXPECT_EQ(child.properties, (QVariantMap{{"type", "separator"}}));
      continue;
    }
    EXPECT_EQ(child.properties.value("label").toString(), want.label);
    EXPECT_EQ(child.properties.value("enabled").toBool(), want.enabled);
    EXPECT_FALSE(child.properties.contains("type"));
    const auto shortcut = child.properties.contains("shortcut")
                              ? qdbus_cast<QList<QStringList>>(
                                    child.properties.value("shortcut").value<QDBusArgument>())
                              : QList<QStringList>{};
    EXPECT_EQ(shortcut, want.shortcut);
  }

  // Asked for by id and by name, as hosts do when an item changes.
  const QDBusMessage group = callMenu(
      "GetGroupProperties", {QVariant::fromValue(QList<int>{3, 99}), QStringList{"label"}});
  const auto items = qdbus_cast<DBusMenuItemList>(group.arguments()[0].value<QDBusArgument>());
  ASSERT_EQ(items.size(), 1);
  EXPECT_EQ(items[0].id, 3);
  EXPECT_EQ(items[0].properties, (QVariantMap{{"label", "Dashboard"}}));
  const QDBusMessage one = callMenu("GetProperty", {7, "label"});
  EXPECT_EQ(one.arguments()[0].value<QDBusVariant>().variant().toString(), "Quit");
  EXPECT_EQ(callMenu("GetLayout", {42, -1, QStringList{}}).type(), QDBusMessage::ErrorMessage);
}

TEST_F(StatusNotifierItemTest, MenuEventsReachTheHandlers) {
  makeItem();
  item->setMenu(sampleMenu());
  for (const int id : {3, 1, 2}) {  // Dashboard, then the disabled title and a separator
    const auto reply = callMenu("Event", {id, "clicked", QVariant::fromValue(QDBusVariant(0)), 0u});
    EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
  }
  callMenu("Event", {7, "hovered", QVariant::fromValue(QDBusVariant(0)), 0u});
  spinUntil([&] { return chosen.size() > 1; }, std::chrono::milliseconds(300));
  EXPECT_EQ(chosen, (std::vector<std::string>{"dashboard"}));
  EXPECT_EQ(callMenu("Event", {99, "clicked", QVariant::fromValue(QDBusVariant(0)), 0u}).type(),
            QDBusMessage::ErrorMessage);

  DBusMenuEventList events{{7, "clicked", QDBusVariant(0), 0}, {99, "clicked", QDBusVariant(0), 0}};
  const auto group = callMenu("EventGroup", {QVariant::fromValue(events)});
  ASSERT_EQ(group.type(), QDBusMessage::ReplyMessage) << group.errorMessage().toStdString();
  EXPECT_EQ(qdbus_cast<QList<int>>(group.arguments()[0]), QList<int>{99});
  EXPECT_TRUE(spinUntil([&] { return chosen.size() == 2; }));
  EXPECT_EQ(chosen.back(), "quit");

  // Opening the menu lets the program rebuild it; the host is told to fetch
  // the layout again only when that happened.
  EXPECT_EQ(callMenu("AboutToShow", {0}).arguments()[0], QVariant(false));
  EXPECT_EQ(aboutToShow, 1);
  item->setHandlers({{},
                     [this] {
                       auto withUpdate = sampleMenu();
                       withUpdate.insert(withUpdate.begin() + 1,
                                         StatusMenuEntry{"update", "Update", true, false, {}});
                       item->setMenu(withUpdate);
                     },
                     {}});
  EXPECT_EQ(callMenu("AboutToShow", {0}).arguments()[0], QVariant(true));
}

TEST_F(StatusNotifierItemTest, RegistersAgainWhenTheWatcherIsReplaced) {
  ASSERT_TRUE(watcher->start());
  makeItem();
  ASSERT_TRUE(listedByWatcher());
  ASSERT_TRUE(spinUntil([&] { return item->registered(); }));

  watcher->stop();
  EXPECT_TRUE(spinUntil([&] { return !item->registered(); }));
  EXPECT_FALSE(StatusNotifierItem::watcherExists(*itemBus));

  watcher = std::make_unique<StatusNotifierWatcher>(session->busAddress());
  ASSERT_TRUE(watcher->start());
  EXPECT_TRUE(listedByWatcher());
  EXPECT_TRUE(spinUntil([&] { return item->registered(); }));
}

TEST_F(StatusNotifierItemTest, RetriesWhileTheWatcherHasItsNameButNoObjectYet) {
  // A watcher may own its name a moment before its object exists; the real
  // one cannot be made to do that on demand, so the test plays it.
  ASSERT_TRUE(client->registerService(watcherService));
  makeItem();
  spinUntil([] { return false; }, std::chrono::milliseconds(300));
  EXPECT_FALSE(item->registered());
  test::WatcherObject object;
  ASSERT_TRUE(
      client->registerObject("/StatusNotifierWatcher", &object, QDBusConnection::ExportAllSlots));
  EXPECT_TRUE(spinUntil([&] { return item->registered(); }));
  EXPECT_EQ(object.items, QStringList{item->serviceName()});
  client->unregisterObject("/StatusNotifierWatcher");
}

TEST_F(StatusNotifierItemTest, NoWatcherIsReportedAsSuch) {
  EXPECT_FALSE(StatusNotifierItem::watcherExists(*itemBus));
  makeItem();
  spinUntil([&] { return item->registered(); }, std::chrono::milliseconds(500));
  EXPECT_FALSE(item->registered());
  // The item stays on the bus for a watcher that comes later.
  EXPECT_EQ(property("Id").toString(), "com.noeda.Noeda");
}

}  // namespace
}  // namespace noeda
