#include "tool_settings.h"

#include <QComboBox>
#include <QDir>
#include <QSettings>
#include <QStandardPaths>

#include "port_discovery.h"

QString ToolSettingsPath(const QString& tool) {
  const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
  return QDir(base).filePath(QStringLiteral("k75-tools/") + tool + QStringLiteral(".conf"));
}

std::unique_ptr<QSettings> OpenToolSettings(const QString& tool) {
  return std::make_unique<QSettings>(ToolSettingsPath(tool), QSettings::IniFormat);
}

QStringList ExistingPortEntries(const QComboBox& portBox) {
  std::vector<std::string> candidates;
  for (int i = 0; i < portBox.count(); ++i) {
    if (portBox.itemData(i, kListedDeviceRole).toBool()) continue;
    candidates.push_back(portBox.itemText(i).toStdString());
  }
  QStringList found;
  for (const std::string& path : ExistingPorts(candidates)) found << QString::fromStdString(path);
  return found;
}

QString PortArgument(const QStringList& arguments) {
  for (int i = 1; i + 1 < arguments.size(); ++i) {
    if (arguments.at(i) == QLatin1String("--port")) return arguments.at(i + 1);
  }
  return {};
}
