// The main window both tools build on: the connection widgets and status bar,
// the stored properties they share, activation, closing, the double click on
// the port box, the save dialog and the queue of offers. It renders what the
// tool's Connection reports and passes the user's actions to it. A tool's
// window adds its own page.
#pragma once

#include <QIcon>
#include <QMainWindow>
#include <QString>
#include <array>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "connection.h"
#include "device_list.h"
#include "offer_queue.h"
#include "port_help.h"
#include "save_dialog.h"

class DeviceWatcher;
class ReplayBar;
class QAbstractButton;
class QToolBar;
class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QMessageBox;
class QSettings;
class QStatusBar;
class QTimer;
struct SupportBundleParts;

// The pictures of the tools' actions, buttons and tabs.
enum class ToolImage { kClose, kComputer, kSave, kConnect, kDisconnect, kDelete, kReload };
QIcon ToolIcon(ToolImage image);

// The widgets of a tool's form that the shell works with.
struct ShellWidgets {
  QComboBox* port = nullptr;
  QComboBox* speed = nullptr;
  QCheckBox* record = nullptr;
  QStatusBar* statusBar = nullptr;
  QAbstractButton* connectButton = nullptr;  // takes the focus at activation
  QAction* connect = nullptr;
  QAction* disconnect = nullptr;
  QAction* close = nullptr;
  QAction* scanPorts = nullptr;
  QCheckBox* reconnect = nullptr;  // connect again when the lost device comes back
};

// How one tool's shell differs.
struct ShellOptions {
  QString toolName;  // names the stored properties' file
  int statusBarHeight = 0;
  QString panelNamePrefix;  // status panels are named <prefix>0 .. <prefix>2
  // gimcal leaves an open connection alone when the window is activated.
  bool activationIgnoredWhileConnected = false;
  // Where "Open recording…" sits, in the Connect button's parent.
  QRect openRecordingButton;
};

class ToolWindow : public QMainWindow {
 public:
  ~ToolWindow() override;

  // The properties kept between runs: the tool's own, then window placement,
  // the port, speed and record boxes and the save dialog's file and folder.
  void ReadStoredProperties();
  void WriteStoredProperties() const;
  // Offers the recordings an earlier run left unsaved; at start, once the
  // stored properties are read and the window is shown.
  void OfferUnsavedRecordings();
  // The port named with --port.
  void SetPortText(const QString& path);
  // The save dialog's file name and folder as last chosen.
  const SaveDialogState& saveDialogState() const { return saveDialogState_; }
  // Shows the window and asks for activation: activation runs the first port
  // scan and must come before the first Connect, also where no window manager
  // hands it out.
  void ShowAndActivate();
  // What a program does with its window at start: the stored properties, a
  // port named on the command line (empty: the stored one), the window shown
  // and activated, then the offer of what an earlier run left unsaved.
  void StartAsProgram(const QString& portArgument);

  // Where the serial devices listed in the port box are looked for and
  // watched; SetUpShell starts with the system's folders, tests point this at
  // scratch folders.
  void WatchSerialDevices(const SerialDeviceFolders& folders);
  // Finds out after a failed Connect which step of opening failed and why;
  // ProbePortOpen by default, replaceable so tests can give any error.
  using PortProbe = std::function<PortOpenReport(const std::string& device, int baud)>;
  void SetPortProbe(PortProbe probe);

  // Replays a recording in the window (--replay, Open recording, a drop). An
  // open port is disconnected first, its recording offered as usual.
  void OpenRecording(const QString& path);
  // The speed replays start at (--replay-speed); the transport bar changes it.
  void SetReplaySpeed(ReplaySpeed speed) { replaySpeed_ = speed; }
  // The running replay's transport, as the bar drives it; null while not replaying.
  ReplaySource* replay() { return connection_ ? connection_->replay() : nullptr; }

 protected:
  // The save dialog is a seam so tests can answer it; by default it is Qt's.
  ToolWindow(std::unique_ptr<SaveDialogSeam> saveDialog, QWidget* parent);

  // Once the form is set up: creates the status panels, wires the connection
  // actions and the port box. Returns the connection's configuration with the
  // shell's parts filled in; the tool adds texts and CSV width.
  ConnectionConfig SetUpShell(const ShellWidgets& widgets, const ShellOptions& options);
  // Once the tool made its connection: the window renders it from now on.
  void WireConnection(Connection& connection);

  // The tool's connection; valid once WireConnection has run.
  Connection& Session() { return *connection_; }
  const Connection& Session() const { return *connection_; }
  // Where whatever is offered for saving waits its turn.
  OfferQueue& Offers() { return *offers_; }
  // "S: <sent>" and "R: <received>" into panels 0 and 1.
  void ShowCounters();

  // What differs per tool when a connection starts and runs.
  // At Connect, before the port opens: clear what the last connection showed.
  virtual void PrepareForConnect() = 0;
  // The line is set up and frames are about to arrive: reset what they fill in.
  virtual void ConnectionStarting() = 0;
  // A replay starts (or starts over for a seek): reset what frames fill in.
  virtual void ReplayStarting() { ConnectionStarting(); }
  virtual void StartTimers() = 0;
  virtual void StopTimers() = 0;
  // A valid frame, before it is recorded and counted.
  virtual void HandleFrame(const TMavMessage& msg) = 0;
  // The tool's port discovery (acScanPortsExecute).
  virtual void ScanPorts() = 0;
  virtual void ReadOwnProperties(const QSettings& settings);
  virtual void WriteOwnProperties(QSettings& settings) const;

  // What the tool adds to the support bundle (its own parts); returns what to
  // do once the bundle is written or the dialog cancelled, or nothing.
  virtual std::function<void()> AddToSupportBundle(SupportBundleParts& parts);

  SaveDialogSeam& SaveDialog() { return *saveDialog_; }
  // A stored property changed: they are written shortly after.
  void PropertiesChanged();
  SaveDialogState& SaveDialogSettings() { return saveDialogState_; }

  void changeEvent(QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void FormActivate();
  void acConnectExecute();
  void acDisconnectExecute();
  void acCloseExecute();
  void acOpenRecordingExecute();
  void SetUpReplayBar();
  void RenderReplay();
  void acSaveSupportBundleExecute();
  void cbPortDblClick();
  // The devices present, after the port box's own entries; the typed text stays.
  void ShowListedDevices(const std::vector<SerialDeviceInfo>& devices);
  void ExplainFailedOpen();
  void FitOnScreen();
  void ShowConnectionState(ConnectionState state);
  // Into the status panel, through the connection once there is one.
  void ShowStatus(const QString& text) const;

  ShellWidgets widgets_;
  ShellOptions options_;
  std::unique_ptr<SaveDialogSeam> saveDialog_;
  SaveDialogState saveDialogState_;
  QTimer* propertiesTimer_ = nullptr;
  bool propertiesRead_ = false;
  std::array<QLabel*, 3> statusPanels_{};
  QLabel* statusPanel_ = nullptr;  // panel 2
  PortProbe portProbe_;
  QMessageBox* portHelp_ = nullptr;  // non-modal, made at the first failed open
  DeviceWatcher* deviceWatcher_ = nullptr;
  Connection* connection_ = nullptr;
  std::unique_ptr<OfferQueue> offers_;
  // Spools of an earlier run that are in the queue already.
  std::shared_ptr<std::set<std::string>> unsavedOffered_;
  bool sendingPaused_ = false;
  bool shown_ = false;
  bool closeWhenIdle_ = false;                 // the window closes once the offers are done
  QAction* saveSupportBundle_ = nullptr;       // the status bar's context menu
  mutable bool settingsProblemShown_ = false;  // said once per run
  QToolBar* replayToolBar_ = nullptr;          // holds the transport bar while replaying
  ReplayBar* replayBar_ = nullptr;
  ReplaySpeed replaySpeed_ = ReplaySpeed::k1;
  QAction* openRecording_ = nullptr;
};
