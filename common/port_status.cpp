/*
 * Builds the texts of status panel 2: a status line for an opened port, an error line otherwise,
 * and none when nothing was tried.
 */
#include "port_status.h"

#include "common_texts.h"

QString PortStatusText(const PortOpenResult& result) {
  if (!result.attempted) return {};
  const QString description = QString::fromStdString(result.description);
  return result.error == 0 ? QLatin1String(common_text::kStatusPrefix) + description
                           : ErrorStatusText(result.description);
}

QString ErrorStatusText(const std::string& reason) {
  return QLatin1String(common_text::kErrorPrefix) + QString::fromStdString(reason);
}
