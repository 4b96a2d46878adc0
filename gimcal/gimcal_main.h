// The calibration tool's main window: wires the form's widgets to the shared
// shell, the connect flow, the command frames and the gimbal dispatch.
#pragma once

#include <QElapsedTimer>
#include <QStringList>
#include <QTimer>
#include <cstdint>
#include <memory>

#include "calibration_procedure.h"
#include "connection.h"
#include "gimbal_dispatch.h"
#include "latest_values.h"
#include "tool_window.h"

class CalibrationWindow;
class QAction;
class QMenu;
class QPushButton;

namespace Ui {
class TForm1;
}

class TForm1 : public ToolWindow {
  Q_OBJECT

 public:
  // arguments: the command line as given, program first; "-tc" as the first
  // argument shows the IMU temperature calibration panel. The save dialog is
  // a seam so tests can answer it; by default it is Qt's.
  explicit TForm1(const QStringList& arguments,
                  std::unique_ptr<SaveDialogSeam> saveDialog = nullptr, QWidget* parent = nullptr);
  ~TForm1() override;

  // The link state and counters of the current connection.
  const TLinkState<uint64_t>& link() const { return session_->link(); }
  // Between opening the port and using it (the adapter settles).
  bool Settling() const { return session_->Settling(); }
  const CountingConnection<uint64_t>& session() const { return *session_; }

 private:
  // ToolWindow
  void ScanPorts() override { acScanPortsExecute(); }
  void ReadOwnProperties(const QSettings& settings) override;
  void WriteOwnProperties(QSettings& settings) const override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  std::function<void()> AddToSupportBundle(SupportBundleParts& parts) override;

 protected:
  // ToolWindow's connection steps; protected so a benchmark can look at each frame.
  void PrepareForConnect() override;
  void ConnectionStarting() override;
  void ReplayStarting() override;
  void StartTimers() override;
  void StopTimers() override;
  void HandleFrame(const TMavMessage& msg) override;

 private:
  void ApplyTexts();
  void SetUpTimers();
  void SetUpActions();
  void SetUpAnchors();
  void SetUpPopupMenu();
  void ConnectCommandButtons();
  void acScanPortsExecute();
  void acSaveTextExecute();
  void acDeleteTextExecute();
  void Image1Click();
  void timerK75HeartbeatTimer();
  void timerK75CommandTimer();
  // Sends one gimbal service command while connected.
  void SendCommand(uint8_t code);
  // Ctrl + wheel over the text log: steps > 0 enlarge the font, < 0 shrink it.
  void GIMBALtextMouseWheel(int steps);
  void InitPowerGrid();
  void ClearPowerValues();
  void SetValueCell(int row, const QString& text);
  // Starts the display tick when something new waits to be shown; the tick
  // runs at most every kDisplayTickMs, and at once after a quiet spell.
  void ScheduleDisplay();
  // The display tick: applies the values and log lines that changed.
  void ShowLatestValues();
  // The table or the log as shown, saved as PNG through the save dialog.
  void SavePicture(QWidget* widget, const QString& namePrefix);
  // "Guided calibration…": the procedure window beside this one.
  void OpenGuidedCalibration();

  std::unique_ptr<Ui::TForm1> ui_;
  std::unique_ptr<CountingConnection<uint64_t>> session_;
  QTimer timerK75Heartbeat_;
  QTimer timerK75Command_;
  QTimer timerDisplay_;
  QElapsedTimer lastDisplay_;  // since the last display tick
  LatestGimbalValues values_;
  QMenu* mnText_ = nullptr;
  QMenu* mnValues_ = nullptr;
  // The guided calibration: fed by the hooks above, shown on demand.
  SystemProcedureClock guidedClock_;
  std::unique_ptr<CalibrationProcedure> guided_;
  QPushButton* btnGuided_ = nullptr;
  CalibrationWindow* guidedWindow_ = nullptr;
  QAction* mnWrapLines_ = nullptr;  // the text log's "Wrap lines"
  int wheelRemainder_ = 0;          // part of a wheel step from fine-grained wheels
};
