#include "port_status.h"

QString PortStatusText(const PortOpenResult& result) {
  if (!result.attempted) return {};
  const QString description = QString::fromStdString(result.description);
  return result.error == 0 ? QStringLiteral("Status: ") + description
                           : ErrorStatusText(result.description);
}

QString ErrorStatusText(const std::string& reason) {
  return QStringLiteral("Error: ") + QString::fromStdString(reason);
}
