/*
 * Parses the command lines of the load and screenshot programs, points stored properties at a
 * scratch folder, picks offscreen drawing when there is no display, and opens a pseudo-terminal
 * that stays silent for idle runs.
 */
#include "link_load.h"

#include <pty.h>
#include <unistd.h>

#include <QTemporaryDir>
#include <QtGlobal>
#include <cstdio>

std::optional<LoadOptions> ParseLoadOptions(const QStringList& arguments, const char* program) {
  LoadOptions options;
  bool ok = true;
  // Stops at the first unknown word, or at --device or --seconds given as the last word with no
  // value.
  for (int i = 1; i < arguments.size() && ok; ++i) {
    if (arguments[i] == QLatin1String("--idle")) {
      options.idle = true;
    } else if (arguments[i] == QLatin1String("--device") && i + 1 < arguments.size()) {
      options.device = arguments[++i];
    } else if (arguments[i] == QLatin1String("--seconds") && i + 1 < arguments.size()) {
      // A non-numeric value reads as 0, which the check below rejects.
      options.seconds = arguments[++i].toDouble();
    } else {
      ok = false;
    }
  }
  // Exactly one of --idle and --device must be given: both, or neither, makes the two sides equal.
  if (!ok || options.idle == !options.device.isEmpty() || options.seconds <= 0) {
    std::fprintf(stderr, "usage: %s (--idle | --device PATH) [--seconds N]\n", program);
    return std::nullopt;
  }
  return options;
}

std::optional<ScreenshotOptions> ParseScreenshotOptions(const QStringList& arguments,
                                                        const char* program, double seconds,
                                                        double minSeconds) {
  ScreenshotOptions options;
  options.seconds = seconds;
  // Reads words in pairs and skips unknown ones, so a flag off its pair position is never seen.
  for (int i = 1; i + 1 < arguments.size(); i += 2) {
    if (arguments[i] == QLatin1String("--device")) options.device = arguments[i + 1];
    if (arguments[i] == QLatin1String("--out")) options.out = arguments[i + 1];
    if (arguments[i] == QLatin1String("--seconds")) options.seconds = arguments[i + 1].toDouble();
  }
  if (options.device.isEmpty() || options.out.isEmpty() || options.seconds < minSeconds) {
    std::fprintf(stderr, "usage: %s --device PATH --out FILE.png [--seconds N]\n", program);
    return std::nullopt;
  }
  return options;
}

void PrepareBenchEnvironment() {
  // The user's own stored properties are neither read nor overwritten.
  static QTemporaryDir scratch;
  qputenv("XDG_CONFIG_HOME", scratch.path().toLocal8Bit());
  if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
}

int OpenSilentLine(QString& device) {
  int master = -1;
  int slave = -1;
  char name[256] = {};
  if (::openpty(&master, &slave, name, nullptr, nullptr) != 0) {
    std::perror("openpty");
    return -1;
  }
  ::close(slave);
  device = QString::fromLocal8Bit(name);
  return master;
}
