/*
 * Keeps the last lines logged to the "k75." categories in memory while the user's logging rules
 * still decide what reaches the terminal. Install puts Filter and Handler in front of the previous
 * category filter and message handler. Filter lets the previous filter apply the user's rules,
 * remembers what they enabled for each own category, then enables every type so that every message
 * reaches Handler. Handler stores each own-category line and forwards it only if the remembered
 * rules allowed that type. All shared state lives in one function-local State guarded by its
 * mutex, which Lines and Clear also take.
 */
#include "diagnostics_log.h"

#include <QDateTime>
#include <QHash>
#include <QMutex>
#include <deque>

namespace {

constexpr char kOwnPrefix[] = "k75.";

// Which message types the user's rules enable for one category.
struct Enabled {
  bool debug = false;
  bool info = false;
  bool warning = false;
  bool critical = false;
  // Fatal messages follow the critical setting; a type outside the enum is let through.
  bool For(QtMsgType type) const {
    switch (type) {
      case QtDebugMsg:
        return debug;
      case QtInfoMsg:
        return info;
      case QtWarningMsg:
        return warning;
      case QtCriticalMsg:
      case QtFatalMsg:
        return critical;
    }
    return true;
  }
};

struct State {
  QMutex mutex;  // messages come from any thread
  std::deque<QString> lines;
  QHash<QByteArray, Enabled> userRules;  // "k75." categories only
  QLoggingCategory::CategoryFilter previousFilter = nullptr;
  QtMessageHandler previousHandler = nullptr;
  bool installed = false;
};

State& TheState() {
  static State state;
  return state;
}

bool IsOwn(const char* category) {
  // Compares only the prefix's four characters, leaving out the terminator that sizeof counts; a
  // null category name is never own.
  return category != nullptr && qstrncmp(category, kOwnPrefix, sizeof kOwnPrefix - 1) == 0;
}

const char* TypeName(QtMsgType type) {
  switch (type) {
    case QtDebugMsg:
      return "debug";
    case QtInfoMsg:
      return "info";
    case QtWarningMsg:
      return "warning";
    case QtCriticalMsg:
      return "critical";
    case QtFatalMsg:
      return "fatal";
  }
  return "?";
}

// The user's rules decide first (the previous filter applies them); what they
// said is noted, then the tools' own categories are switched on for the log.
void Filter(QLoggingCategory* category) {
  State& state = TheState();
  // Runs first so the enabled flags read below are the user's verdict, not this filter's.
  if (state.previousFilter) state.previousFilter(category);
  if (!IsOwn(category->categoryName())) return;
  Enabled user;
  user.debug = category->isDebugEnabled();
  user.info = category->isInfoEnabled();
  user.warning = category->isWarningEnabled();
  user.critical = category->isCriticalEnabled();
  {
    QMutexLocker lock(&state.mutex);
    // Replaces any earlier entry for the same name, so the latest filter pass wins.
    state.userRules.insert(QByteArray(category->categoryName()), user);
  }
  // Every type is switched on so Handler sees every message; Handler then withholds from the
  // terminal the ones the user's rules left off.
  for (QtMsgType type : {QtDebugMsg, QtInfoMsg, QtWarningMsg, QtCriticalMsg}) {
    category->setEnabled(type, true);
  }
}

void Handler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  State& state = TheState();
  bool forward = true;
  if (IsOwn(context.category)) {
    const QString line = QDateTime::currentDateTime().toString(Qt::ISODateWithMs) +
                         QLatin1Char(' ') + QLatin1String(context.category) + QLatin1Char(' ') +
                         QLatin1String(TypeName(type)) + QLatin1String(": ") + message;
    QMutexLocker lock(&state.mutex);
    state.lines.push_back(line);
    // Trims from the oldest end so at most kKeptLines (2000) lines are kept.
    while (state.lines.size() > static_cast<size_t>(diagnostics_log::kKeptLines)) {
      state.lines.pop_front();
    }
    const auto rules = state.userRules.constFind(QByteArray(context.category));
    // A category the filter never recorded is forwarded as usual.
    forward = rules == state.userRules.cend() || rules->For(type);
  }
  if (!forward) return;
  if (state.previousHandler) {
    state.previousHandler(type, context, message);
  } else {
    // Qt's default output, as without this handler.
    const QString formatted = qFormatLogMessage(type, context, message);
    fprintf(stderr, "%s\n", formatted.toLocal8Bit().constData());
    fflush(stderr);
  }
}

}  // namespace

namespace diagnostics_log {

void Install() {
  State& state = TheState();
  // A second call returns here, so Handler is never chained in front of itself.
  if (state.installed) return;
  state.installed = true;
  state.previousHandler = qInstallMessageHandler(Handler);
  state.previousFilter = QLoggingCategory::installFilter(Filter);
}

QStringList Lines() {
  State& state = TheState();
  QMutexLocker lock(&state.mutex);
  // Copied while locked, so the caller gets a snapshot that later messages cannot change.
  return QStringList(state.lines.begin(), state.lines.end());
}

void Clear() {
  State& state = TheState();
  QMutexLocker lock(&state.mutex);
  state.lines.clear();
}

}  // namespace diagnostics_log
