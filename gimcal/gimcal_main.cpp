#include "gimcal_main.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDesktopServices>
#include <QFontInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QSettings>
#include <QStatusBar>
#include <QStyle>
#include <QTableWidget>
#include <QUrl>
#include <QWheelEvent>
#include <array>

#include "control_anchors.h"
#include "gimbal_number_forms.h"
#include "gimcal_frames.h"
#include "gimcal_texts.h"
#include "text_log.h"
#include "tool_settings.h"
#include "ui_gimcal_main.h"
#include "window_properties.h"

namespace T = gimcal_texts;

namespace {
constexpr int kTimerIntervalMs = 2000;
constexpr int kValueColumn = 1;
constexpr int kGridRows = 11;
constexpr int kFontSizeFloorPt = 1;
constexpr int kWheelStep = 120;  // angle delta of one wheel notch

// Rows of gridPower.
enum GridRow {
  kRowAngleX = 1,
  kRowAngleY = 2,
  kRowAngleZ = 3,
  kRowEncodeP = 4,
  kRowEncodeR = 5,
  kRowEncodeY = 6,
  kRowVoltage = 8,
  kRowCurrent = 9,
  kRowTemperature = 10,
};

const char* const kRowHeadings[kGridRows] = {"Received data", "Angle_X",  "Angle_Y",    "Angle_Z",
                                             "Encode_P",      "Encode_R", "Encode_Y",   "",
                                             "Voltage",       "Current",  "Temperature"};

// The seven 16 x 16 pictures of the actions, buttons and tab, by index.
std::array<QIcon, 7> ImageList(const QStyle& style) {
  return {style.standardIcon(QStyle::SP_DialogCloseButton),
          style.standardIcon(QStyle::SP_ComputerIcon),
          style.standardIcon(QStyle::SP_DialogSaveButton),
          style.standardIcon(QStyle::SP_MediaPlay),
          style.standardIcon(QStyle::SP_MediaStop),
          style.standardIcon(QStyle::SP_MessageBoxInformation),
          style.standardIcon(QStyle::SP_TrashIcon)};
}

// Stored property keys.
constexpr char kKeySpeedIndex[] = "cbSpeed.ItemIndex";
constexpr char kKeyLogFont[] = "GIMBALtext.Font";

QString FromStd(const std::string& text) {
  return QString::fromUtf8(text);
}
}  // namespace

TForm1::TForm1(const QStringList& arguments, QWidget* parent)
    : QMainWindow(parent), ui_(std::make_unique<Ui::TForm1>()), session_(*this) {
  ui_->setupUi(this);
  setGeometry(676, 550, 980, 530);

  QFont logFont(QStringLiteral("Courier New"));
  logFont.setStyleHint(QFont::Monospace);
  logFont.setPixelSize(16);
  ui_->GIMBALtext->setFont(logFont);
  ui_->cbPort->lineEdit()->setPlaceholderText(QStringLiteral("Serial port"));
  ui_->gridPower->setColumnWidth(0, 172);
  ui_->gridPower->setColumnWidth(1, 92);

  timerK75Heartbeat_.setObjectName(QStringLiteral("timerK75Heartbeat"));
  timerK75Command_.setObjectName(QStringLiteral("timerK75Command"));
  for (QTimer* timer : {&timerK75Heartbeat_, &timerK75Command_}) {
    timer->setInterval(kTimerIntervalMs);
    // Equal intervals started in order fire in that order.
    timer->setTimerType(Qt::PreciseTimer);
  }
  connect(&timerK75Heartbeat_, &QTimer::timeout, this, &TForm1::timerK75HeartbeatTimer);
  connect(&timerK75Command_, &QTimer::timeout, this, &TForm1::timerK75CommandTimer);

  SetUpStatusBar();
  SetUpActions();
  SetUpPopupMenu();
  ConnectCommandButtons();

  ui_->cbPort->lineEdit()->installEventFilter(this);
  ui_->Image1->installEventFilter(this);
  ui_->GIMBALtext->viewport()->installEventFilter(this);

  // FormCreate
  ui_->GIMBALtext->ClearLines();
  InitPowerGrid();
  ApplyTexts();
  const bool tempCali =
      arguments.size() > 1 && arguments.at(1) == QLatin1String(T::kTempCaliSwitch);
  ui_->panelTempCali->setVisible(tempCali);

  SetUpAnchors();
}

TForm1::~TForm1() = default;

void TForm1::ApplyTexts() {
  setWindowTitle(QLatin1String(T::kApplicationTitle) + QLatin1String(T::kTitleSeparator) +
                 QLatin1String(T::kVersion));
  ui_->cbSpeed->setEditText(QStringLiteral("500000"));

  ui_->cbRecord->setText(Tr(T::caprecord));
  ui_->cbRecord->setToolTip(Tr(T::hntrecord));
  ui_->acSaveText->setText(Tr(T::capsavetext));
  ui_->acSaveText->setToolTip(Tr(T::hntsavetext));
  ui_->acDeleteText->setText(Tr(T::capdeletetext));
  ui_->acDeleteText->setToolTip(Tr(T::hntdeletetext));
  ui_->acScanPorts->setText(Tr(T::capport));
  ui_->acScanPorts->setToolTip(Tr(T::hntport));
  ui_->cbPort->setToolTip(Tr(T::hntport));
  ui_->acConnect->setText(Tr(T::capconnect));
  ui_->acConnect->setToolTip(Tr(T::hntconnect));
  ui_->acDisconnect->setText(Tr(T::capdisconnect));
  ui_->acDisconnect->setToolTip(Tr(T::hntdisconnect));
  ui_->cbSpeed->setToolTip(Tr(T::hntspeed));
  ui_->acClose->setText(Tr(T::capclose));
  ui_->btnReboot->setText(Tr(T::capreboot));
  ui_->btnReboot->setToolTip(Tr(T::hntreboot));
  ui_->lblWarning->setText(Tr(T::capwarning));
  ui_->lblPowerCycle->setToolTip(Tr(T::hntpowercycle));
  ui_->pcMain->setTabText(ui_->pcMain->indexOf(ui_->tsZMT), Tr(T::captszmt));
  ui_->lblBootTime->setToolTip(Tr(T::hntboottime));
  ui_->btnVersion->setText(Tr(T::capversion));
  ui_->btnVersion->setToolTip(Tr(T::hntversion));
  ui_->panelRight->setToolTip(Tr(T::hntpanelright));
  ui_->panelTempCali->setToolTip(Tr(T::hnttempcali));
  ui_->StatusBar1->setToolTip(Tr(T::hntstatusbar));
  // After the action's texts: a button takes its action's hint whenever the action changes.
  ui_->btnClose->setToolTip(Tr(T::hntclose));

  // Labels size themselves to their text, as the form's labels do.
  for (QLabel* label :
       {ui_->lblWarning, ui_->lblBootTime, ui_->Label1, ui_->lblTempCali, ui_->lblPowerCycle}) {
    label->adjustSize();
  }
  // The check box, too, is as wide as its caption needs.
  ui_->cbRecord->resize(qMax(ui_->cbRecord->width(), ui_->cbRecord->sizeHint().width()),
                        ui_->cbRecord->height());
}

void TForm1::SetUpStatusBar() {
  connectionControls_ = {ui_->cbPort, ui_->cbSpeed, ui_->cbRecord,
                         CreateStatusPanels(*ui_->StatusBar1, 23, QStringLiteral("StatusPanel"))};
}

void TForm1::SetUpActions() {
  const std::array<QIcon, 7> images = ImageList(*style());
  ui_->acConnect->setIcon(images[3]);
  ui_->acClose->setIcon(images[0]);
  ui_->acDisconnect->setIcon(images[4]);
  ui_->acScanPorts->setIcon(images[2]);
  ui_->acDeleteText->setIcon(images[6]);
  ui_->acSaveText->setIcon(images[2]);
  ui_->pcMain->setTabIcon(ui_->pcMain->indexOf(ui_->tsZMT), images[1]);
  ui_->pcMain->setIconSize(QSize(16, 16));

  ui_->btnConnect->setDefaultAction(ui_->acConnect);
  ui_->btnDisconnect->setDefaultAction(ui_->acDisconnect);
  ui_->btnClose->setDefaultAction(ui_->acClose);
  for (QToolButton* button : {ui_->btnConnect, ui_->btnDisconnect, ui_->btnClose}) {
    button->setIconSize(QSize(16, 16));
  }

  connect(ui_->acConnect, &QAction::triggered, this, &TForm1::acConnectExecute);
  connect(ui_->acClose, &QAction::triggered, this, &TForm1::acCloseExecute);
  connect(ui_->acDisconnect, &QAction::triggered, this, &TForm1::acDisconnectExecute);
  connect(ui_->acScanPorts, &QAction::triggered, this, &TForm1::acScanPortsExecute);
  connect(ui_->acDeleteText, &QAction::triggered, this, &TForm1::acDeleteTextExecute);
  connect(ui_->acSaveText, &QAction::triggered, this, &TForm1::acSaveTextExecute);
}

void TForm1::SetUpPopupMenu() {
  mnText_ = new QMenu(this);
  mnText_->setObjectName(QStringLiteral("mnText"));
  // A menu item shows its action's caption, hint and picture, and runs it.
  const auto addItem = [this](const char* name, QAction* action) {
    auto* item = new QAction(mnText_);
    item->setObjectName(QLatin1String(name));
    const auto follow = [item, action] {
      item->setText(action->text());
      item->setToolTip(action->toolTip());
      item->setIcon(action->icon());
    };
    follow();
    connect(action, &QAction::changed, item, follow);
    connect(item, &QAction::triggered, action, &QAction::trigger);
    mnText_->addAction(item);
  };
  addItem("mnPorts", ui_->acScanPorts);
  mnText_->addSeparator()->setObjectName(QStringLiteral("Separator1"));
  addItem("mnSaveText", ui_->acSaveText);
  addItem("mnClear", ui_->acDeleteText);

  ui_->tsZMT->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(ui_->tsZMT, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& pos) { mnText_->popup(ui_->tsZMT->mapToGlobal(pos)); });
  ui_->GIMBALtext->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(ui_->GIMBALtext, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
    mnText_->popup(ui_->GIMBALtext->viewport()->mapToGlobal(pos));
  });
}

void TForm1::ConnectCommandButtons() {
  for (const CommandButton& command : kCommandButtons) {
    auto* button = findChild<QPushButton*>(QLatin1String(command.objectName));
    Q_ASSERT(button != nullptr);
    const uint8_t code = command.code;
    connect(button, &QPushButton::clicked, this, [this, code] { SendCommand(code); });
  }
}

void TForm1::SetUpAnchors() {
  using A = ControlAnchors;
  // The parents' sizes in the form as drawn; the anchors live with their parents.
  auto* panel = new ControlAnchors(ui_->upperPanel, QSize(144, 507));
  panel->Anchor(ui_->btnClose, A::kLeft | A::kBottom);
  panel->Anchor(ui_->Image1, A::kLeft | A::kBottom);

  auto* page = new ControlAnchors(ui_->tsZMT, QSize(828, 477));
  page->Anchor(ui_->panelZMTTop, A::kLeft | A::kTop | A::kRight);
  page->Anchor(ui_->gridPower, A::kLeft | A::kTop | A::kBottom);
  page->Anchor(ui_->GIMBALtext, A::kLeft | A::kTop | A::kRight | A::kBottom);
  for (QWidget* w :
       std::initializer_list<QWidget*>{ui_->btnVersion, ui_->btnReboot, ui_->btnMotorTest,
                                       ui_->btnVibration, ui_->panelRight, ui_->panelTempCali}) {
    page->Anchor(w, A::kTop | A::kRight);
  }
}

// ---- Stored properties ----

void TForm1::ReadStoredProperties() {
  const std::unique_ptr<QSettings> settings = OpenToolSettings(QStringLiteral("gimcal"));
  const QSettings& s = *settings;
  // The speed's item first: its text, also stored, wins over the item's.
  if (s.contains(kKeySpeedIndex)) ui_->cbSpeed->setCurrentIndex(s.value(kKeySpeedIndex).toInt());
  ReadConnectionBoxes(s, *ui_->cbPort, *ui_->cbRecord, *ui_->cbSpeed);
  ReadWindowPlacement(s, *this);
  ReadSaveDialogState(s, saveDialogState_);
  if (s.contains(kKeyLogFont)) {
    QFont font;
    if (font.fromString(s.value(kKeyLogFont).toString())) ui_->GIMBALtext->setFont(font);
  }
}

void TForm1::WriteStoredProperties() const {
  const std::unique_ptr<QSettings> settings = OpenToolSettings(QStringLiteral("gimcal"));
  QSettings& s = *settings;
  WriteConnectionBoxes(s, *ui_->cbPort, *ui_->cbRecord, *ui_->cbSpeed);
  s.setValue(kKeySpeedIndex, ui_->cbSpeed->currentIndex());
  WriteWindowPlacement(s, *this);
  WriteSaveDialogState(s, saveDialogState_);
  s.setValue(kKeyLogFont, ui_->GIMBALtext->font().toString());
  s.sync();
}

void TForm1::SetPortText(const QString& port) {
  ui_->cbPort->setEditText(port);
}

// ---- Window events ----

void TForm1::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) FormActivate();
}

void TForm1::FormActivate() {
  if (session_.link.PortConnected) return;
  StopTimers();
  acScanPortsExecute();
  ui_->btnConnect->setFocus();
}

void TForm1::closeEvent(QCloseEvent* event) {
  session_.CloseForExit();
  WriteStoredProperties();
  event->accept();
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
  if (watched == ui_->cbPort->lineEdit() && event->type() == QEvent::MouseButtonDblClick) {
    cbPortDblClick();
  } else if (watched == ui_->Image1 && event->type() == QEvent::MouseButtonRelease) {
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() == Qt::LeftButton &&
        ui_->Image1->rect().contains(mouse->position().toPoint())) {
      Image1Click();
    }
  } else if (watched == ui_->GIMBALtext->viewport() && event->type() == QEvent::Wheel) {
    const auto* wheel = static_cast<QWheelEvent*>(event);
    if (wheel->modifiers() & Qt::ControlModifier) {
      wheelRemainder_ += wheel->angleDelta().y();
      const int steps = wheelRemainder_ / kWheelStep;
      wheelRemainder_ -= steps * kWheelStep;
      if (steps != 0) GIMBALtextMouseWheel(steps);
    }
    // Not consumed: the log still scrolls as usual.
  }
  return QMainWindow::eventFilter(watched, event);
}

// ---- Actions ----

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
  ui_->GIMBALtext->ClearLines();
  for (const QString& port : ExistingPortEntries(*ui_->cbPort)) {
    SetStatusText(port);
    ui_->GIMBALtext->AppendLine(port);
  }
  if (ui_->GIMBALtext->LineCount() < 1) SetStatusText(Tr(T::errnousbport));
}

void TForm1::acSaveTextExecute() {
  saveDialogState_.title = Tr(T::titsavetext);
  saveDialogState_.filterIndex = 2;
  saveDialogState_.fileName = ProposedTextName(QDateTime::currentDateTime());
  CsvLines lines;
  for (const QString& line : ui_->GIMBALtext->Lines()) lines.push_back(line.toStdString());
  SaveLinesWithRetry(this, *saveDialog_, saveDialogState_, lines);
}

void TForm1::acDeleteTextExecute() {
  ui_->GIMBALtext->ClearLines();
}

void TForm1::cbPortDblClick() {
  acScanPortsExecute();
}

void TForm1::Image1Click() {
  QDesktopServices::openUrl(QUrl(QLatin1String(T::kLogoAddress)));
}

void TForm1::GIMBALtextMouseWheel(int steps) {
  QFont font = ui_->GIMBALtext->font();
  // The design font is given in pixels; zoom counts in points.
  const int points = font.pointSize() > 0 ? font.pointSize() : qRound(QFontInfo(font).pointSizeF());
  // No size below one point can be drawn; the zoom stops there.
  font.setPointSize(qMax(kFontSizeFloorPt, points + steps));
  ui_->GIMBALtext->setFont(font);
}

// ---- Commands and timers ----

void TForm1::SendCommand(uint8_t code) {
  session_.SendBuilt([code](TMavMessage& msg, uint8_t seq) { BuildCommandFrame(msg, seq, code); });
}

void TForm1::timerK75HeartbeatTimer() {
  session_.SendBuilt([](TMavMessage& msg, uint8_t seq) { BuildHeartbeatFrame(msg, seq); });
  ShowCounters();
}

void TForm1::timerK75CommandTimer() {
  SendCommand(kPeriodicRequestCode);
}

void TForm1::StartTimers() {
  // Already running (Connect again on the open port): the ticks keep their pace.
  if (!timerK75Heartbeat_.isActive()) timerK75Heartbeat_.start();
  if (!timerK75Command_.isActive()) timerK75Command_.start();
}

void TForm1::StopTimers() {
  timerK75Heartbeat_.stop();
  timerK75Command_.stop();
}

void TForm1::ShowCounters() {
  session_.ShowCounters();
}

// ---- Values table and display ----

void TForm1::InitPowerGrid() {
  QTableWidget* grid = ui_->gridPower;
  grid->setRowCount(kGridRows);
  const QBrush heading = palette().button();
  for (int row = 0; row < kGridRows; ++row) {
    for (int column = 0; column < 2; ++column) {
      auto* cell = new QTableWidgetItem;
      // The user reads the table, never edits it.
      cell->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
      if (row == 0 || column == 0) {
        cell->setFlags(Qt::ItemIsEnabled);
        cell->setBackground(heading);
      }
      grid->setItem(row, column, cell);
    }
    grid->item(row, 0)->setText(QLatin1String(kRowHeadings[row]));
  }
  grid->item(0, kValueColumn)->setText(QStringLiteral("Value"));
}

void TForm1::ClearPowerValues() {
  for (int row = 1; row < kGridRows; ++row) SetValueCell(row, QString());
}

void TForm1::SetValueCell(int row, const QString& text) {
  ui_->gridPower->item(row, kValueColumn)->setText(text);
}

void TForm1::ShowMountOrientation(uint32_t timeBootMs, float roll, float pitch, float yaw) {
  ui_->lblGimbalBootTime->setText(FromStd(BootTimeText(timeBootMs)));
  SetValueCell(kRowAngleX, FromStd(FixedTwoDecimals(pitch)));
  SetValueCell(kRowAngleY, FromStd(FixedTwoDecimals(roll)));
  SetValueCell(kRowAngleZ, FromStd(FixedTwoDecimals(yaw)));
}

void TForm1::ShowGimbalTemperature(double celsius) {
  SetValueCell(kRowTemperature, FromStd(CelsiusText(celsius)));
}

void TForm1::ShowGimbalPower(double volts, uint16_t milliamps, int16_t encoderP, int16_t encoderR,
                             int16_t encoderY) {
  SetValueCell(kRowVoltage, FromStd(VoltsText(volts)));
  SetValueCell(kRowCurrent, FromStd(MilliampsText(milliamps)));
  SetValueCell(kRowEncodeP, FromStd(EncoderText(encoderP)));
  SetValueCell(kRowEncodeR, FromStd(EncoderText(encoderR)));
  SetValueCell(kRowEncodeY, FromStd(EncoderText(encoderY)));
}

void TForm1::AppendGimbalText(const std::string& text) {
  ui_->GIMBALtext->AppendLine(QString::fromLatin1(text));
}

// ---- SessionHost ----

void TForm1::PrepareForConnect() {
  ui_->GIMBALtext->ClearLines();
  ui_->lblGimbalBootTime->clear();
}

void TForm1::ReceiveLoopStarting() {
  ClearPowerValues();
}
void TForm1::HandleFrame(const TMavMessage& msg) {
  DispatchMessage(msg, *this);
}
QString TForm1::ConnectedWord() const {
  return Tr(T::rsconnected);
}
QString TForm1::DisconnectedWord() const {
  return Tr(T::rsdisconnected);
}
QString TForm1::SavedSuffix() const {
  return Tr(T::rssaved);
}
QString TForm1::TimeWord() const {
  return Tr(T::rstime);
}
int TForm1::CsvLastIndex() const {
  return kGimcalCsvLastIndex;
}
QWidget* TForm1::DialogParent() {
  return this;
}
SaveDialogSeam& TForm1::SaveDialog() {
  return *saveDialog_;
}
SaveDialogState& TForm1::SaveDialogSettings() {
  return saveDialogState_;
}

void TForm1::SetSaveDialogSeam(SaveDialogSeam* seam) {
  saveDialog_ = seam != nullptr ? seam : &qtSaveDialog_;
}
