// Where each tool keeps its stored window properties, and the port scan both
// tools run over their port box's entries.
#pragma once

#include <QString>
#include <QStringList>
#include <memory>

class QComboBox;
class QSettings;

// INI file at $XDG_CONFIG_HOME/k75-tools/<tool>.conf (~/.config when unset).
QString ToolSettingsPath(const QString& tool);
std::unique_ptr<QSettings> OpenToolSettings(const QString& tool);

// The entries of a port box (not a typed text) that exist as device files.
QStringList ExistingPortEntries(const QComboBox& portBox);

// The value after "--port" in the arguments (argument 0 is the program), or "".
QString PortArgument(const QStringList& arguments);
