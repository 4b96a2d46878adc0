#include "tool_window.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QLineEdit>
#include <QSettings>
#include <QStyle>

#include "tool_settings.h"
#include "window_properties.h"

QIcon ToolIcon(ToolImage image) {
  const QStyle& style = *QApplication::style();
  switch (image) {
    case ToolImage::kClose:
      return style.standardIcon(QStyle::SP_DialogCloseButton);
    case ToolImage::kComputer:
      return style.standardIcon(QStyle::SP_ComputerIcon);
    case ToolImage::kSave:
      return style.standardIcon(QStyle::SP_DialogSaveButton);
    case ToolImage::kConnect:
      return style.standardIcon(QStyle::SP_MediaPlay);
    case ToolImage::kDisconnect:
      return style.standardIcon(QStyle::SP_MediaStop);
    case ToolImage::kDelete:
      return style.standardIcon(QStyle::SP_TrashIcon);
    case ToolImage::kReload:
      return style.standardIcon(QStyle::SP_BrowserReload);
  }
  return {};
}

ToolWindow::ToolWindow(std::unique_ptr<SaveDialogSeam> saveDialog, QWidget* parent)
    : QMainWindow(parent),
      saveDialog_(saveDialog ? std::move(saveDialog) : std::make_unique<QtSaveDialogSeam>()) {}

ToolWindow::~ToolWindow() = default;

SessionConfig ToolWindow::SetUpShell(const ShellWidgets& widgets, const ShellOptions& options) {
  widgets_ = widgets;
  options_ = options;
  widgets.connect->setIcon(ToolIcon(ToolImage::kConnect));
  widgets.disconnect->setIcon(ToolIcon(ToolImage::kDisconnect));
  widgets.close->setIcon(ToolIcon(ToolImage::kClose));
  connect(widgets.connect, &QAction::triggered, this, &ToolWindow::acConnectExecute);
  connect(widgets.disconnect, &QAction::triggered, this, &ToolWindow::acDisconnectExecute);
  connect(widgets.close, &QAction::triggered, this, &ToolWindow::acCloseExecute);
  connect(widgets.scanPorts, &QAction::triggered, this, &ToolWindow::ScanPorts);
  widgets.port->lineEdit()->installEventFilter(this);

  SessionConfig config;
  config.controls = {
      widgets.port, widgets.speed, widgets.record,
      CreateStatusPanels(*widgets.statusBar, options.statusBarHeight, options.panelNamePrefix)};
  config.dialogParent = this;
  config.saveDialog = saveDialog_.get();
  config.saveDialogState = &saveDialogState_;
  return config;
}

// --- stored properties -----------------------------------------------------

void ToolWindow::ReadOwnProperties(const QSettings&) {}
void ToolWindow::WriteOwnProperties(QSettings&) const {}

void ToolWindow::ReadStoredProperties() {
  const std::unique_ptr<QSettings> settings = OpenToolSettings(options_.toolName);
  const QSettings& s = *settings;
  ReadOwnProperties(s);
  ReadConnectionBoxes(s, *widgets_.port, *widgets_.record, *widgets_.speed);
  ReadWindowPlacement(s, *this);
  ReadSaveDialogState(s, saveDialogState_);
}

void ToolWindow::WriteStoredProperties() const {
  const std::unique_ptr<QSettings> settings = OpenToolSettings(options_.toolName);
  QSettings& s = *settings;
  WriteOwnProperties(s);
  WriteConnectionBoxes(s, *widgets_.port, *widgets_.record, *widgets_.speed);
  WriteWindowPlacement(s, *this);
  WriteSaveDialogState(s, saveDialogState_);
  s.sync();
}

void ToolWindow::SetPortText(const QString& path) {
  widgets_.port->setEditText(path);
}

// --- window events ---------------------------------------------------------

void ToolWindow::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) FormActivate();
}

void ToolWindow::FormActivate() {
  if (options_.activationIgnoredWhileConnected && Session().PortConnected()) return;
  StopTimers();
  ScanPorts();
  widgets_.connectButton->setFocus();
}

void ToolWindow::closeEvent(QCloseEvent* event) {
  Session().CloseForExit();
  WriteStoredProperties();
  event->accept();
}

bool ToolWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == widgets_.port->lineEdit() && event->type() == QEvent::MouseButtonDblClick) {
    cbPortDblClick();
  }
  return QMainWindow::eventFilter(watched, event);
}

// --- actions ---------------------------------------------------------------

void ToolWindow::acConnectExecute() {
  Session().Connect();
}

void ToolWindow::acDisconnectExecute() {
  Session().Disconnect();
}

void ToolWindow::acCloseExecute() {
  close();
}

void ToolWindow::cbPortDblClick() {
  ScanPorts();
}
