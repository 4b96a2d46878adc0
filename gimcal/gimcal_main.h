// The calibration tool's main window: wires the form's widgets to the shared
// connect flow, the command frames and the gimbal dispatch.
#pragma once

#include <QMainWindow>
#include <QStringList>
#include <QTimer>
#include <cstdint>
#include <memory>

#include "gimbal_dispatch.h"
#include "link_session.h"
#include "save_dialog.h"

class QLabel;
class QMenu;

namespace Ui {
class TForm1;
}

class TForm1 : public QMainWindow, public SessionHost, public GimbalDisplay {
  Q_OBJECT

 public:
  // arguments: the command line as given, program first; "-tc" as the first
  // argument shows the IMU temperature calibration panel.
  explicit TForm1(const QStringList& arguments, QWidget* parent = nullptr);
  ~TForm1() override;

  // The stored window properties; read once right after construction, written
  // when the window closes.
  void ReadStoredProperties();
  void WriteStoredProperties() const;
  void SetPortText(const QString& port);

  // Actions and handlers of the form.
  void acConnectExecute();
  void acDisconnectExecute();
  void acCloseExecute();
  void acScanPortsExecute();
  void acSaveTextExecute();
  void acDeleteTextExecute();
  void cbPortDblClick();
  void Image1Click();
  void timerK75HeartbeatTimer();
  void timerK75CommandTimer();
  // Sends one gimbal service command while connected.
  void SendCommand(uint8_t code);
  // Ctrl + wheel over the text log: steps > 0 enlarge the font, < 0 shrink it.
  void GIMBALtextMouseWheel(int steps);

  void ShowCounters();
  void InitPowerGrid();
  void ClearPowerValues();

  // GimbalDisplay
  void ShowMountOrientation(uint32_t timeBootMs, float roll, float pitch, float yaw) override;
  void ShowGimbalTemperature(double celsius) override;
  void ShowGimbalPower(double volts, uint16_t milliamps, int16_t encoderP, int16_t encoderR,
                       int16_t encoderY) override;
  void AppendGimbalText(const std::string& text) override;

  // SessionHost
  void PrepareForConnect() override;
  void ReceiveLoopStarting() override;
  void StartTimers() override;
  void StopTimers() override;
  void HandleFrame(const TMavMessage& msg) override;
  QString ConnectedWord() const override;
  QString DisconnectedWord() const override;
  QString SavedSuffix() const override;
  QString TimeWord() const override;
  int CsvLastIndex() const override;
  QWidget* DialogParent() override;
  SaveDialogSeam& SaveDialog() override;
  SaveDialogState& SaveDialogSettings() override;

  // Seams for tests: the save dialog (nullptr restores Qt's) and the timers.
  void SetSaveDialogSeam(SaveDialogSeam* seam);
  QTimer& HeartbeatTimer() { return timerK75Heartbeat_; }
  QTimer& CommandTimer() { return timerK75Command_; }
  LinkSession<uint64_t>& Session() { return session_; }

 protected:
  void changeEvent(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void FormActivate();
  void ApplyTexts();
  void SetUpStatusBar();
  void SetUpActions();
  void SetUpAnchors();
  void SetUpPopupMenu();
  void ConnectCommandButtons();
  void SetValueCell(int row, const QString& text);

  std::unique_ptr<Ui::TForm1> ui_;
  LinkSession<uint64_t> session_;
  QTimer timerK75Heartbeat_;
  QTimer timerK75Command_;
  QMenu* mnText_ = nullptr;
  QtSaveDialogSeam qtSaveDialog_;
  SaveDialogSeam* saveDialog_ = &qtSaveDialog_;
  SaveDialogState saveDialogState_;
  int wheelRemainder_ = 0;  // part of a wheel step from fine-grained wheels
};
