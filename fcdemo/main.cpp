// fcdemo: stands in for a drone's flight controller towards a K75 gimbal.
#include <QApplication>

#include "diagnostics_log.h"
#include "fcdemo_main.h"
#include "fcdemo_texts.h"
#include "tool_command_line.h"
#include "tool_translations.h"

namespace {

constexpr char kUsage[] =
    "Usage: fcdemo [--port PATH] [--replay FILE [--replay-speed 1|2|5|10|max]]\n              "
    "[--help] [--version]";
constexpr char kHelp[] =
    R"(Stands in for a drone's flight controller towards a K75 camera gimbal on a
serial line: sends a heartbeat and the gimbal control message from the window's
controls and charts the orientation the gimbal reports.

Options:
  --port PATH    put PATH in the port box instead of the port used last time
  --replay FILE  play the recording FILE (.tlog or CSV, of either tool) in the
                 window at start, as if its frames came from the port
  --replay-speed 1|2|5|10|max
                 how fast recordings play: times their own pace, or as fast
                 as the window can (default 1)
  -h, --help     show this text
  -v, --version  print the version

Qt's own options, such as -platform NAME or -style NAME, are passed to Qt.
Settings are kept in $XDG_CONFIG_HOME/k75-tools/fcdemo.conf
(~/.config/k75-tools/fcdemo.conf when XDG_CONFIG_HOME is not set).
)";

}  // namespace

int main(int argc, char* argv[]) {
  // Help, version and mistakes are answered before the application object
  // exists, so they need no display.
  QStringList arguments;
  for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
  const ToolCommandLine line = ParseToolCommandLine(arguments);
  if (const int status = AnswerToolCommandLine(line, "fcdemo", kUsage, kHelp); status >= 0)
    return status;

  // Before anything logs: the support bundle's diagnostic lines.
  diagnostics_log::Install();
  QApplication app(argc, argv);
  // The application name, not a display name: Qt would append a display name
  // to every window title.
  QApplication::setApplicationName(QString::fromUtf8(fcdemo_text::kApplicationTitle));
  // The user's language chooses the texts; English is built in.
  InstallToolTranslations(app, QStringLiteral("fcdemo"));

  TForm1 form;
  form.SetReplaySpeed(line.replaySpeed);
  form.StartAsProgram(line.port);
  if (!line.replay.isEmpty()) form.OpenRecording(line.replay);
  return QApplication::exec();
}
