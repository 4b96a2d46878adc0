#include "fcdemo_main.h"

#include <QButtonGroup>
#include <QLineEdit>
#include <QSettings>
#include <QSignalBlocker>
#include <algorithm>

#include "control_anchors.h"
#include "fcdemo_texts.h"
#include "tool_settings.h"
#include "ui_fcdemo_main.h"

using namespace fcdemo_text;

namespace {
constexpr int kCommandDelayMs = 100;  // heartbeat first, then the control stream
// The texts follow the frames as often as the charts do: one repaint of the
// window shows both.
constexpr int kDisplayRefreshMs = ChartExplorer::kRedrawIntervalMs;
constexpr int kPanCentre = 2048;
constexpr int kStatusBarHeight = 18;
// The charts' x axis counts seconds since connect instead of frames.
constexpr char kSecondsAxisKey[] = "Charts.SecondsAxis";
// The window's client area as drawn, which the anchored widgets' places refer to.
constexpr QSize kDesignClientSize(985, 661);
}  // namespace

TForm1::TForm1(std::unique_ptr<SaveDialogSeam> saveDialog, QWidget* parent)
    : ToolWindow(std::move(saveDialog), parent),
      ui(std::make_unique<Ui::TForm1>()),
      // Children of the window, so they can be found by name like its widgets.
      timerFCHeartbeat(this),
      timerFCCommand(this) {
  ui->setupUi(this);
  ConnectionConfig config =
      SetUpShell({ui->cbPort, ui->cbSpeed, ui->cbRecord, ui->StatusBar1, ui->btnConnect,
                  ui->acConnect, ui->acDisconnect, ui->acClose, ui->acScanPorts, ui->cbReconnect},
                 {QStringLiteral("fcdemo"), kStatusBarHeight, QStringLiteral("StatusBar1Panel"),
                  false, QRect(9, 176, 121, 30)});
  config.texts = {Tr(rsConnected), Tr(rsDisconnected), Tr(rsSaved), Tr(rsTime)};
  config.csvLastIndex = kFcdemoCsvLastIndex;
  session_ = std::make_unique<CountingConnection<int32_t>>(
      std::move(config), [this](const TMavMessage& msg) { HandleFrame(msg); });
  WireConnection(*session_);

  tiltModeItems_ = new QButtonGroup(this);
  tiltModeItems_->addButton(ui->rbTiltA, 0);
  tiltModeItems_->addButton(ui->rbTiltV, 1);
  panModeItems_ = new QButtonGroup(this);
  panModeItems_->addButton(ui->rbPanF, 0);
  panModeItems_->addButton(ui->rbPanP, 1);
  panModeItems_->addButton(ui->rbPanG, 2);

  tiltChart_ = std::make_unique<LiveLineChart>(*ui->chTilt, Tr(capTilt), QColor(0x80, 0x00, 0x80),
                                               QStringLiteral("chTiltLineSeries1"));
  panChart_ = std::make_unique<LiveLineChart>(*ui->chPan, Tr(capPan), QColor(0x00, 0x80, 0x00),
                                              QStringLiteral("chPanLineSeries1"));
  rollChart_ = std::make_unique<LiveLineChart>(*ui->chRoll, Tr(capRoll), QColor(0x00, 0x00, 0x80),
                                               QStringLiteral("chRollLineSeries1"));
  chartExplorer_ = std::make_unique<ChartExplorer>(
      std::vector<LiveLineChart*>{tiltChart_.get(), panChart_.get(), rollChart_.get()}, nullptr);
  connect(chartExplorer_.get(), &ChartExplorer::savePictureRequested, this,
          [this] { SaveChartPicture(this, SaveDialog(), SaveDialogSettings(), *chartExplorer_); });
  connect(chartExplorer_.get(), &ChartExplorer::exportRequested, this,
          [this] { ExportVisibleRange(Offers(), *chartExplorer_); });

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
  ui->cbPort->lineEdit()->setPlaceholderText(Tr(capPortPlaceholder));
  ui->pcMain->setTabIcon(0, ToolIcon(ToolImage::kComputer));
  ui->acScanPorts->setIcon(ToolIcon(ToolImage::kReload));

  SetUpTimers();
  connect(ui->btnCenter, &QPushButton::clicked, this, &TForm1::btnCenterClick);
  connect(ui->knPanControl, &QDial::valueChanged, this, &TForm1::knPanControlChange);

  FormCreate();
  SetUpAnchors();
}

TForm1::~TForm1() = default;

void TForm1::SetUpTimers() {
  timerFCHeartbeat.setObjectName(QStringLiteral("timerFCHeartbeat"));
  timerFCHeartbeat.setInterval(1000);
  timerFCCommand.setObjectName(QStringLiteral("timerFCCommand"));
  timerFCCommand.setInterval(50);
  // Coarse timers may fire up to 5% late; the gimbal expects a steady 50 ms.
  timerFCHeartbeat.setTimerType(Qt::PreciseTimer);
  timerFCCommand.setTimerType(Qt::PreciseTimer);
  commandStart_.setParent(this);
  commandStart_.setObjectName(QStringLiteral("commandStart"));
  commandStart_.setSingleShot(true);
  commandStart_.setTimerType(Qt::PreciseTimer);
  commandStart_.setInterval(kCommandDelayMs);
  displayRefresh_.setParent(this);
  displayRefresh_.setObjectName(QStringLiteral("displayRefresh"));
  displayRefresh_.setSingleShot(true);
  connect(&timerFCHeartbeat, &QTimer::timeout, this, &TForm1::timerFCHeartbeatTimer);
  connect(&timerFCCommand, &QTimer::timeout, this, &TForm1::timerFCCommandTimer);
  connect(&commandStart_, &QTimer::timeout, &timerFCCommand, qOverload<>(&QTimer::start));
  connect(&displayRefresh_, &QTimer::timeout, this, &TForm1::ShowAttitude);
}

// The panel keeps the left edge, the page control the rest; the charts keep
// their distance to the right edge as the window grows.
void TForm1::SetUpAnchors() {
  using A = ControlAnchors;
  auto* client = new ControlAnchors(ui->centralwidget, kDesignClientSize);
  client->Anchor(ui->upperPanel, A::kLeft | A::kTop | A::kBottom);
  client->Anchor(ui->pcMain, A::kLeft | A::kTop | A::kRight | A::kBottom);
  // The page grows with the client area, so the charts follow the client.
  for (QWidget* chart : {static_cast<QWidget*>(ui->chTilt), static_cast<QWidget*>(ui->chPan),
                         static_cast<QWidget*>(ui->chRoll)}) {
    client->Anchor(chart, A::kLeft | A::kTop | A::kRight);
  }
}

void TForm1::FormCreate() {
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
  ui->rgTiltMode->setTitle(Tr(capTilt));
  ui->rgPanMode->setTitle(Tr(capPan));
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
  // The label paints its own background: a new boot time repaints only the
  // label, not the tab page behind it.
  ui->lblBootTimeOut->setAutoFillBackground(true);

  QTableWidget& grid = *ui->gridAttitude;
  grid.item(0, 0)->setText(QString::fromUtf8(kGridCorner));
  grid.item(0, 1)->setText(Tr(rsValue) + QString::fromUtf8(kDegreeSuffix));
  grid.item(1, 0)->setText(Tr(capTilt));
  grid.item(2, 0)->setText(Tr(capPan));
  grid.item(3, 0)->setText(Tr(capRoll));
}

// --- stored properties -----------------------------------------------------

void TForm1::ReadOwnProperties(const QSettings& s) {
  auto intValue = [&s](const char* key, int fallback) {
    bool ok = false;
    const int value = s.value(QLatin1String(key)).toInt(&ok);
    return ok ? value : fallback;
  };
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
  ui->tbTiltControl->setValue(intValue("tbTiltControl.Position", ui->tbTiltControl->value()));
  chartExplorer_->SetAxis(s.value(QLatin1String(kSecondsAxisKey)).toBool()
                              ? ChartHistory::Axis::kSeconds
                              : ChartHistory::Axis::kFrames);
}

void TForm1::WriteOwnProperties(QSettings& s) const {
  s.setValue("knPanControl.Position", ui->knPanControl->value());
  s.setValue("rgPanMode.ItemIndex", PanModeItem());
  s.setValue("rgTiltMode.ItemIndex", TiltModeItem());
  s.setValue("tbTiltControl.Position", ui->tbTiltControl->value());
  s.setValue(kSecondsAxisKey, chartExplorer_->axis() == ChartHistory::Axis::kSeconds);
}

// --- actions and controls --------------------------------------------------

void TForm1::acScanPortsExecute() {
  const QStringList existing = ExistingPortEntries(*ui->cbPort);
  if (!existing.isEmpty()) session_->SetStatusText(existing.last());
}

void TForm1::btnCenterClick() {
  ui->knPanControl->setValue(kPanCentre);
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
  session_->SendBuilt([](TMavMessage& msg, uint8_t seq) { BuildFCHeartbeatFrame(msg, seq); });
  ShowCounters();
}

void TForm1::timerFCCommandTimer() {
  session_->SendBuilt(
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
  if (msg.MsgId != kMavMountOrientation.id) return;
  DecodeMountOrientation(msg, Attitude);
  // x: the valid frames of any id received before this one.
  PlotAttitude(static_cast<double>(session_->link().MsgsReceived), session_->FrameSeconds());
  if (!displayRefresh_.isActive()) {
    // At once after a quiet spell, else when the interval since the last one is over.
    const qint64 since = lastDisplay_.isValid() ? lastDisplay_.elapsed() : kDisplayRefreshMs;
    displayRefresh_.start(static_cast<int>(std::max<qint64>(0, kDisplayRefreshMs - since)));
  }
}

void TForm1::PlotAttitude(double x, double seconds) {
  tiltChart_->Append(x, Attitude.Pitch, seconds);
  panChart_->Append(x, Attitude.Yaw, seconds);
  rollChart_->Append(x, Attitude.Roll, seconds);
}

namespace {
// Setting a text, even the same one, costs a layout check and a repaint; a
// value that did not change since the last refresh is left alone.
void SetChangedText(QLabel& label, const std::string& text) {
  const QString shown = QString::fromStdString(text);
  if (label.text() != shown) label.setText(shown);
}
void SetChangedText(QTableWidgetItem& cell, const std::string& text) {
  const QString shown = QString::fromStdString(text);
  if (cell.text() != shown) cell.setText(shown);
}
}  // namespace

void TForm1::ShowAttitude() {
  lastDisplay_.start();
  SetChangedText(*ui->lblBootTimeOut, BootTimeText(Attitude.BootTime));
  QTableWidget& grid = *ui->gridAttitude;
  SetChangedText(*grid.item(1, 1), AngleText(Attitude.Pitch, 2));
  SetChangedText(*grid.item(2, 1), AngleText(Attitude.Yaw, 2));
  SetChangedText(*grid.item(3, 1), AngleText(Attitude.Roll, 3));
  chartExplorer_->Redraw();
}

// --- connection steps --------------------------------------------------------

void TForm1::PrepareForConnect() {
  // What the last connection reported is shown before the charts start over.
  if (displayRefresh_.isActive()) {
    displayRefresh_.stop();
    ShowAttitude();
  }
  chartExplorer_->Clear();
}

void TForm1::ConnectionStarting() {
  Attitude = TAttitude{};
}
