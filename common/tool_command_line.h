// The command line of both windows, read before any window or display exists:
// --port PATH, --help, --version, and the options Qt itself takes out of argv
// later (-platform NAME and its kin), which are let through untouched.
#pragma once

#include <QString>
#include <QStringList>

struct ToolCommandLine {
  enum class Action { Run, Help, Version, Usage };
  Action action = Action::Run;
  QString port;   // the value of --port, "" when not given
  QString error;  // for Usage: what was wrong, one line
};

// arguments[0] is the program. A non-empty firstOnlySwitch (gimcal's "-tc") is
// accepted as the first argument only; anywhere else it is an error that says
// so, and in the first place it is not looked at further (the window reads it).
ToolCommandLine ParseToolCommandLine(const QStringList& arguments,
                                     const QString& firstOnlySwitch = QString());

// Prints help or version to stdout (exit status 0) or the error and a usage
// line to stderr (status 2) and returns that status; -1 for Action::Run.
int AnswerToolCommandLine(const ToolCommandLine& line, const char* program, const char* usage,
                          const char* help);
