#include "gimcal_main.h"

#include <QComboBox>
#include <QDesktopServices>
#include <QFile>
#include <QFontInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QSettings>
#include <QStatusBar>
#include <QTableWidget>
#include <QUrl>
#include <QWheelEvent>
#include <filesystem>

#include "calibration_window.h"
#include "control_anchors.h"
#include "gimbal_dispatch.h"
#include "gimbal_number_forms.h"
#include "gimcal_frames.h"
#include "gimcal_texts.h"
#include "save_dialog.h"
#include "spool_folder.h"
#include "support_bundle.h"
#include "text_log.h"
#include "tool_settings.h"
#include "ui_gimcal_main.h"

namespace T = gimcal_texts;

namespace {
constexpr int kTimerIntervalMs = 2000;
constexpr int kValueColumn = 1;
constexpr int kStatusBarHeight = 23;
constexpr int kFontSizeFloorPt = 1;
constexpr int kWheelStep = 120;  // angle delta of one wheel notch
// At most 10 screen updates a second, however fast the frames come: numbers
// that change faster cannot be read, and each update repaints the window.
constexpr int kDisplayTickMs = 100;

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

// The cell of each value slot; the boot time has a label of its own.
int SlotRow(ValueSlot slot) {
  switch (slot) {
    case ValueSlot::kAngleX:
      return kRowAngleX;
    case ValueSlot::kAngleY:
      return kRowAngleY;
    case ValueSlot::kAngleZ:
      return kRowAngleZ;
    case ValueSlot::kEncodeP:
      return kRowEncodeP;
    case ValueSlot::kEncodeR:
      return kRowEncodeR;
    case ValueSlot::kEncodeY:
      return kRowEncodeY;
    case ValueSlot::kVoltage:
      return kRowVoltage;
    case ValueSlot::kCurrent:
      return kRowCurrent;
    case ValueSlot::kTemperature:
      return kRowTemperature;
    case ValueSlot::kBootTime:
      break;
  }
  return -1;
}

// Stored property keys.
constexpr char kKeySpeedIndex[] = "cbSpeed.ItemIndex";
constexpr char kKeyLogFont[] = "GIMBALtext.Font";
constexpr char kKeyWrapLines[] = "mnWrapLines.Checked";

QString FromStd(const std::string& text) {
  return QString::fromUtf8(text);
}

// In the column of buttons beside the log, level with the calibration
// panel's bottom edge and as wide as the column: a caption too long for one
// line there takes two, since the log ends close by.
void PlaceGuidedButton(QPushButton& button, QString caption, const QRect& panel) {
  constexpr int kColumnLeft = 571;
  constexpr int kColumnWidth = 99;
  constexpr int kPadding = 12;
  int height = 25;
  const QFontMetrics metrics(button.font());
  const int space = caption.lastIndexOf(QLatin1Char(' '));
  if (metrics.horizontalAdvance(caption) > kColumnWidth - kPadding && space > 0) {
    caption[space] = QLatin1Char('\n');
    height = 40;
  }
  button.setText(caption);
  button.setGeometry(kColumnLeft, panel.bottom() + 1 - height, kColumnWidth, height);
}

}  // namespace

TForm1::TForm1(const QStringList& arguments, std::unique_ptr<SaveDialogSeam> saveDialog,
               QWidget* parent)
    : ToolWindow(std::move(saveDialog), parent), ui_(std::make_unique<Ui::TForm1>()) {
  ui_->setupUi(this);
  guided_ = std::make_unique<CalibrationProcedure>(
      guidedClock_, DefaultReportFolder(), std::string(T::kApplicationTitle) + " " + T::kVersion);
  btnGuided_ = new QPushButton(ui_->tsZMT);
  btnGuided_->setObjectName(QStringLiteral("btnGuided"));
  btnGuided_->setToolTip(Tr(T::hntguided));
  btnGuided_->setEnabled(false);  // while connected
  PlaceGuidedButton(*btnGuided_, Tr(T::capguided), ui_->panelRight->geometry());
  connect(btnGuided_, &QPushButton::clicked, this, &TForm1::OpenGuidedCalibration);
  ConnectionConfig config = SetUpShell(
      {ui_->cbPort, ui_->cbSpeed, ui_->cbRecord, ui_->StatusBar1, ui_->btnConnect, ui_->acConnect,
       ui_->acDisconnect, ui_->acClose, ui_->acScanPorts, ui_->cbReconnect},
      {QStringLiteral("gimcal"), kStatusBarHeight, QStringLiteral("StatusPanel"), true,
       QRect(9, 176, 121, 30)});
  config.texts = {Tr(T::rsconnected), Tr(T::rsdisconnected), Tr(T::rssaved), Tr(T::rstime)};
  config.csvLastIndex = kGimcalCsvLastIndex;
  session_ = std::make_unique<CountingConnection<uint64_t>>(
      std::move(config), [this](const TMavMessage& msg) { HandleFrame(msg); });
  WireConnection(*session_);
  setGeometry(676, 550, 980, 530);

  QFont logFont(QStringLiteral("Courier New"));
  logFont.setStyleHint(QFont::Monospace);
  logFont.setPixelSize(16);
  ui_->GIMBALtext->setFont(logFont);
  // The label paints its own background, so a new boot time repaints only
  // the label, not the tab page behind it.
  ui_->lblGimbalBootTime->setAutoFillBackground(true);
  ui_->cbPort->lineEdit()->setPlaceholderText(Tr(T::capportplaceholder));
  ui_->gridPower->setColumnWidth(0, 172);
  ui_->gridPower->setColumnWidth(1, 92);

  SetUpTimers();
  SetUpActions();
  SetUpPopupMenu();
  ConnectCommandButtons();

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

TForm1::~TForm1() {
  // The window renders the procedure: it goes first. The run's latest values
  // reach the report before the program ends.
  delete guidedWindow_;
  guided_->WriteNow();
}

void TForm1::ApplyTexts() {
  setWindowTitle(Tr(T::captitle) + QLatin1String(T::kTitleSeparator) + QLatin1String(T::kVersion));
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
  ui_->lblPowerCycle->setText(Tr(T::cappowercycle));
  ui_->lblBootTime->setText(Tr(T::capboottime));
  ui_->lblGimbalBootTime->setText(Tr(T::captimestamp));
  ui_->btnMotorTest->setText(Tr(T::capmotortest));
  ui_->btnVibration->setText(Tr(T::capvibrationtest));
  ui_->lblTempCali->setText(Tr(T::captempcali));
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

void TForm1::SetUpTimers() {
  // Children of the window, so they can be found by name like its widgets.
  timerDisplay_.setParent(this);
  timerDisplay_.setObjectName(QStringLiteral("timerDisplay"));
  timerDisplay_.setSingleShot(true);
  connect(&timerDisplay_, &QTimer::timeout, this, &TForm1::ShowLatestValues);
  timerK75Heartbeat_.setParent(this);
  timerK75Command_.setParent(this);
  timerK75Heartbeat_.setObjectName(QStringLiteral("timerK75Heartbeat"));
  timerK75Command_.setObjectName(QStringLiteral("timerK75Command"));
  for (QTimer* timer : {&timerK75Heartbeat_, &timerK75Command_}) {
    timer->setInterval(kTimerIntervalMs);
    // Equal intervals started in order fire in that order.
    timer->setTimerType(Qt::PreciseTimer);
  }
  connect(&timerK75Heartbeat_, &QTimer::timeout, this, &TForm1::timerK75HeartbeatTimer);
  connect(&timerK75Command_, &QTimer::timeout, this, &TForm1::timerK75CommandTimer);
}

void TForm1::SetUpActions() {
  ui_->acScanPorts->setIcon(ToolIcon(ToolImage::kSave));
  ui_->acDeleteText->setIcon(ToolIcon(ToolImage::kDelete));
  ui_->acSaveText->setIcon(ToolIcon(ToolImage::kSave));
  ui_->pcMain->setTabIcon(ui_->pcMain->indexOf(ui_->tsZMT), ToolIcon(ToolImage::kComputer));
  ui_->pcMain->setIconSize(QSize(16, 16));

  ui_->btnConnect->setDefaultAction(ui_->acConnect);
  ui_->btnDisconnect->setDefaultAction(ui_->acDisconnect);
  ui_->btnClose->setDefaultAction(ui_->acClose);
  for (QToolButton* button : {ui_->btnConnect, ui_->btnDisconnect, ui_->btnClose}) {
    button->setIconSize(QSize(16, 16));
  }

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
  auto* logPicture = new QAction(Tr(T::capsavepicture), mnText_);
  logPicture->setObjectName(QStringLiteral("mnSaveLogPicture"));
  connect(logPicture, &QAction::triggered, this,
          [this] { SavePicture(ui_->GIMBALtext, QStringLiteral("GClog_")); });
  mnText_->addAction(logPicture);
  // Off keeps one text line per gimbal line; on shows long version lines whole.
  mnWrapLines_ = new QAction(Tr(T::capwraplines), mnText_);
  mnWrapLines_->setObjectName(QStringLiteral("mnWrapLines"));
  mnWrapLines_->setCheckable(true);
  connect(mnWrapLines_, &QAction::toggled, this, [this](bool wrap) {
    ui_->GIMBALtext->setLineWrapMode(wrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
    PropertiesChanged();
  });
  mnText_->addAction(mnWrapLines_);

  mnValues_ = new QMenu(this);
  mnValues_->setObjectName(QStringLiteral("mnValues"));
  auto* valuesPicture = new QAction(Tr(T::capsavepicture), mnValues_);
  valuesPicture->setObjectName(QStringLiteral("mnSaveValuesPicture"));
  connect(valuesPicture, &QAction::triggered, this,
          [this] { SavePicture(ui_->gridPower, QStringLiteral("GCvalues_")); });
  mnValues_->addAction(valuesPicture);
  ui_->gridPower->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(ui_->gridPower, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
    mnValues_->popup(ui_->gridPower->viewport()->mapToGlobal(pos));
  });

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
  page->Anchor(btnGuided_, A::kTop | A::kRight);
}

// ---- Stored properties ----

void TForm1::ReadOwnProperties(const QSettings& s) {
  // The speed's item first: its text, also stored, wins over the item's.
  if (s.contains(kKeySpeedIndex)) ui_->cbSpeed->setCurrentIndex(s.value(kKeySpeedIndex).toInt());
  if (s.contains(kKeyLogFont)) {
    QFont font;
    if (font.fromString(s.value(kKeyLogFont).toString())) ui_->GIMBALtext->setFont(font);
  }
  mnWrapLines_->setChecked(s.value(kKeyWrapLines, false).toBool());
}

void TForm1::WriteOwnProperties(QSettings& s) const {
  s.setValue(kKeySpeedIndex, ui_->cbSpeed->currentIndex());
  s.setValue(kKeyLogFont, ui_->GIMBALtext->font().toString());
  s.setValue(kKeyWrapLines, mnWrapLines_->isChecked());
}

// The whole text log as it is now (from its spool, or a copy of its lines;
// the worker never touches the log) and the newest guided-calibration report.
std::function<void()> TForm1::AddToSupportBundle(SupportBundleParts& parts) {
  parts.files.push_back(
      {QStringLiteral("gimcal-text-log.txt"),
       {},
       {},
       [job = ui_->GIMBALtext->SaveJob()](const std::string& path) { return job(path, {}); }});
  // The run in hand, else the newest a former run left.
  std::string report = guided_->reportPath();
  if (report.empty()) report = NewestFile(DefaultReportFolder(), ".txt");
  if (!report.empty()) {
    parts.files.push_back({QStringLiteral("calibration-report/") +
                               QFile::decodeName(std::filesystem::path(report).filename().c_str()),
                           {},
                           report,
                           {}});
  }
  return {};
}

// ---- Window events ----

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
  if (watched == ui_->Image1 && event->type() == QEvent::MouseButtonRelease) {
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
  return ToolWindow::eventFilter(watched, event);
}

// ---- Actions ----

void TForm1::acScanPortsExecute() {
  values_.DropLines();
  ui_->GIMBALtext->ClearLines();
  for (const QString& port : ExistingPortEntries(*ui_->cbPort)) {
    session_->SetStatusText(port);
    ui_->GIMBALtext->AppendLine(port);
  }
  if (ui_->GIMBALtext->LineCount() < 1) session_->SetStatusText(Tr(T::errnousbport));
}

void TForm1::acSaveTextExecute() {
  // Lines that arrived since the last tick belong in the file too.
  ShowLatestValues();
  Offer offer;
  offer.title = Tr(T::titsavetext);
  offer.filterIndex = 2;
  offer.fileName = ProposedTextName(QDateTime::currentDateTime());
  // The log as it is now; lines that come while the file is written are not
  // in it, and the worker never sees the log itself.
  offer.write = ui_->GIMBALtext->SaveJob();
  Offers().Add(std::move(offer));
}

void TForm1::acDeleteTextExecute() {
  values_.DropLines();
  ui_->GIMBALtext->ClearLines();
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
  if (session_->SendBuilt(
          [code](TMavMessage& msg, uint8_t seq) { BuildCommandFrame(msg, seq, code); })) {
    guided_->CommandSent(code);
  }
}

void TForm1::timerK75HeartbeatTimer() {
  session_->SendBuilt([](TMavMessage& msg, uint8_t seq) { BuildHeartbeatFrame(msg, seq); });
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
  guided_->Disconnected();
  btnGuided_->setEnabled(false);
  // The last values of the connection stay on screen.
  ShowLatestValues();
}

// ---- Values table and display ----

void TForm1::InitPowerGrid() {
  QTableWidget* grid = ui_->gridPower;
  grid->setRowCount(T::kGridRows);
  const QBrush heading = palette().button();
  for (int row = 0; row < T::kGridRows; ++row) {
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
    grid->item(row, 0)->setText(T::RowHeading(row));
  }
  grid->item(0, kValueColumn)->setText(Tr(T::capvalueheading));
}

void TForm1::ClearPowerValues() {
  for (int row = 1; row < T::kGridRows; ++row) SetValueCell(row, QString());
}

void TForm1::SetValueCell(int row, const QString& text) {
  ui_->gridPower->item(row, kValueColumn)->setText(text);
}

void TForm1::ScheduleDisplay() {
  if (timerDisplay_.isActive() || !values_.HasPending()) return;
  const qint64 since = lastDisplay_.isValid() ? lastDisplay_.elapsed() : kDisplayTickMs;
  timerDisplay_.start(static_cast<int>(qMax<qint64>(0, kDisplayTickMs - since)));
}

void TForm1::ShowLatestValues() {
  timerDisplay_.stop();
  lastDisplay_.restart();
  for (const LatestGimbalValues::Change& change : values_.TakeChanges()) {
    guided_->ValueShown(change.slot, change.text);
    if (change.slot == ValueSlot::kBootTime) {
      ui_->lblGimbalBootTime->setText(FromStd(change.text));
    } else {
      SetValueCell(SlotRow(change.slot), FromStd(change.text));
    }
  }
  const std::vector<std::string> lines = values_.TakeLines();
  if (lines.empty()) return;
  QStringList texts;
  texts.reserve(static_cast<qsizetype>(lines.size()));
  for (const std::string& line : lines) texts << QString::fromLatin1(line);
  ui_->GIMBALtext->AppendLines(texts);
}

void TForm1::SavePicture(QWidget* widget, const QString& namePrefix) {
  SavePictureWithRetry(
      this, SaveDialog(), SaveDialogSettings(), namePrefix,
      [widget](const QString& path) { return SaveWidgetPicture(*widget, path); },
      Tr(T::rspicturefailedtitle), Tr(T::rspicturefailed));
}

// ---- Connection steps ----

void TForm1::PrepareForConnect() {
  // The blanking below starts from what the model last showed.
  ShowLatestValues();
  ui_->GIMBALtext->ClearLines();
  ui_->lblGimbalBootTime->clear();
  values_.MarkBlank(ValueSlot::kBootTime, ValueSlot::kBootTime);
}

void TForm1::ReplayStarting() {
  ClearPowerValues();
  values_.MarkBlank(ValueSlot::kAngleX, ValueSlot::kTemperature);
}

void TForm1::ConnectionStarting() {
  ReplayStarting();
  // As the user asked for it at Connect; the boxes may have changed since.
  const ConnectionRequest& request = Session().request();
  guided_->Connected(request.port.toStdString(), request.speed.toInt());
  btnGuided_->setEnabled(true);
}

void TForm1::HandleFrame(const TMavMessage& msg) {
  DispatchMessage(msg, values_);
  ScheduleDisplay();
  // Only a run hears of the frames.
  if (!guided_->HasRun()) return;
  guided_->FrameReceived();
  if (const auto report = GimbalTextOf(msg)) guided_->TextReport(report->type, report->text);
}

void TForm1::OpenGuidedCalibration() {
  if (guidedWindow_ == nullptr) {
    guidedWindow_ = new CalibrationWindow(*guided_, Offers(), this);
    connect(guidedWindow_, &CalibrationWindow::sendRequested, this, &TForm1::SendCommand);
  }
  guidedWindow_->Open();
}
