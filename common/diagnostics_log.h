// The last lines of the tools' own logging categories (those named "k75.*"),
// kept in memory for the support bundle whatever QT_LOGGING_RULES says. What
// reaches the terminal stays as the user's rules decide.
#pragma once

#include <QStringList>

#include "log_categories.h"

namespace diagnostics_log {

inline constexpr int kKeptLines = 2000;

// Switches every "k75." category on for the log and puts the log's message
// handler in front of the one installed before. Call once, early in main();
// later calls do nothing.
void Install();

// The kept lines, oldest first: "<local time> <category> <type>: <message>".
QStringList Lines();

// Forgets the kept lines (tests).
void Clear();

}  // namespace diagnostics_log
