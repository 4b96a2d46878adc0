#include "tool_window.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QLineEdit>
#include <QSettings>
#include <QStyle>
#include <QTimer>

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

namespace {
constexpr int kStorePropertiesDelayMs = 500;
constexpr int kCloseRetryMs = 100;
}  // namespace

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

  // The stored properties are also written shortly after a change, so a crash
  // keeps the user's settings (the record box above all).
  propertiesTimer_ = new QTimer(this);
  propertiesTimer_->setObjectName(QStringLiteral("timerStoreProperties"));
  propertiesTimer_->setSingleShot(true);
  propertiesTimer_->setInterval(kStorePropertiesDelayMs);
  connect(propertiesTimer_, &QTimer::timeout, this, [this] {
    if (propertiesRead_) WriteStoredProperties();
  });
  connect(widgets.record, &QCheckBox::toggled, this, &ToolWindow::PropertiesChanged);
  connect(widgets.speed, &QComboBox::currentTextChanged, this, &ToolWindow::PropertiesChanged);
  connect(widgets.port, &QComboBox::currentTextChanged, this, &ToolWindow::PropertiesChanged);

  SessionConfig config;
  config.controls = {
      widgets.port, widgets.speed, widgets.record,
      CreateStatusPanels(*widgets.statusBar, options.statusBarHeight, options.panelNamePrefix)};
  config.dialogParent = this;
  config.spoolTool = options.toolName.toStdString();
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
  propertiesRead_ = true;
}

void ToolWindow::PropertiesChanged() {
  // Not before they were read: the form's own set-up would overwrite them.
  if (propertiesRead_) propertiesTimer_->start();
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
  // A file being saved is finished first; the window closes right after.
  if (BackgroundWriteRunning()) {
    event->ignore();
    QTimer::singleShot(kCloseRetryMs, this, &QWidget::close);
    return;
  }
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
  PropertiesChanged();  // the save dialog's file and folder
}

void ToolWindow::acCloseExecute() {
  close();
}

void ToolWindow::cbPortDblClick() {
  ScanPorts();
}
