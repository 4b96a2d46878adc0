/*
 * Reads and writes, under fixed keys in a QSettings, the window's placement, the save dialog's
 * file and folder and the port, record and speed boxes, and builds the three status panels. Each
 * read changes only what has a stored value, so a key that is missing leaves the window or state
 * as it was. Each write stores every key unconditionally, so the next read finds them all.
 */
#include "window_properties.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMainWindow>
#include <QSettings>
#include <QStatusBar>

// Full screen is checked before maximised and maximised before minimised, so a state holding
// several flags gets one name; Qt::WindowMaximized | Qt::WindowFullScreen gives "wsFullScreen".
QString WindowStateName(Qt::WindowStates state) {
  if (state & Qt::WindowFullScreen) return QStringLiteral("wsFullScreen");
  if (state & Qt::WindowMaximized) return QStringLiteral("wsMaximized");
  if (state & Qt::WindowMinimized) return QStringLiteral("wsMinimized");
  return QStringLiteral("wsNormal");
}

void ReadWindowPlacement(const QSettings& s, QMainWindow& window) {
  // toInt reports failure through ok, so a missing key or one holding text that is not a number
  // keeps the current value.
  auto intValue = [&s](const char* key, int fallback) {
    bool ok = false;
    const int value = s.value(QLatin1String(key)).toInt(&ok);
    return ok ? value : fallback;
  };
  QRect bounds = window.geometry();
  bounds.setHeight(intValue("Height", bounds.height()));
  bounds.moveLeft(intValue("Left", bounds.left()));
  bounds.moveTop(intValue("Top", bounds.top()));
  bounds.setWidth(intValue("Width", bounds.width()));
  window.setGeometry(bounds);
  const QString state = s.value(QStringLiteral("WindowState")).toString();
  // Only these two states are restored; "wsMinimized" and "wsNormal" set no state, so the window
  // keeps the one it had.
  if (state == QLatin1String("wsMaximized")) window.setWindowState(Qt::WindowMaximized);
  if (state == QLatin1String("wsFullScreen")) window.setWindowState(Qt::WindowFullScreen);
}

void WriteWindowPlacement(QSettings& s, const QMainWindow& window) {
  // In these states geometry() holds the enlarged or hidden frame, so normalGeometry() is stored
  // instead.
  const QRect bounds =
      window.windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized)
          ? window.normalGeometry()
          : window.geometry();
  s.setValue(QStringLiteral("Height"), bounds.height());
  s.setValue(QStringLiteral("Left"), bounds.left());
  s.setValue(QStringLiteral("Top"), bounds.top());
  s.setValue(QStringLiteral("Width"), bounds.width());
  s.setValue(QStringLiteral("WindowState"), WindowStateName(window.windowState()));
}

void ReadSaveDialogState(const QSettings& s, SaveDialogState& state) {
  const QString fileKey = QStringLiteral("SaveDialog1.FileName");
  const QString dirKey = QStringLiteral("SaveDialog1.InitialDir");
  // Without the contains checks an absent key would overwrite the state with an empty string.
  if (s.contains(fileKey)) state.fileName = s.value(fileKey).toString();
  if (s.contains(dirKey)) state.initialDir = s.value(dirKey).toString();
}

void WriteSaveDialogState(QSettings& s, const SaveDialogState& state) {
  s.setValue(QStringLiteral("SaveDialog1.FileName"), state.fileName);
  s.setValue(QStringLiteral("SaveDialog1.InitialDir"), state.initialDir);
}

void ReadConnectionBoxes(const QSettings& s, QComboBox& port, QCheckBox& record, QComboBox& speed) {
  const QString portKey = QStringLiteral("cbPort.Text");
  const QString recordKey = QStringLiteral("cbRecord.Checked");
  const QString speedKey = QStringLiteral("cbSpeed.Text");
  // setEditText sets the typed text, so a stored port that is not in the list still shows.
  if (s.contains(portKey)) port.setEditText(s.value(portKey).toString());
  if (s.contains(recordKey)) record.setChecked(s.value(recordKey).toBool());
  if (s.contains(speedKey)) speed.setEditText(s.value(speedKey).toString());
}

void WriteConnectionBoxes(QSettings& s, const QComboBox& port, const QCheckBox& record,
                          const QComboBox& speed) {
  s.setValue(QStringLiteral("cbPort.Text"), port.currentText());
  s.setValue(QStringLiteral("cbRecord.Checked"), record.isChecked());
  s.setValue(QStringLiteral("cbSpeed.Text"), speed.currentText());
}

std::array<QLabel*, 3> CreateStatusPanels(QStatusBar& bar, int height, const QString& namePrefix) {
  std::array<QLabel*, 3> panels{};
  // The first two panels get stretch 0 and the third stretch 1, so panel 2 takes all width beyond
  // the 200 pixels of panels 0 and 1.
  bar.setFixedHeight(height);
  for (int i = 0; i < 3; ++i) {
    panels[i] = new QLabel(&bar);
    panels[i]->setObjectName(namePrefix + QString::number(i));
    if (i < 2) panels[i]->setFixedWidth(100);
    bar.addWidget(panels[i], i < 2 ? 0 : 1);
  }
  return panels;
}
