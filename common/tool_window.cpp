#include "tool_window.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QScreen>
#include <QSettings>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <algorithm>
#include <filesystem>

#include "common_texts.h"
#include "device_watcher.h"
#include "diagnostics_log.h"
#include "port_help_text.h"
#include "screen_fit.h"
#include "serial_link.h"
#include "spool_folder.h"
#include "support_bundle.h"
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
  widgets.reconnect->setChecked(false);
  widgets.reconnect->setText(Tr(common_text::capReconnect));
  widgets.reconnect->setToolTip(Tr(common_text::hntReconnect));
  // The box grows with its caption, as a translation may be longer.
  widgets.reconnect->resize(
      std::max(widgets.reconnect->width(), widgets.reconnect->sizeHint().width()),
      widgets.reconnect->height());
  // Unticking gives up waiting for a lost device.
  connect(widgets.reconnect, &QCheckBox::toggled, this, [this](bool ticked) {
    if (ticked || !reappearance_) return;
    reappearance_->cancel();
    reconnectPending_.clear();
  });
  portProbe_ = [](const std::string& device, int baud) { return ProbePortOpen(device, baud); };
  WatchSerialDevices({});

  saveSupportBundle_ = new QAction(Tr(common_text::capSaveSupportBundle), this);
  saveSupportBundle_->setObjectName(QStringLiteral("acSaveSupportBundle"));
  saveSupportBundle_->setToolTip(Tr(common_text::hntSaveSupportBundle));
  saveSupportBundle_->setIcon(ToolIcon(ToolImage::kSave));
  connect(saveSupportBundle_, &QAction::triggered, this, &ToolWindow::acSaveSupportBundleExecute);
  widgets.statusBar->setContextMenuPolicy(Qt::ActionsContextMenu);
  widgets.statusBar->addAction(saveSupportBundle_);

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
  connect(widgets.reconnect, &QCheckBox::toggled, this, &ToolWindow::PropertiesChanged);

  SessionConfig config;
  config.controls = {
      widgets.port, widgets.speed, widgets.record,
      CreateStatusPanels(*widgets.statusBar, options.statusBarHeight, options.panelNamePrefix)};
  statusPanel_ = config.controls.statusPanels[2];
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
  const QString reconnectKey = QStringLiteral("cbReconnect.Checked");
  if (s.contains(reconnectKey)) widgets_.reconnect->setChecked(s.value(reconnectKey).toBool());
  ReadWindowPlacement(s, *this);
  FitOnScreen();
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
  s.setValue(QStringLiteral("cbReconnect.Checked"), widgets_.reconnect->isChecked());
  WriteWindowPlacement(s, *this);
  WriteSaveDialogState(s, saveDialogState_);
  s.sync();
  const QString problem = SettingsWriteProblem(s);
  if (problem.isEmpty() || settingsProblemShown_) return;
  // Once: the delayed write after every change would repeat it.
  settingsProblemShown_ = true;
  const QString text = Tr(common_text::errSettingsNotStored).arg(s.fileName(), problem);
  qCWarning(k75Support).noquote() << text;
  statusPanel_->setText(text);
}

void ToolWindow::SetPortText(const QString& path) {
  widgets_.port->setEditText(path);
}

void ToolWindow::StartAsProgram(const QString& portArgument) {
  ReadStoredProperties();
  if (!portArgument.isEmpty()) SetPortText(portArgument);
  // Activation runs the first port scan and must come before the first
  // Connect; ask for it where no window manager gives it.
  ShowAndActivate();
  QTimer::singleShot(0, this, [this] { OfferUnsavedRecordings(); });
}

void ToolWindow::ShowAndActivate() {
  show();
  activateWindow();
}

// A stored or designed position can lie off this screen (another monitor
// then, a smaller screen now); the window is moved onto it, never made
// smaller than it can be.
void ToolWindow::FitOnScreen() {
  if (windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) return;
  const QRect frame = frameGeometry();
  QScreen* screen = QGuiApplication::screenAt(frame.center());
  if (!screen) screen = QGuiApplication::primaryScreen();
  if (!screen) return;
  const QRect fitted = FitInside(frame, screen->availableGeometry());
  if (fitted == frame) return;
  const QSize margins = frame.size() - size();
  move(fitted.topLeft());
  resize((fitted.size() - margins).expandedTo(minimumSize()));
}

// --- window events ---------------------------------------------------------

void ToolWindow::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) FormActivate();
}

// Only a shown window knows its frame; the frame is kept on the screen too.
void ToolWindow::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  if (shown_) return;
  shown_ = true;
  FitOnScreen();
}

void ToolWindow::FormActivate() {
  if (options_.activationIgnoredWhileConnected && Session().PortConnected()) return;
  // The connection stays open but nothing is sent until Connect is pressed
  // again; the window shows that, so a gimbal that stopped following is
  // explained.
  if (Session().PortConnected()) SetSendingPaused(true);
  StopTimers();
  ScanPorts();
  widgets_.connectButton->setFocus();
}

void ToolWindow::SetSendingPaused(bool paused) {
  if (paused == sendingPaused_) return;
  sendingPaused_ = paused;
  QFont font = widgets_.connectButton->font();
  font.setBold(paused);
  widgets_.connectButton->setFont(font);
  statusPanel_->setToolTip(paused ? Tr(common_text::hntSendingPaused) : QString());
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
  SetSendingPaused(false);
  if (reappearance_) reappearance_->cancel();
  reconnectPending_.clear();
  connectedBefore_ = Session().PortConnected();
  statusPanel_->setToolTip(QString());
  Session().Connect();
}

void ToolWindow::OpeningFinished(bool connected) {
  const bool reconnecting = reconnecting_;
  reconnecting_ = false;
  if (!connected) {
    ExplainFailedOpen();
    return;
  }
  if (!connectedBefore_) connectedPort_ = widgets_.port->currentText();
  if (reconnecting) {
    Session().SetStatusText(statusPanel_->text() + QLatin1String(common_text::kStatusSeparator) +
                            Tr(common_text::rsReconnected));
  }
}

// The status text says what the system said; the panel's tooltip says which
// step failed on which device at which speed, and for a device that is not
// ours to open or held by another program a help window says what to do.
// The help is not modal, so a connect attempt never waits on it.
void ToolWindow::ExplainFailedOpen() {
  const std::string device = widgets_.port->currentText().toStdString();
  const PortOpenReport report =
      portProbe_(device, ParseSpeed(widgets_.speed->currentText().toStdString()));
  statusPanel_->setToolTip(OpenReportText(report));
  const QString help = OpenFailureHelpText(device, report.error);
  if (help.isEmpty()) {
    if (portHelp_) portHelp_->hide();
    return;
  }
  if (!portHelp_) {
    portHelp_ =
        new QMessageBox(QMessageBox::Information, QString(), QString(), QMessageBox::Ok, this);
    portHelp_->setObjectName(QStringLiteral("portHelpMessage"));
    portHelp_->setWindowModality(Qt::NonModal);
    portHelp_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  }
  const QString title = Tr(common_text::titPortHelp).arg(QString::fromStdString(device));
  portHelp_->setWindowTitle(title);
  portHelp_->setText(help);
  portHelp_->setAccessibleName(title);
  portHelp_->setAccessibleDescription(help);
  portHelp_->show();
  portHelp_->raise();
}

// --- serial devices and reconnecting ----------------------------------------

void ToolWindow::WatchSerialDevices(const SerialDeviceFolders& folders) {
  if (reappearance_) reappearance_->cancel();
  delete reappearance_;
  delete deviceWatcher_;
  deviceWatcher_ = new DeviceWatcher(folders, 150, this);
  deviceWatcher_->setObjectName(QStringLiteral("deviceWatcher"));
  reappearance_ = new DeviceReappearance(deviceWatcher_, this);
  connect(deviceWatcher_, &DeviceWatcher::devicesChanged, this, &ToolWindow::ShowListedDevices);
  connect(reappearance_, &DeviceReappearance::reappeared, this, &ToolWindow::ReconnectWhenFinished);
  ShowListedDevices(deviceWatcher_->devices());
}

void ToolWindow::SetPortProbe(PortProbe probe) {
  portProbe_ = std::move(probe);
}

void ToolWindow::ShowListedDevices(const std::vector<SerialDeviceInfo>& devices) {
  QComboBox& box = *widgets_.port;
  const QString typed = box.currentText();
  const QSignalBlocker quiet(&box);
  for (int i = box.count() - 1; i >= 0; --i) {
    if (box.itemData(i, kListedDeviceRole).toBool()) box.removeItem(i);
  }
  for (const SerialDeviceInfo& device : devices) {
    const QString description = QString::fromStdString(device.Description());
    std::vector<std::string> names{device.path};
    names.insert(names.end(), device.byId.begin(), device.byId.end());
    for (const std::string& name : names) {
      const QString text = QString::fromStdString(name);
      if (box.findText(text, Qt::MatchExactly) >= 0) continue;  // one of the box's own
      box.addItem(text);
      box.setItemData(box.count() - 1, true, kListedDeviceRole);
      box.setItemData(box.count() - 1, description, Qt::ToolTipRole);
    }
  }
  if (box.currentText() != typed) box.setEditText(typed);
}

void ToolWindow::ConnectionLost() {
  lostAwaitingFinish_ = true;
  if (!widgets_.reconnect->isChecked() || connectedPort_.isEmpty()) return;
  statusPanel_->setToolTip(Tr(common_text::hntWaitingToReconnect).arg(connectedPort_));
  reappearance_->watchFor(connectedPort_);
}

void ToolWindow::FlowFinished() {
  lostAwaitingFinish_ = false;
  if (reconnectPending_.isEmpty()) return;
  // Not from inside the session's finishing step.
  QTimer::singleShot(0, this, &ToolWindow::Reconnect);
}

// The device came back while its recording may still be being offered; the
// new connection starts once that is done.
void ToolWindow::ReconnectWhenFinished(const QString& path) {
  reconnectPending_ = path;
  if (!lostAwaitingFinish_) QTimer::singleShot(0, this, &ToolWindow::Reconnect);
}

void ToolWindow::Reconnect() {
  const QString path = reconnectPending_;
  reconnectPending_.clear();
  if (path.isEmpty() || !widgets_.reconnect->isChecked() || Session().PortConnected()) return;
  widgets_.port->setEditText(path);
  acConnectExecute();
  // Said when the port has settled and the connection runs (OpeningFinished).
  reconnecting_ = Session().PortConnected();
}

void ToolWindow::acDisconnectExecute() {
  Session().Disconnect();
  PropertiesChanged();  // the save dialog's file and folder
}

void ToolWindow::acCloseExecute() {
  close();
}

// --- support bundle -----------------------------------------------------------

std::function<void()> ToolWindow::AddToSupportBundle(SupportBundleParts&) {
  return {};
}

// Everything is copied here, on the window's thread; the worker examines the
// ports and packs the files.
void ToolWindow::acSaveSupportBundleExecute() {
  if (!saveSupportBundle_->isEnabled()) return;
  WriteStoredProperties();  // the settings as they are now
  std::vector<std::string> ports;
  for (const SerialDeviceInfo& device : deviceWatcher_->devices()) ports.push_back(device.path);
  const std::string typed = QFile::encodeName(widgets_.port->currentText()).toStdString();
  if (!typed.empty() && std::find(ports.begin(), ports.end(), typed) == ports.end()) {
    ports.insert(ports.begin(), typed);
  }
  SupportBundleParts parts =
      CommonSupportBundleParts(options_.toolName, ToolSettingsPath(options_.toolName), ports);
  const std::string spool = NewestSpool(DefaultSpoolFolder(), options_.toolName.toStdString());
  if (!spool.empty()) {
    parts.files.push_back({QStringLiteral("recording/") +
                               QFile::decodeName(std::filesystem::path(spool).filename().c_str()),
                           {},
                           spool,
                           {}});
  }
  const std::function<void()> done = AddToSupportBundle(parts);
  // A second press while the file dialog or the write runs does nothing.
  saveSupportBundle_->setEnabled(false);
  const std::optional<QString> saved =
      SaveSupportBundle(this, *saveDialog_, saveDialogState_, parts);
  saveSupportBundle_->setEnabled(true);
  if (done) done();
  if (saved) {
    statusPanel_->setText(Tr(common_text::rsSupportBundleSaved).arg(*saved));
    PropertiesChanged();  // the save dialog's folder
  }
}

void ToolWindow::cbPortDblClick() {
  ScanPorts();
}
