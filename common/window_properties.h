// What both windows store alike between runs (geometry, window state, the
// port, speed and record boxes, the save dialog) and their status bar.
#pragma once

#include <QString>
#include <array>

#include "save_dialog.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QMainWindow;
class QSettings;
class QStatusBar;

// "wsNormal", "wsMaximized", "wsMinimized" or "wsFullScreen".
QString WindowStateName(Qt::WindowStates state);

// Left, Top, Width, Height and WindowState. A window closed minimised comes
// back normal: one that starts minimised looks like one that failed to start.
void ReadWindowPlacement(const QSettings& settings, QMainWindow& window);
// The normal bounds, also while maximised, so the window can come back to them.
void WriteWindowPlacement(QSettings& settings, const QMainWindow& window);

// SaveDialog1.FileName and SaveDialog1.InitialDir.
void ReadSaveDialogState(const QSettings& settings, SaveDialogState& state);
void WriteSaveDialogState(QSettings& settings, const SaveDialogState& state);

// cbPort.Text, cbRecord.Checked and cbSpeed.Text, where stored.
void ReadConnectionBoxes(const QSettings& settings, QComboBox& port, QCheckBox& record,
                         QComboBox& speed);
void WriteConnectionBoxes(QSettings& settings, const QComboBox& port, const QCheckBox& record,
                          const QComboBox& speed);

// Panel 0 (sent) and 1 (received) 100 pixels wide, panel 2 (status) the rest;
// the labels are named <prefix>0 .. <prefix>2.
std::array<QLabel*, 3> CreateStatusPanels(QStatusBar& bar, int height, const QString& namePrefix);
