// The demo tool's main window: stands in for a drone's flight controller,
// steers the gimbal from its controls and charts the orientation it reports.
// The window only wires widgets to the shared shell, the connect flow and the
// frame code.
#pragma once

#include <QElapsedTimer>
#include <QTimer>
#include <cstdint>
#include <memory>

#include "attitude.h"
#include "chart_explorer.h"
#include "connection.h"
#include "fc_frames.h"
#include "live_chart.h"
#include "tool_window.h"

class QButtonGroup;
namespace Ui {
class TForm1;
}

class TForm1 : public ToolWindow {
  Q_OBJECT

 public:
  explicit TForm1(std::unique_ptr<SaveDialogSeam> saveDialog = nullptr, QWidget* parent = nullptr);
  ~TForm1() override;

  // The link state and counters of the current connection.
  const TLinkState<int32_t>& link() const { return session_->link(); }
  // Between opening the port and using it (the adapter settles).
  bool Settling() const { return session_->Settling(); }
  const CountingConnection<int32_t>& session() const { return *session_; }
  // Every point of the connection, also those the chart does not draw.
  const LiveLineChart& tiltChart() const { return *tiltChart_; }
  const LiveLineChart& panChart() const { return *panChart_; }
  const LiveLineChart& rollChart() const { return *rollChart_; }
  ChartExplorer& chartExplorer() const { return *chartExplorer_; }
  // The control values the next gimbal control message carries.
  GimbalControls Controls() const;

 private:
  // ToolWindow
  void ScanPorts() override { acScanPortsExecute(); }
  void ReadOwnProperties(const QSettings& settings) override;
  void WriteOwnProperties(QSettings& settings) const override;

 protected:
  // ToolWindow's connection steps; protected so a benchmark can look at each frame.
  void PrepareForConnect() override;
  void ConnectionStarting() override;
  void StartTimers() override;
  void StopTimers() override;
  void HandleFrame(const TMavMessage& msg) override;

 private:
  void FormCreate();
  void SetUpTimers();
  void SetUpAnchors();
  void acScanPortsExecute();
  void btnCenterClick();
  void knPanControlChange();
  void timerFCHeartbeatTimer();
  void timerFCCommandTimer();
  int TiltModeItem() const;
  int PanModeItem() const;
  // x: the frame number; seconds since connect.
  void PlotAttitude(double x, double seconds);
  // The latest orientation into the boot-time label and the grid, and the
  // charts brought up to date.
  void ShowAttitude();

  std::unique_ptr<Ui::TForm1> ui;
  QButtonGroup* tiltModeItems_;
  QButtonGroup* panModeItems_;
  QTimer timerFCHeartbeat;
  QTimer timerFCCommand;
  QTimer commandStart_;    // the command timer follows the heartbeat by 100 ms
  QTimer displayRefresh_;  // texts and charts follow the frames at most 10 times a second
  QElapsedTimer lastDisplay_;
  std::unique_ptr<LiveLineChart> tiltChart_;
  std::unique_ptr<LiveLineChart> panChart_;
  std::unique_ptr<LiveLineChart> rollChart_;
  std::unique_ptr<ChartExplorer> chartExplorer_;
  TAttitude Attitude;
  std::unique_ptr<CountingConnection<int32_t>> session_;
};
