/*
 * Finds each tool's INI settings file, explains why a settings write failed, and picks out the
 * port box's own entries that exist as device files.
 */
#include "tool_settings.h"

#include <stdlib.h>
#include <unistd.h>

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "common_texts.h"
#include "port_discovery.h"

QString ToolSettingsPath(const QString& tool) {
  const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
  // For the tool "gimcal" this gives <config>/k75-tools/gimcal.conf.
  return QDir(base).filePath(QStringLiteral("k75-tools/") + tool + QStringLiteral(".conf"));
}

std::unique_ptr<QSettings> OpenToolSettings(const QString& tool) {
  return std::make_unique<QSettings>(ToolSettingsPath(tool), QSettings::IniFormat);
}

QString SettingsWriteProblem(const QSettings& settings) {
  if (settings.status() == QSettings::NoError) return {};
  const std::string folder =
      QFile::encodeName(QFileInfo(settings.fileName()).absolutePath()).toStdString();
  std::error_code made;
  // The error_code form reports failure without throwing; a folder that already exists is no
  // error.
  std::filesystem::create_directories(folder, made);
  if (made) return QString::fromLocal8Bit(made.message().c_str());
  // A file of our own beside the settings shows whether the folder takes one.
  std::string probe = folder + "/.settings-probe-XXXXXX";
  // mkstemp creates a uniquely named file from the XXXXXX template, so a failure here carries the
  // system's reason for that folder.
  const int fd = ::mkstemp(probe.data());
  if (fd < 0) return QString::fromLocal8Bit(std::strerror(errno));
  ::close(fd);
  ::unlink(probe.c_str());
  // The folder takes a file, so the reason is taken from the status instead.
  return settings.status() == QSettings::FormatError ? Tr(common_text::rsSettingsFormat)
                                                     : Tr(common_text::rsSettingsNotWritten);
}

QStringList ExistingPortEntries(const QComboBox& portBox) {
  std::vector<std::string> candidates;
  for (int i = 0; i < portBox.count(); ++i) {
    // Listed devices are skipped; only the box's own entries are checked for existence.
    if (portBox.itemData(i, kListedDeviceRole).toBool()) continue;
    candidates.push_back(portBox.itemText(i).toStdString());
  }
  QStringList found;
  for (const std::string& path : ExistingPorts(candidates)) found << QString::fromStdString(path);
  return found;
}
