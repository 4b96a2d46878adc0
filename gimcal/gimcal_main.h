// The calibration tool's main window: wires the form's widgets to the shared
// shell, the connect flow, the command frames and the gimbal dispatch.
#pragma once

#include <QStringList>
#include <QTimer>
#include <cstdint>
#include <memory>

#include "gimbal_dispatch.h"
#include "link_session.h"
#include "tool_window.h"

class QMenu;

namespace Ui {
class TForm1;
}

class TForm1 : public ToolWindow, private GimbalDisplay {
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
  const LinkSession<uint64_t>& session() const { return *session_; }

 private:
  // ToolWindow
  SessionControl& Session() override { return *session_; }
  void ScanPorts() override { acScanPortsExecute(); }
  void ReadOwnProperties(const QSettings& settings) override;
  void WriteOwnProperties(QSettings& settings) const override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 protected:
  // SessionHooks; protected so a benchmark can look at each frame.
  void PrepareForConnect() override;
  void ConnectionStarting() override;
  void StartTimers() override;
  void StopTimers() override;
  void HandleFrame(const TMavMessage& msg) override;

 private:
  // GimbalDisplay
  void ShowMountOrientation(uint32_t timeBootMs, float roll, float pitch, float yaw) override;
  void ShowGimbalTemperature(double celsius) override;
  void ShowGimbalPower(double volts, uint16_t milliamps, int16_t encoderP, int16_t encoderR,
                       int16_t encoderY) override;
  void AppendGimbalText(const std::string& text) override;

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

  std::unique_ptr<Ui::TForm1> ui_;
  std::unique_ptr<LinkSession<uint64_t>> session_;
  QTimer timerK75Heartbeat_;
  QTimer timerK75Command_;
  QMenu* mnText_ = nullptr;
  int wheelRemainder_ = 0;  // part of a wheel step from fine-grained wheels
};
