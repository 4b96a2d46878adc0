// fcdemo: stands in for a drone's flight controller towards a K75 gimbal.
#include <QApplication>

#include "fcdemo_main.h"
#include "fcdemo_texts.h"
#include "tool_settings.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  // The application name, not a display name: Qt would append a display name
  // to every window title.
  QApplication::setApplicationName(QString::fromUtf8(fcdemo_text::kApplicationTitle));

  TForm1 form;
  form.ReadStoredProperties();
  // A port named on the command line wins over the stored one.
  const QString port = PortArgument(QApplication::arguments());
  if (!port.isEmpty()) form.SetPortText(port);
  form.show();
  return QApplication::exec();
}
