#include "tool_window.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTime>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QScreen>
#include <QSettings>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <algorithm>
#include <filesystem>

#include "common_texts.h"
#include "device_watcher.h"
#include "log_categories.h"
#include "port_help_text.h"
#include "recording_offers.h"
#include "replay_bar.h"
#include "replay_texts.h"
#include "screen_fit.h"
#include "serial_link.h"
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
}  // namespace

ToolWindow::ToolWindow(std::unique_ptr<SaveDialogSeam> saveDialog, QWidget* parent)
    : QMainWindow(parent),
      saveDialog_(saveDialog ? std::move(saveDialog) : std::make_unique<QtSaveDialogSeam>()),
      unsavedOffered_(std::make_shared<std::set<std::string>>()) {
  offers_ = std::make_unique<OfferQueue>(this, *saveDialog_, saveDialogState_);
  connect(offers_.get(), &OfferQueue::busyChanged, this, [this](bool busy) {
    // Closing waited for the offers.
    if (!busy && closeWhenIdle_) QTimer::singleShot(0, this, &QWidget::close);
  });
}

ToolWindow::~ToolWindow() {
  // A write that runs finishes first; the offers that wait stay on disk as
  // spools and are offered at the next start.
  offers_.reset();
}

ConnectionConfig ToolWindow::SetUpShell(const ShellWidgets& widgets, const ShellOptions& options) {
  widgets_ = widgets;
  options_ = options;
  widgets.connect->setIcon(ToolIcon(ToolImage::kConnect));
  widgets.disconnect->setIcon(ToolIcon(ToolImage::kDisconnect));
  widgets.close->setIcon(ToolIcon(ToolImage::kClose));
  connect(widgets.connect, &QAction::triggered, this, &ToolWindow::acConnectExecute);
  connect(widgets.disconnect, &QAction::triggered, this, &ToolWindow::acDisconnectExecute);
  connect(widgets.close, &QAction::triggered, this, &ToolWindow::acCloseExecute);
  connect(widgets.scanPorts, &QAction::triggered, this, &ToolWindow::ScanPorts);
  openRecording_ = new QAction(Tr(replay_text::capOpenRecording), this);
  openRecording_->setObjectName(QStringLiteral("acOpenRecording"));
  openRecording_->setToolTip(Tr(replay_text::hntOpenRecording));
  openRecording_->setIcon(style()->standardIcon(QStyle::SP_DialogOpenButton));
  openRecording_->setShortcut(QKeySequence::Open);
  addAction(openRecording_);
  connect(openRecording_, &QAction::triggered, this, &ToolWindow::acOpenRecordingExecute);
  auto* openButton = new QToolButton(widgets.connectButton->parentWidget());
  openButton->setObjectName(QStringLiteral("btnOpenRecording"));
  openButton->setDefaultAction(openRecording_);
  openButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  // As wide as its caption needs, as far as the panel allows.
  QRect place = options.openRecordingButton;
  const int room = openButton->parentWidget()->width() - place.x() - 2;
  place.setWidth(std::min(room, std::max(place.width(), openButton->sizeHint().width())));
  openButton->setGeometry(place);
  setAcceptDrops(true);
  SetUpReplayBar();
  widgets.port->lineEdit()->installEventFilter(this);
  widgets.reconnect->setChecked(false);
  widgets.reconnect->setText(Tr(common_text::capReconnect));
  widgets.reconnect->setToolTip(Tr(common_text::hntReconnect));
  // The box grows with its caption, as a translation may be longer.
  widgets.reconnect->resize(
      std::max(widgets.reconnect->width(), widgets.reconnect->sizeHint().width()),
      widgets.reconnect->height());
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

  statusPanels_ =
      CreateStatusPanels(*widgets.statusBar, options.statusBarHeight, options.panelNamePrefix);
  statusPanel_ = statusPanels_[2];
  ConnectionConfig config;
  config.spoolTool = options.toolName.toStdString();
  return config;
}

void ToolWindow::WireConnection(Connection& connection) {
  connection_ = &connection;
  connection.SetDeviceWatcher(deviceWatcher_);
  connect(widgets_.record, &QCheckBox::toggled, &connection, &Connection::SetRecord);
  // Unticking gives up waiting for a lost device.
  connect(widgets_.reconnect, &QCheckBox::toggled, &connection, &Connection::SetReconnect);
  connect(&connection, &Connection::statusTextChanged, statusPanel_, &QLabel::setText);
  connect(&connection, &Connection::stateChanged, this, &ToolWindow::ShowConnectionState);
  connect(&connection, &Connection::connectStarting, this, [this] {
    statusPanel_->setToolTip(QString());
    PrepareForConnect();
    statusPanels_[0]->setText(QStringLiteral("0"));
    statusPanels_[1]->setText(QStringLiteral("0"));
  });
  connect(&connection, &Connection::connectionStarted, this, [this] {
    ConnectionStarting();
    StartTimers();
  });
  connect(&connection, &Connection::sendingStopped, this, [this] { StopTimers(); });
  connect(&connection, &Connection::openingFinished, this, [this](bool connected) {
    if (!connected) ExplainFailedOpen();
  });
  connect(&connection, &Connection::connectionEnded, this, [this] {
    ShowCounters();
    // Proposed even when nothing is offered, as the dialog has always done.
    saveDialogState_.filterIndex = SaveFilter::kCsv;
    saveDialogState_.fileName = ProposedCsvName(QDateTime::currentDateTime());
  });
  connect(&connection, &Connection::recordingEnded, this,
          [this](const std::shared_ptr<Recording>& recording) {
            offers_->Add(RecordingOffer(
                recording, QDateTime::currentDateTime(), [this](const QString& path) {
                  Session().SetStatusText(path + Session().config().texts.savedSuffix);
                }));
          });
  connect(&connection, &Connection::replayStarted, this, [this] { ReplayStarting(); });
  connect(&connection, &Connection::replayChanged, this, &ToolWindow::RenderReplay);
  connect(&connection, &Connection::reconnectStarted, this,
          [this](const QString& path) { widgets_.port->setEditText(path); });
  // A device that comes back waits until its recording was offered.
  connect(offers_.get(), &OfferQueue::busyChanged, &connection, &Connection::SetReconnectHeld);
}

void ToolWindow::ShowCounters() {
  statusPanels_[0]->setText(Session().SentText());
  statusPanels_[1]->setText(Session().ReceivedText());
}

void ToolWindow::ShowConnectionState(ConnectionState state) {
  const bool replaying = state == ConnectionState::kReplaying;
  widgets_.connect->setEnabled(!replaying);
  if (replaying != replayToolBar_->isVisible()) {
    // The window grows by the bar, so the page keeps its size.
    const int height = replayToolBar_->sizeHint().height();
    replayToolBar_->setVisible(replaying);
    if (!(windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))) {
      resize(width(), this->height() + (replaying ? height : -height));
    }
    // The replay's final count.
    if (!replaying) ShowCounters();
  }
  const bool paused = state == ConnectionState::kPausedSending;
  if (paused != sendingPaused_) {
    // The connection stays open but nothing is sent until Connect is pressed
    // again; the window shows that, so a gimbal that stopped following is
    // explained.
    sendingPaused_ = paused;
    QFont font = widgets_.connectButton->font();
    font.setBold(paused);
    widgets_.connectButton->setFont(font);
    statusPanel_->setToolTip(paused ? Tr(common_text::hntSendingPaused) : QString());
  }
  if (state == ConnectionState::kReconnecting) {
    statusPanel_->setToolTip(Tr(common_text::hntWaitingToReconnect).arg(Session().connectedPort()));
  }
}

void ToolWindow::OfferUnsavedRecordings() {
  const ConnectionConfig& config = Session().config();
  for (Offer& offer :
       UnsavedRecordingOffers(config.spoolFolder, config.spoolTool, config.csvLastIndex,
                              config.texts.csvTimeWord.toStdString(), unsavedOffered_)) {
    offers_->Add(std::move(offer));
  }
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
  ShowStatus(text);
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
  // Nothing to scan or pause while a recording plays.
  if (Session().Replaying()) return;
  if (options_.activationIgnoredWhileConnected && Session().PortConnected()) return;
  Session().PauseSending();
  StopTimers();
  ScanPorts();
  widgets_.connectButton->setFocus();
}

void ToolWindow::closeEvent(QCloseEvent* event) {
  // What the connection leaves is offered and a file being written is
  // finished first, its progress in view; the window closes right after.
  Session().CloseForExit();
  if (offers_->Busy()) {
    closeWhenIdle_ = true;
    event->ignore();
    return;
  }
  closeWhenIdle_ = false;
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
  Session().Connect({widgets_.port->currentText(), widgets_.speed->currentText(),
                     widgets_.record->isChecked(), widgets_.reconnect->isChecked()});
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
  if (connection_) connection_->SetDeviceWatcher(nullptr);
  delete deviceWatcher_;
  deviceWatcher_ = new DeviceWatcher(folders, 150, this);
  deviceWatcher_->setObjectName(QStringLiteral("deviceWatcher"));
  connect(deviceWatcher_, &DeviceWatcher::devicesChanged, this, &ToolWindow::ShowListedDevices);
  if (connection_) connection_->SetDeviceWatcher(deviceWatcher_);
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

void ToolWindow::acDisconnectExecute() {
  Session().Disconnect();
  PropertiesChanged();  // the save dialog's file and folder
}

void ToolWindow::acCloseExecute() {
  close();
}

// --- replaying ------------------------------------------------------------------

void ToolWindow::SetUpReplayBar() {
  replayBar_ = new ReplayBar(this);
  replayToolBar_ = new QToolBar(this);
  replayToolBar_->setObjectName(QStringLiteral("replayToolBar"));
  replayToolBar_->setMovable(false);
  replayToolBar_->setFloatable(false);
  replayToolBar_->toggleViewAction()->setVisible(false);
  replayToolBar_->addWidget(replayBar_);
  addToolBar(Qt::BottomToolBarArea, replayToolBar_);
  replayToolBar_->hide();
  connect(replayBar_, &ReplayBar::playPauseClicked, this, [this] {
    if (ReplaySource* replay = Session().replay()) {
      if (replay->playing()) {
        replay->Pause();
      } else {
        replay->Play();
      }
    }
  });
  connect(replayBar_, &ReplayBar::speedChosen, this, [this](ReplaySpeed speed) {
    replaySpeed_ = speed;
    if (ReplaySource* replay = Session().replay()) replay->SetSpeed(speed);
  });
  connect(replayBar_, &ReplayBar::seekRequested, this, [this](uint64_t timeUs) {
    if (ReplaySource* replay = Session().replay()) replay->Seek(timeUs);
  });
  connect(replayBar_, &ReplayBar::stopClicked, this, [this] { Session().StopReplay(); });
}

void ToolWindow::RenderReplay() {
  ShowCounters();
  const ReplaySource* replay = Session().replay();
  if (!replay) return;
  replayBar_->Render({replay->playing(), replay->speed(), replay->positionUs(),
                      replay->durationUs(), replay->durationKnown()});
}

void ToolWindow::OpenRecording(const QString& path) {
  if (Session().PortConnected() || Session().Settling()) {
    // As Disconnect: the connection's recording is offered for saving.
    Session().Disconnect();
    PropertiesChanged();
  }
  Session().StartReplay(path, replaySpeed_);
}

void ToolWindow::acOpenRecordingExecute() {
  const std::optional<QString> path = saveDialog_->AskOpenFileName(
      this, Tr(replay_text::titOpenRecording), saveDialogState_.initialDir,
      QLatin1String(replay_text::kOpenFilters));
  if (path) OpenRecording(*path);
}

void ToolWindow::dragEnterEvent(QDragEnterEvent* event) {
  const QList<QUrl> urls = event->mimeData()->urls();
  if (!urls.isEmpty() && urls.first().isLocalFile()) event->acceptProposedAction();
}

// The first file dropped is played; what it is not is said in the status bar.
void ToolWindow::dropEvent(QDropEvent* event) {
  const QList<QUrl> urls = event->mimeData()->urls();
  if (urls.isEmpty() || !urls.first().isLocalFile()) return;
  event->acceptProposedAction();
  const QString path = urls.first().toLocalFile();
  // After the drop has finished: the drag's source waits for it.
  QTimer::singleShot(0, this, [this, path] { OpenRecording(path); });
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
  const std::string spool =
      NewestSpool(Session().config().spoolFolder, options_.toolName.toStdString());
  if (!spool.empty()) {
    parts.files.push_back({QStringLiteral("recording/") +
                               QFile::decodeName(std::filesystem::path(spool).filename().c_str()),
                           {},
                           spool,
                           {}});
  }
  const std::function<void()> done = AddToSupportBundle(parts);
  // A second press while the offer waits, its dialog is open or the bundle
  // is written does nothing.
  saveSupportBundle_->setEnabled(false);
  Offer offer = SupportBundleOffer(std::make_shared<const SupportBundleParts>(std::move(parts)),
                                   [this](const QString& path) {
                                     ShowStatus(Tr(common_text::rsSupportBundleSaved).arg(path));
                                     PropertiesChanged();  // the save dialog's folder
                                   });
  offer.done = [this, done] {
    saveSupportBundle_->setEnabled(true);
    if (done) done();
  };
  offers_->Add(std::move(offer));
}

void ToolWindow::ShowStatus(const QString& text) const {
  if (connection_ != nullptr) {
    connection_->SetStatusText(text);
  } else {
    statusPanel_->setText(text);
  }
}

void ToolWindow::cbPortDblClick() {
  ScanPorts();
}
