#include "app/noeda_interface_adaptor.h"

#include "app/noeda_service.h"

namespace noeda {
namespace {

QString text(const std::string& value) { return QString::fromStdString(value); }

}  // namespace

NoedaInterfaceAdaptor::NoedaInterfaceAdaptor(NoedaService* service)
    : QDBusAbstractAdaptor(service), service_(service) {}

qlonglong NoedaInterfaceAdaptor::totalWeighted() const { return service_->status().totalWeighted; }
QString NoedaInterfaceAdaptor::text() const { return noeda::text(service_->status().text); }
QString NoedaInterfaceAdaptor::toolTip() const { return noeda::text(service_->status().toolTip); }
QString NoedaInterfaceAdaptor::level() const { return noeda::text(service_->status().level); }
double NoedaInterfaceAdaptor::saturation() const { return service_->status().saturation; }
double NoedaInterfaceAdaptor::temperature() const { return service_->status().temperature; }
QString NoedaInterfaceAdaptor::currentActivity() const {
  return noeda::text(service_->status().currentActivity);
}
QString NoedaInterfaceAdaptor::activityType() const {
  return noeda::text(service_->status().activityType);
}
QString NoedaInterfaceAdaptor::workMode() const { return noeda::text(service_->status().workMode); }
QString NoedaInterfaceAdaptor::activeProject() const {
  return noeda::text(service_->status().activeProject);
}

void NoedaInterfaceAdaptor::ToggleDashboard() { service_->toggleDashboard(); }
void NoedaInterfaceAdaptor::ShowPreferences() { service_->showPreferences(); }
void NoedaInterfaceAdaptor::Quit() { service_->quit(); }

}  // namespace noeda
