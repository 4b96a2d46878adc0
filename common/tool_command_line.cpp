/*
 * Turns a tool's argv into a ToolCommandLine with QCommandLineParser, then into output and an exit
 * status. ParseToolCommandLine first drops a leading firstOnlySwitch. It registers Qt's own
 * options as hidden options so they pass unread, and under Ignore it parses a second time with the
 * unknown options set aside. Fixed-order checks then pick a single Action. AnswerToolCommandLine
 * prints for that Action and returns -1 when the program should go on running.
 */
#include "tool_command_line.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <cstdio>

#include "k75_version.h"

namespace {

// Options that QGuiApplication and QApplication read from argv themselves.
const char* const kQtOptionsWithValue[] = {"platform",        "platformpluginpath",
                                           "platformtheme",   "plugin",
                                           "qwindowgeometry", "qwindowicon",
                                           "qwindowtitle",    "display",
                                           "geometry",        "style",
                                           "stylesheet",      "session",
                                           "qmljsdebugger"};
// Qt switches that take no value; registering them keeps the parser from reporting them as
// unknown.
const char* const kQtFlags[] = {"reverse", "widgetcount", "nograb", "dograb", "sync"};

// Registers a Qt option so that parse() accepts it; HiddenFromHelp keeps it out of the parser's
// help text.
void AddHidden(QCommandLineParser& parser, const char* name, bool takesValue) {
  QCommandLineOption option(QString::fromLatin1(name));
  if (takesValue) option.setValueName(QStringLiteral("value"));
  option.setFlags(QCommandLineOption::HiddenFromHelp);
  parser.addOption(option);
}

// The option name an argument spells ("--port=x" and "-port" give "port").
QString OptionName(const QString& argument) {
  // Strips every leading dash and cuts at the first '=', so "--replay-speed=2" gives
  // "replay-speed", comparable with the parser's unknown option names.
  QString name = argument;
  while (name.startsWith(QLatin1Char('-'))) name.remove(0, 1);
  return name.section(QLatin1Char('='), 0, 0);
}

}  // namespace

ToolCommandLine ParseToolCommandLine(const QStringList& arguments, const QString& firstOnlySwitch,
                                     UnknownArguments unknown) {
  ToolCommandLine result;
  QStringList rest = arguments;
  // Only index 1 is examined; removing it there leaves the program at index 0.
  if (!firstOnlySwitch.isEmpty() && rest.size() > 1 && rest.at(1) == firstOnlySwitch)
    rest.removeAt(1);
  // After that removal, any further copy at index 1 or later stands somewhere other than first,
  // which Refuse rejects before parsing.
  if (unknown == UnknownArguments::Refuse && !firstOnlySwitch.isEmpty() &&
      rest.indexOf(firstOnlySwitch, 1) > 0) {
    result.action = ToolCommandLine::Action::Usage;
    result.error = firstOnlySwitch + QStringLiteral(" counts only as the first argument.");
    return result;
  }

  QCommandLineParser parser;
  // "-platform offscreen" is one option, as Qt reads it, not eight letters.
  parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
  const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
  const QCommandLineOption version(QStringList{QStringLiteral("v"), QStringLiteral("version")});
  const QCommandLineOption port(QStringLiteral("port"), QString(), QStringLiteral("path"));
  parser.addOption(help);
  parser.addOption(version);
  parser.addOption(port);
  const QCommandLineOption replay(QStringLiteral("replay"), QString(), QStringLiteral("file"));
  const QCommandLineOption replaySpeed(QStringLiteral("replay-speed"), QString(),
                                       QStringLiteral("speed"));
  parser.addOption(replay);
  parser.addOption(replaySpeed);
  for (const char* name : kQtOptionsWithValue) AddHidden(parser, name, true);
  for (const char* name : kQtFlags) AddHidden(parser, name, false);

  bool parsed = parser.parse(rest);
  // Retried only when unknown options caused the failure; another failure, such as a missing
  // value, keeps the parser's own error text.
  if (!parsed && unknown == UnknownArguments::Ignore && !parser.unknownOptionNames().isEmpty()) {
    // Set the unknown options aside and read the rest again.
    const QStringList names = parser.unknownOptionNames();
    // parse() skips its first element, so the program name must stay in front.
    QStringList known{rest.first()};
    for (qsizetype i = 1; i < rest.size(); ++i) {
      const QString& argument = rest.at(i);
      // Only dash-led arguments with an unknown name are set aside; in "-foo bar" the word "bar"
      // stays, becomes a positional argument and is ignored below.
      if (argument.startsWith(QLatin1Char('-')) && names.contains(OptionName(argument)))
        result.ignored << argument;
      else
        known << argument;
    }
    rest = known;
    parsed = parser.parse(rest);
  }
  // Under Ignore, bare words only warn and never become an error.
  if (parsed && unknown == UnknownArguments::Ignore) result.ignored << parser.positionalArguments();

  // Errors outrank everything, then help over version over the option checks; "--help --port="
  // gives Help, not the port error.
  if (!parsed) {
    result.action = ToolCommandLine::Action::Usage;
    result.error = parser.errorText();
  } else if (unknown == UnknownArguments::Refuse && !parser.positionalArguments().isEmpty()) {
    result.action = ToolCommandLine::Action::Usage;
    result.error = QStringLiteral("Unexpected argument '%1'.").arg(parser.positionalArguments()[0]);
  } else if (parser.isSet(help)) {
    result.action = ToolCommandLine::Action::Help;
  } else if (parser.isSet(version)) {
    result.action = ToolCommandLine::Action::Version;
  } else if (parser.isSet(port) && parser.value(port).isEmpty()) {
    result.action = ToolCommandLine::Action::Usage;
    result.error = QStringLiteral("--port needs the path of a serial device.");
  } else if (parser.isSet(replay) && parser.value(replay).isEmpty()) {
    result.action = ToolCommandLine::Action::Usage;
    result.error = QStringLiteral("--replay needs the path of a recording (.tlog or CSV).");
  } else if (parser.isSet(replaySpeed) &&
             !ParseReplaySpeed(parser.value(replaySpeed).toStdString(), result.replaySpeed)) {
    result.action = ToolCommandLine::Action::Usage;
    result.error = QStringLiteral("--replay-speed takes 1, 2, 5, 10 or max, not '%1'.")
                       .arg(parser.value(replaySpeed));
  } else {
    // Only reached without error; an unset option's value is the empty string.
    result.port = parser.value(port);
    result.replay = parser.value(replay);
  }
  return result;
}

int AnswerToolCommandLine(const ToolCommandLine& line, const char* program, const char* usage,
                          const char* help) {
  switch (line.action) {
    case ToolCommandLine::Action::Run:
      for (const QString& argument : line.ignored)
        std::fprintf(stderr, "%s: ignoring argument '%s'\n", program, qPrintable(argument));
      // -1 tells the caller to go on and start the window.
      return -1;
    case ToolCommandLine::Action::Help:
      std::fputs(usage, stdout);
      std::fputs("\n", stdout);
      std::fputs(help, stdout);
      return 0;
    case ToolCommandLine::Action::Version:
      std::printf("%s %s\n", program, kK75Version);
      return 0;
    case ToolCommandLine::Action::Usage:
      break;
  }
  // Usage falls out of the switch into this shared error text and status 2.
  std::fprintf(stderr, "%s: %s\n%s\nTry '%s --help'.\n", program, qPrintable(line.error), usage,
               program);
  return 2;
}
