// The main window both tools build on: the connection widgets and status bar,
// the stored properties they share, activation, closing, the double click on
// the port box and the save dialog. A tool's window adds its own page.
#pragma once

#include <QIcon>
#include <QMainWindow>
#include <QString>
#include <memory>

#include "link_session.h"
#include "save_dialog.h"

class QAbstractButton;
class QAction;
class QSettings;
class QStatusBar;
class QTimer;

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
};

// How one tool's shell differs.
struct ShellOptions {
  QString toolName;  // names the stored properties' file
  int statusBarHeight = 0;
  QString panelNamePrefix;  // status panels are named <prefix>0 .. <prefix>2
  // gimcal leaves an open connection alone when the window is activated.
  bool activationIgnoredWhileConnected = false;
};

class ToolWindow : public QMainWindow, protected SessionHooks {
 public:
  ~ToolWindow() override;

  // The properties kept between runs: the tool's own, then window placement,
  // the port, speed and record boxes and the save dialog's file and folder.
  void ReadStoredProperties();
  void WriteStoredProperties() const;
  // Offers the recordings an earlier run left unsaved; at start, once the
  // stored properties are read and the window is shown.
  void OfferUnsavedRecordings() { Session().OfferUnsavedRecordings(); }
  // The port named with --port.
  void SetPortText(const QString& path);
  // The save dialog's file name and folder as last chosen.
  const SaveDialogState& saveDialogState() const { return saveDialogState_; }

 protected:
  // The save dialog is a seam so tests can answer it; by default it is Qt's.
  ToolWindow(std::unique_ptr<SaveDialogSeam> saveDialog, QWidget* parent);

  // Once the form is set up: creates the status panels, wires the connection
  // actions and the port box. Returns the session's configuration with the
  // shell's parts filled in; the tool adds texts and CSV width.
  SessionConfig SetUpShell(const ShellWidgets& widgets, const ShellOptions& options);

  // The tool's session; valid once the constructor has run.
  virtual SessionControl& Session() = 0;
  // The tool's port discovery (acScanPortsExecute).
  virtual void ScanPorts() = 0;
  virtual void ReadOwnProperties(const QSettings& settings);
  virtual void WriteOwnProperties(QSettings& settings) const;

  SaveDialogSeam& SaveDialog() { return *saveDialog_; }
  SaveDialogState& SaveDialogSettings() { return saveDialogState_; }

  void changeEvent(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void FormActivate();
  void acConnectExecute();
  void acDisconnectExecute();
  void acCloseExecute();
  void cbPortDblClick();
  void PropertiesChanged();

  ShellWidgets widgets_;
  ShellOptions options_;
  std::unique_ptr<SaveDialogSeam> saveDialog_;
  SaveDialogState saveDialogState_;
  QTimer* propertiesTimer_ = nullptr;
  bool propertiesRead_ = false;
};
