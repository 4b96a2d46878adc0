// gimcal: the K75 gimbal calibration tool.
#include <QApplication>

#include "diagnostics_log.h"
#include "gimcal_main.h"
#include "gimcal_texts.h"
#include "tool_command_line.h"
#include "tool_translations.h"

namespace {

constexpr char kUsage[] =
    "Usage: gimcal [-tc] [--port PATH] [--replay FILE [--replay-speed 1|2|5|10|max]]\n             "
    " [--help] [--version]";
constexpr char kHelp[] = R"(Service and calibration tool for the K75 camera gimbal on a serial line:
sends the calibration, erase, test, reboot and version commands and shows what
the gimbal reports.

Options:
  -tc            show the IMU temperature calibration panel; counts only as
                 the very first argument
  --port PATH    put PATH in the port box instead of the port used last time
  --replay FILE  play the recording FILE (.tlog or CSV, of either tool) in the
                 window at start, as if its frames came from the port
  --replay-speed 1|2|5|10|max
                 how fast recordings play: times their own pace, or as fast
                 as the window can (default 1)
  -h, --help     show this text
  -v, --version  print the version

Qt's own options, such as -platform NAME or -style NAME, are passed to Qt.
Any other argument, and -tc in a later place, is ignored with a warning.
Settings are kept in $XDG_CONFIG_HOME/k75-tools/gimcal.conf
(~/.config/k75-tools/gimcal.conf when XDG_CONFIG_HOME is not set).
)";

}  // namespace

int main(int argc, char* argv[]) {
  // The command line as typed: QApplication takes its own options out of argv,
  // and "-tc" counts only as the very first argument; what gimcal does not
  // know it passes over with a warning and starts. Help, version and
  // mistakes are answered before the application object exists, so they need
  // no display.
  QStringList arguments;
  for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
  const ToolCommandLine line =
      ParseToolCommandLine(arguments, QStringLiteral("-tc"), UnknownArguments::Ignore);
  if (const int status = AnswerToolCommandLine(line, "gimcal", kUsage, kHelp); status >= 0)
    return status;

  // Before anything logs: the support bundle's diagnostic lines.
  diagnostics_log::Install();
  QApplication app(argc, argv);
  QApplication::setApplicationName(QLatin1String(gimcal_texts::kApplicationTitle));
  // The user's language chooses the texts; English is built in.
  InstallToolTranslations(app, QStringLiteral("gimcal"));

  TForm1 form(arguments);
  form.SetReplaySpeed(line.replaySpeed);
  form.StartAsProgram(line.port);
  if (!line.replay.isEmpty()) form.OpenRecording(line.replay);
  return app.exec();
}
