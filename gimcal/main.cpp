// gimcal: the K75 gimbal calibration tool.
#include <QApplication>

#include "gimcal_main.h"
#include "gimcal_texts.h"
#include "tool_settings.h"

int main(int argc, char* argv[]) {
  // The command line as typed: QApplication takes its own options out of argv,
  // and "-tc" counts only as the very first argument.
  QStringList arguments;
  for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);

  QApplication app(argc, argv);
  QApplication::setApplicationName(QLatin1String(gimcal_texts::kApplicationTitle));

  TForm1 form(arguments);
  form.ReadStoredProperties();
  const QString port = PortArgument(arguments);
  if (!port.isEmpty()) form.SetPortText(port);
  form.show();
  // Activation runs the first port scan; ask for it where no window manager gives it.
  form.activateWindow();
  return app.exec();
}
