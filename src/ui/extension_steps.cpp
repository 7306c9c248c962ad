#include "ui/extension_steps.h"

namespace noeda::ui {

ExtensionSteps extensionSteps(const FoundBrowser& browser, const ExtensionFiles& files) {
  const QString name = QString::fromStdString(browser.name);
  if (browser.family == BrowserFamily::chromium) {
    return {
        {QStringLiteral("Open %1 in %2.").arg(QString::fromStdString(browser.extensionsPage), name),
         QStringLiteral("Turn on Developer mode."),
         QStringLiteral("Click Load unpacked and choose this folder:")},
        files.unpackedFolder};
  }
  if (browser.keepsUnsignedAddOns) {
    return {{QStringLiteral("Open about:config, accept the warning, and set "
                            "xpinstall.signatures.required to false."),
             QStringLiteral("Open about:addons, click the gear button and choose "
                            "Install Add-on From File…"),
             QStringLiteral("Choose this file, then click Add:")},
            files.firefoxPackage};
  }
  return {{QStringLiteral("Open about:debugging#/runtime/this-firefox and click "
                          "Load Temporary Add-on…"),
           QStringLiteral("Choose this file. %1 installs only signed add-ons for good, so it "
                          "keeps this one until it quits; load it again after each start:")
               .arg(name)},
          files.firefoxPackage};
}

}  // namespace noeda::ui
