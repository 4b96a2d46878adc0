// A long run of the fcdemo window on a live line, for scripts/soak.sh: the
// window as the program builds it (stored properties read, so the recording
// box is ticked as the script stored it), connected to --device, with a line
// of its counters every ten seconds. The script measures memory and CPU.
//
//   fcdemo_soak --device PATH --seconds N
#include <QApplication>

#include "bench_window.h"
#include "counting_form.h"
#include "fcdemo_main.h"
#include "fcdemo_texts.h"
#include "link_load.h"
#include "soak_report.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QString::fromUtf8(fcdemo_text::kApplicationTitle));
  const std::optional<LoadOptions> options =
      ParseLoadOptions(QApplication::arguments(), "fcdemo_soak");
  if (!options || options->idle) return 2;

  CountingForm<TForm1> form;
  if (!ShowAndConnect(form, options->device)) return 1;
  RunSoakReports(&form, options->seconds, [&form] {
    const FramePump* pump = form.session().pump();
    return SoakCounts{static_cast<uint64_t>(form.link().MsgsReceived),
                      pump != nullptr ? pump->counts().invalid : 0, form.gaps.missing(),
                      static_cast<uint64_t>(form.link().MsgsSent)};
  });
  return QApplication::exec();
}
