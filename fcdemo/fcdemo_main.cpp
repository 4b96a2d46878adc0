#include "fcdemo_main.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSettings>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QStyle>
#include <algorithm>

#include "fcdemo_texts.h"
#include "tool_settings.h"
#include "ui_fcdemo_main.h"
#include "window_properties.h"

using namespace fcdemo_text;

namespace {
constexpr int kCommandDelayMs = 100;  // heartbeat first, then the control stream
constexpr int kDisplayRefreshMs = 40;
constexpr int kDesignClientWidth = 985;
constexpr int kUpperPanelWidth = 144;
constexpr int kDesignChartWidth = 536;
constexpr int kPanCentre = 2048;
constexpr int kStatusBarHeight = 18;

QIcon StandardIcon(QStyle::StandardPixmap pixmap) {
  return QApplication::style()->standardIcon(pixmap);
}
// ImageList1: 0 close, 2 port scan, 3 connect, 4 disconnect, 5 the tab page.
QIcon ImageListIcon(int index) {
  switch (index) {
    case 0:
      return StandardIcon(QStyle::SP_DialogCloseButton);
    case 2:
      return StandardIcon(QStyle::SP_BrowserReload);
    case 3:
      return StandardIcon(QStyle::SP_MediaPlay);
    case 4:
      return StandardIcon(QStyle::SP_MediaStop);
    case 5:
      return StandardIcon(QStyle::SP_ComputerIcon);
    default:
      return {};
  }
}

}  // namespace

TForm1::TForm1(std::unique_ptr<SaveDialogSeam> saveDialog, QWidget* parent)
    : QMainWindow(parent),
      ui(std::make_unique<Ui::TForm1>()),
      // Children of the window, so they can be found by name like its widgets.
      timerFCHeartbeat(this),
      timerFCCommand(this),
      saveDialog_(saveDialog ? std::move(saveDialog) : std::make_unique<QtSaveDialogSeam>()),
      session_(*this) {
  ui->setupUi(this);

  tiltModeItems_ = new QButtonGroup(this);
  tiltModeItems_->addButton(ui->rbTiltA, 0);
  tiltModeItems_->addButton(ui->rbTiltV, 1);
  panModeItems_ = new QButtonGroup(this);
  panModeItems_->addButton(ui->rbPanF, 0);
  panModeItems_->addButton(ui->rbPanP, 1);
  panModeItems_->addButton(ui->rbPanG, 2);

  tiltChart_ = std::make_unique<LiveLineChart>(*ui->chTilt, QString::fromUtf8(kTilt),
                                               QColor(0x80, 0x00, 0x80),
                                               QStringLiteral("chTiltLineSeries1"));
  panChart_ =
      std::make_unique<LiveLineChart>(*ui->chPan, QString::fromUtf8(kPan), QColor(0x00, 0x80, 0x00),
                                      QStringLiteral("chPanLineSeries1"));
  rollChart_ = std::make_unique<LiveLineChart>(*ui->chRoll, QString::fromUtf8(kRoll),
                                               QColor(0x00, 0x00, 0x80),
                                               QStringLiteral("chRollLineSeries1"));
  chartExplorer_ = std::make_unique<ChartExplorer>(
      std::vector<LiveLineChart*>{tiltChart_.get(), panChart_.get(), rollChart_.get()}, nullptr);
  connect(chartExplorer_.get(), &ChartExplorer::savePictureRequested, this,
          [this] { SaveChartPicture(this, *saveDialog_, SaveDialog1, *chartExplorer_); });

  ui->gridAttitude->setColumnWidth(0, 127);
  ui->gridAttitude->setColumnWidth(1, 128);
  for (int row = 0; row < ui->gridAttitude->rowCount(); ++row) {
    for (int column = 0; column < ui->gridAttitude->columnCount(); ++column) {
      auto* cell = new QTableWidgetItem;
      // The first row and column are headings, drawn like the grid's fixed cells.
      if (row == 0 || column == 0) cell->setBackground(palette().button());
      ui->gridAttitude->setItem(row, column, cell);
    }
  }
  ui->cbPort->lineEdit()->setPlaceholderText(QString::fromUtf8(kPortPlaceholder));
  ui->cbPort->lineEdit()->installEventFilter(this);
  ui->centralwidget->installEventFilter(this);
  ui->pcMain->setTabIcon(0, ImageListIcon(5));

  timerFCHeartbeat.setObjectName(QStringLiteral("timerFCHeartbeat"));
  timerFCHeartbeat.setInterval(1000);
  timerFCCommand.setObjectName(QStringLiteral("timerFCCommand"));
  timerFCCommand.setInterval(50);
  // Coarse timers may fire up to 5% late; the gimbal expects a steady 50 ms.
  timerFCHeartbeat.setTimerType(Qt::PreciseTimer);
  timerFCCommand.setTimerType(Qt::PreciseTimer);
  commandStart_.setSingleShot(true);
  commandStart_.setTimerType(Qt::PreciseTimer);
  commandStart_.setInterval(kCommandDelayMs);
  displayRefresh_.setSingleShot(true);
  displayRefresh_.setInterval(kDisplayRefreshMs);
  connect(&timerFCHeartbeat, &QTimer::timeout, this, &TForm1::timerFCHeartbeatTimer);
  connect(&timerFCCommand, &QTimer::timeout, this, &TForm1::timerFCCommandTimer);
  connect(&commandStart_, &QTimer::timeout, &timerFCCommand, qOverload<>(&QTimer::start));
  connect(&displayRefresh_, &QTimer::timeout, this, &TForm1::ShowAttitude);

  SetUpStatusBar();
  SetUpActions();
  connect(ui->btnCenter, &QPushButton::clicked, this, &TForm1::btnCenterClick);
  connect(ui->knPanControl, &QDial::valueChanged, this, &TForm1::knPanControlChange);

  FormCreate();
}

TForm1::~TForm1() = default;

void TForm1::SetUpStatusBar() {
  connectionControls_ = {
      ui->cbPort, ui->cbSpeed, ui->cbRecord,
      CreateStatusPanels(*ui->StatusBar1, kStatusBarHeight, QStringLiteral("StatusBar1Panel"))};
}

void TForm1::SetUpActions() {
  ui->acConnect->setIcon(ImageListIcon(3));
  ui->acDisconnect->setIcon(ImageListIcon(4));
  ui->acClose->setIcon(ImageListIcon(0));
  ui->acScanPorts->setIcon(ImageListIcon(2));
  connect(ui->acConnect, &QAction::triggered, this, &TForm1::acConnectExecute);
  connect(ui->acDisconnect, &QAction::triggered, this, &TForm1::acDisconnectExecute);
  connect(ui->acClose, &QAction::triggered, this, &TForm1::acCloseExecute);
  connect(ui->acScanPorts, &QAction::triggered, this, &TForm1::acScanPortsExecute);
}

void TForm1::FormCreate() {
  session_.link.PortConnected = false;
  setWindowTitle(QCoreApplication::applicationName() + QString::fromUtf8(kCaptionSeparator) +
                 QString::fromUtf8(kVersion));
  ui->cbSpeed->setEditText(QStringLiteral("500000"));

  ui->cbSpeed->setToolTip(Tr(hntSpeed));
  ui->cbPort->setToolTip(Tr(hntPort));
  ui->acScanPorts->setText(Tr(capPort));
  ui->acScanPorts->setToolTip(Tr(hntPort));
  ui->acConnect->setText(Tr(capConnect));
  ui->acConnect->setToolTip(Tr(hntConnect));
  ui->acDisconnect->setText(Tr(capDisconnect));
  ui->acDisconnect->setToolTip(Tr(hntDisconnect));
  ui->acClose->setText(Tr(capClose));
  // The buttons take text, icon and hint from their actions; btnClose then
  // gets a hint of its own.
  ui->btnConnect->setDefaultAction(ui->acConnect);
  ui->btnDisconnect->setDefaultAction(ui->acDisconnect);
  ui->btnClose->setDefaultAction(ui->acClose);
  ui->btnClose->setToolTip(Tr(hntClose));
  ui->btnCenter->setText(Tr(capCenter));
  ui->btnCenter->setToolTip(Tr(hntCenter));
  ui->StatusBar1->setToolTip(Tr(hntStatusBar));
  ui->tbTiltControl->setToolTip(Tr(hntTiltControl));
  ui->rgTiltMode->setToolTip(Tr(hntTiltMode));
  ui->rgPanMode->setToolTip(Tr(hntPanMode));
  ui->knPanControl->setToolTip(Tr(hntPanControl));
  ui->cbRecord->setText(Tr(capRecord));
  ui->cbRecord->setToolTip(Tr(hntRecord));
  // The box grows with its caption, as a translation may be longer.
  ui->cbRecord->resize(std::max(ui->cbRecord->width(), ui->cbRecord->sizeHint().width()),
                       ui->cbRecord->height());
  ui->pcMain->setTabText(ui->pcMain->indexOf(ui->tsFC), Tr(capTsFc));
  ui->lblBootTime->setText(Tr(capBootTime));
  ui->lblBootTime->setToolTip(Tr(hntBootTime));

  ui->lblBootTimeOut->clear();

  QTableWidget& grid = *ui->gridAttitude;
  grid.item(0, 0)->setText(QString::fromUtf8(kGridCorner));
  grid.item(0, 1)->setText(Tr(rsValue) + QString::fromUtf8(kDegreeSuffix));
  grid.item(1, 0)->setText(QString::fromUtf8(kTilt));
  grid.item(2, 0)->setText(QString::fromUtf8(kPan));
  grid.item(3, 0)->setText(QString::fromUtf8(kRoll));
}

// --- stored properties -----------------------------------------------------

void TForm1::ReadStoredProperties() {
  const std::unique_ptr<QSettings> settings = OpenToolSettings(QStringLiteral("fcdemo"));
  const QSettings& s = *settings;
  auto intValue = [&s](const char* key, int fallback) {
    bool ok = false;
    const int value = s.value(QLatin1String(key)).toInt(&ok);
    return ok ? value : fallback;
  };

  ReadConnectionBoxes(s, *ui->cbPort, *ui->cbRecord, *ui->cbSpeed);
  ReadWindowPlacement(s, *this);
  if (s.contains(QStringLiteral("knPanControl.Position"))) {
    {
      // The label follows whether or not the position differs from the design one.
      const QSignalBlocker quiet(ui->knPanControl);
      ui->knPanControl->setValue(intValue("knPanControl.Position", ui->knPanControl->value()));
    }
    knPanControlChange();
  }
  if (QAbstractButton* item = panModeItems_->button(intValue("rgPanMode.ItemIndex", -1))) {
    item->setChecked(true);
  }
  if (QAbstractButton* item = tiltModeItems_->button(intValue("rgTiltMode.ItemIndex", -1))) {
    item->setChecked(true);
  }
  ReadSaveDialogState(s, SaveDialog1);
  ui->tbTiltControl->setValue(intValue("tbTiltControl.Position", ui->tbTiltControl->value()));
}

void TForm1::WriteStoredProperties() {
  const std::unique_ptr<QSettings> settings = OpenToolSettings(QStringLiteral("fcdemo"));
  QSettings& s = *settings;
  WriteConnectionBoxes(s, *ui->cbPort, *ui->cbRecord, *ui->cbSpeed);
  WriteWindowPlacement(s, *this);
  s.setValue("knPanControl.Position", ui->knPanControl->value());
  s.setValue("rgPanMode.ItemIndex", PanModeItem());
  s.setValue("rgTiltMode.ItemIndex", TiltModeItem());
  WriteSaveDialogState(s, SaveDialog1);
  s.setValue("tbTiltControl.Position", ui->tbTiltControl->value());
  s.sync();
}

void TForm1::SetPortText(const QString& path) {
  ui->cbPort->setEditText(path);
}

// --- window events ---------------------------------------------------------

void TForm1::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) FormActivate();
}

void TForm1::FormActivate() {
  StopTimers();
  acScanPortsExecute();
  ui->btnConnect->setFocus();
}

void TForm1::closeEvent(QCloseEvent* event) {
  session_.CloseForExit();
  WriteStoredProperties();
  event->accept();
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
  if (watched == ui->cbPort->lineEdit() && event->type() == QEvent::MouseButtonDblClick) {
    cbPortDblClick();
  } else if (watched == ui->centralwidget && event->type() == QEvent::Resize) {
    LayOutForm();
  }
  return QMainWindow::eventFilter(watched, event);
}

// The panel keeps the left edge, the page control the rest; the charts keep
// their distance to the right edge as the window grows.
void TForm1::LayOutForm() {
  const QSize client = ui->centralwidget->size();
  ui->upperPanel->setGeometry(0, 0, kUpperPanelWidth, client.height());
  ui->pcMain->setGeometry(kUpperPanelWidth, 0, client.width() - kUpperPanelWidth, client.height());
  const int chartWidth = kDesignChartWidth + client.width() - kDesignClientWidth;
  for (QWidget* chart : {static_cast<QWidget*>(ui->chTilt), static_cast<QWidget*>(ui->chPan),
                         static_cast<QWidget*>(ui->chRoll)}) {
    chart->resize(chartWidth, chart->height());
  }
}

// --- actions and controls --------------------------------------------------

void TForm1::acConnectExecute() {
  session_.Connect();
}

void TForm1::acDisconnectExecute() {
  session_.Disconnect();
}

void TForm1::acCloseExecute() {
  close();
}

void TForm1::acScanPortsExecute() {
  const QStringList existing = ExistingPortEntries(*ui->cbPort);
  if (!existing.isEmpty()) SetStatusText(existing.last());
}

void TForm1::btnCenterClick() {
  ui->knPanControl->setValue(kPanCentre);
}

void TForm1::cbPortDblClick() {
  acScanPortsExecute();
}

void TForm1::knPanControlChange() {
  ui->lblPanControl->setText(
      QString::number(KnobToPan(static_cast<uint16_t>(ui->knPanControl->value()))));
}

int TForm1::TiltModeItem() const {
  return tiltModeItems_->checkedId();
}

int TForm1::PanModeItem() const {
  return panModeItems_->checkedId();
}

GimbalControls TForm1::Controls() const {
  return {PanModeItem(), TiltModeItem(), ui->knPanControl->value(), ui->tbTiltControl->value()};
}

// --- timers ----------------------------------------------------------------

void TForm1::timerFCHeartbeatTimer() {
  session_.SendBuilt([](TMavMessage& msg, uint8_t seq) { BuildFCHeartbeatFrame(msg, seq); });
  session_.ShowCounters();
}

void TForm1::timerFCCommandTimer() {
  session_.SendBuilt(
      [this](TMavMessage& msg, uint8_t seq) { BuildGimbalControlFrame(Controls(), msg, seq); });
}

void TForm1::StartTimers() {
  timerFCHeartbeat.start();
  commandStart_.start();
}

void TForm1::StopTimers() {
  timerFCHeartbeat.stop();
  commandStart_.stop();
  timerFCCommand.stop();
}

// --- received orientation --------------------------------------------------

void TForm1::HandleFrame(const TMavMessage& msg) {
  if (msg.MsgId != kMsgIdMountOrientation) return;
  DecodeMountOrientation(msg, kMavHeaderLen, Attitude);
  // x: the valid frames of any id received before this one.
  PlotAttitude(static_cast<double>(session_.link.MsgsReceived));
  if (!displayRefresh_.isActive()) displayRefresh_.start();
}

void TForm1::PlotAttitude(double x) {
  tiltChart_->Append(x, Attitude.Pitch);
  panChart_->Append(x, Attitude.Yaw);
  rollChart_->Append(x, Attitude.Roll);
}

void TForm1::ShowAttitude() {
  ui->lblBootTimeOut->setText(QString::fromStdString(BootTimeText(Attitude.BootTime)));
  QTableWidget& grid = *ui->gridAttitude;
  grid.item(1, 1)->setText(QString::fromStdString(AngleText(Attitude.Pitch, 2)));
  grid.item(2, 1)->setText(QString::fromStdString(AngleText(Attitude.Yaw, 2)));
  grid.item(3, 1)->setText(QString::fromStdString(AngleText(Attitude.Roll, 3)));
  tiltChart_->Redraw();
  panChart_->Redraw();
  rollChart_->Redraw();
}

// --- SessionHost -----------------------------------------------------------

void TForm1::PrepareForConnect() {
  // What the last connection reported is shown before the charts start over.
  if (displayRefresh_.isActive()) {
    displayRefresh_.stop();
    ShowAttitude();
  }
  tiltChart_->Clear();
  panChart_->Clear();
  rollChart_->Clear();
}

void TForm1::ReceiveLoopStarting() {
  Attitude = TAttitude{};
}

QString TForm1::ConnectedWord() const {
  return Tr(rsConnected);
}

QString TForm1::DisconnectedWord() const {
  return Tr(rsDisconnected);
}

QString TForm1::SavedSuffix() const {
  return Tr(rsSaved);
}

QString TForm1::TimeWord() const {
  return Tr(rsTime);
}

int TForm1::CsvLastIndex() const {
  return kFcdemoCsvLastIndex;
}

QWidget* TForm1::DialogParent() {
  return this;
}

SaveDialogSeam& TForm1::SaveDialog() {
  return *saveDialog_;
}

SaveDialogState& TForm1::SaveDialogSettings() {
  return SaveDialog1;
}
