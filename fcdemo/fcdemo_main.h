// The demo tool's main window: stands in for a drone's flight controller,
// steers the gimbal from its controls and charts the orientation it reports.
// The window only wires widgets to the shared connect flow and the frame code.
#pragma once

#include <QMainWindow>
#include <QTimer>
#include <cstdint>
#include <memory>

#include "attitude.h"
#include "chart_explorer.h"
#include "fc_frames.h"
#include "link_session.h"
#include "live_chart.h"
#include "save_dialog.h"

class QButtonGroup;
class QLabel;
class QCPGraph;
namespace Ui {
class TForm1;
}

class TForm1 : public QMainWindow, public SessionHost {
  Q_OBJECT

 public:
  // The save dialog is a seam so tests can answer it; by default it is Qt's.
  explicit TForm1(std::unique_ptr<SaveDialogSeam> saveDialog = nullptr, QWidget* parent = nullptr);
  ~TForm1() override;

  // The properties kept between runs, in OpenToolSettings("fcdemo").
  void ReadStoredProperties();
  void WriteStoredProperties();
  // The port named with --port.
  void SetPortText(const QString& path);

  // The link state and counters of the current connection.
  const TLinkState<int32_t>& link() const { return session_.link; }
  const LinkSession<int32_t>& session() const { return session_; }
  const TAttitude& attitude() const { return Attitude; }
  QCPGraph* chTiltLineSeries1() const { return tiltChart_->series(); }
  QCPGraph* chPanLineSeries1() const { return panChart_->series(); }
  QCPGraph* chRollLineSeries1() const { return rollChart_->series(); }
  const LiveLineChart& tiltChart() const { return *tiltChart_; }
  const LiveLineChart& panChart() const { return *panChart_; }
  const LiveLineChart& rollChart() const { return *rollChart_; }
  ChartExplorer& chartExplorer() const { return *chartExplorer_; }
  const SaveDialogState& saveDialog1() const { return SaveDialog1; }
  // The control values the next gimbal control message carries.
  GimbalControls Controls() const;

  // Event handlers.
  void acConnectExecute();
  void acDisconnectExecute();
  void acCloseExecute();
  void acScanPortsExecute();
  void btnCenterClick();
  void cbPortDblClick();
  void knPanControlChange();
  void timerFCHeartbeatTimer();
  void timerFCCommandTimer();
  void FormActivate();

  // The latest orientation into the boot-time label and the grid, and the
  // charts brought up to date.
  void ShowAttitude();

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

 protected:
  void changeEvent(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void FormCreate();
  void SetUpStatusBar();
  void SetUpActions();
  void LayOutForm();
  int TiltModeItem() const;
  int PanModeItem() const;
  void PlotAttitude(double x);

  std::unique_ptr<Ui::TForm1> ui;
  QButtonGroup* tiltModeItems_;
  QButtonGroup* panModeItems_;
  QTimer timerFCHeartbeat;
  QTimer timerFCCommand;
  QTimer commandStart_;    // the command timer follows the heartbeat by 100 ms
  QTimer displayRefresh_;  // texts and charts follow the frames at most 25 times a second
  std::unique_ptr<LiveLineChart> tiltChart_;
  std::unique_ptr<LiveLineChart> panChart_;
  std::unique_ptr<LiveLineChart> rollChart_;
  std::unique_ptr<ChartExplorer> chartExplorer_;
  std::unique_ptr<SaveDialogSeam> saveDialog_;
  SaveDialogState SaveDialog1;
  TAttitude Attitude;
  LinkSession<int32_t> session_;
};
