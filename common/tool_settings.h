// Where each tool keeps its stored window properties, and the port scan both
// tools run over their port box's entries.
#pragma once

#include <qnamespace.h>

#include <QString>
#include <QStringList>
#include <memory>

class QComboBox;
class QSettings;

// INI file at $XDG_CONFIG_HOME/k75-tools/<tool>.conf (~/.config when unset).
QString ToolSettingsPath(const QString& tool);
std::unique_ptr<QSettings> OpenToolSettings(const QString& tool);
// Why settings whose sync() left an error status could not be stored: the
// system's reason when the file's folder cannot be made or written in (a
// folder without write permission, a path through a file, a full disk),
// else what the status says. Empty when the status is NoError.
QString SettingsWriteProblem(const QSettings& settings);

// Marks the port box's entries that list the serial devices present; they
// follow the box's own entries and are left out of the port scan.
inline constexpr int kListedDeviceRole = Qt::UserRole + 1;

// The box's own entries (not a typed text, not listed devices) that exist as
// device files.
QStringList ExistingPortEntries(const QComboBox& portBox);
