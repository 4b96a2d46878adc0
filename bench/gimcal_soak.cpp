// A long run of the gimcal window on a live line, for scripts/soak.sh: the
// window as the program builds it (stored properties read, so the recording
// box is ticked as the script stored it), connected to --device, with a line
// of its counters every ten seconds. The script measures memory and CPU.
//
//   gimcal_soak --device PATH --seconds N
#include <QApplication>

#include "bench_window.h"
#include "counting_form.h"
#include "gimcal_main.h"
#include "gimcal_texts.h"
#include "link_load.h"
#include "soak_report.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QLatin1String(gimcal_texts::kApplicationTitle));
  const std::optional<LoadOptions> options =
      ParseLoadOptions(QApplication::arguments(), "gimcal_soak");
  if (!options || options->idle) return 2;

  CountingForm<TForm1> form({QStringLiteral("gimcal")});
  if (!ShowAndConnect(form, options->device)) return 1;
  RunSoakReports(&form, options->seconds, [&form] {
    const FramePump* pump = form.session().pump();
    return SoakCounts{form.link().MsgsReceived, pump != nullptr ? pump->counts().invalid : 0,
                      form.gaps.missing(), form.link().MsgsSent};
  });
  return app.exec();
}
