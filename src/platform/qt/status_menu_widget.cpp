#include "platform/qt/status_menu_widget.h"

#include <QAction>
#include <QMenu>

namespace noeda {

void fillStatusMenu(QMenu& menu, const std::vector<StatusMenuEntry>& entries,
                    const std::function<void(const std::string& id)>& chosen) {
  menu.clear();
  for (const auto& entry : entries) {
    if (entry.separator) {
      menu.addSeparator();
      continue;
    }
    // A single '&' would mark a mnemonic; a tab puts the shortcut in its column.
    QString text = QString::fromStdString(entry.label).replace('&', QLatin1String("&&"));
    if (!entry.shortcut.empty()) text += '\t' + QString::fromStdString(entry.shortcut);
    QAction* action = menu.addAction(text);
    action->setEnabled(entry.enabled);
    QObject::connect(action, &QAction::triggered, &menu, [chosen, id = entry.id] {
      if (chosen) chosen(id);
    });
  }
}

}  // namespace noeda
