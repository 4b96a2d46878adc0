// The command line of both windows, read before any window or display exists:
// --port PATH, --replay FILE, --replay-speed SPEED, --help, --version, and the options Qt itself
// takes out of argv later (-platform NAME and its kin), which are let through untouched.
#pragma once

#include <QString>
#include <QStringList>

#include "replay_pacer.h"

struct ToolCommandLine {
  enum class Action { Run, Help, Version, Usage };
  Action action = Action::Run;
  QString port;                               // the value of --port, "" when not given
  QString replay;                             // the recording --replay names, "" when not given
  ReplaySpeed replaySpeed = ReplaySpeed::k1;  // --replay-speed
  QString error;                              // for Usage: what was wrong, one line
  QStringList ignored;  // for UnknownArguments::Ignore: the arguments left unread
};

// What an argument the tool does not know does: stop the program with a usage
// line, or be passed over (the program warns and starts).
enum class UnknownArguments { Refuse, Ignore };

// arguments[0] is the program. A non-empty firstOnlySwitch (gimcal's "-tc") is
// taken as the first argument only and not looked at further there (the
// window reads it); anywhere else it is an unknown argument. With Refuse an
// unknown option or a bare word is an error (Action::Usage); with Ignore it
// goes to ignored, and only a broken option of our own (--port without a
// path, a speed --replay-speed does not know) is an error. --help, --version,
// --port, --replay and --replay-speed count in any position.
ToolCommandLine ParseToolCommandLine(const QStringList& arguments,
                                     const QString& firstOnlySwitch = QString(),
                                     UnknownArguments unknown = UnknownArguments::Refuse);

// Prints help or version to stdout (exit status 0) or the error and a usage
// line to stderr (status 2) and returns that status; -1 for Action::Run, after
// one warning line on stderr per ignored argument.
int AnswerToolCommandLine(const ToolCommandLine& line, const char* program, const char* usage,
                          const char* help);
