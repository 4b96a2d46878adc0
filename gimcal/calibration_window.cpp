/*
 * Shows a CalibrationProcedure's run in its own window. A bar offers to continue an unfinished run
 * or start anew; a tree has one item per step, with the step's history entries as children; below
 * come the current step's instruction, the operator buttons, the note and where the report is.
 * Button handlers call the procedure and then Render, which redraws everything from the run. A
 * timer ticks the procedure and renders while the window is shown. The note reaches the procedure
 * after a typing pause, on saving, on close and on destruction.
 */
#include "calibration_window.h"

#include <QCloseEvent>
#include <QDateTime>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "atomic_file.h"
#include "calibration_report.h"
#include "gimcal_texts.h"
#include "offer_queue.h"
#include "save_dialog.h"

namespace T = gimcal_texts;

namespace {
// The timer period: the procedure's no-reply and quiet checks run this often, and a shown window
// redraws at the same rate.
constexpr int kTickMs = 250;
// Typing pause after which the note is handed to the procedure.
constexpr int kNoteQuietMs = 800;
constexpr int kTextFilter = 2;  // the save dialog's "Text files" entry

// What each step asks of the gimbal, in the operator's language.
const TextEntry* const kStepRequestTexts[kCalibrationStepCount] = {
    &T::rsstepversions, &T::rssteprequest1, &T::rssteprequest2, &T::rssteprequest3,
    &T::rssteprequest4, &T::rssteprequest5, &T::rssteprequest6, &T::rssteprequest7,
    &T::hntpowercycle,  &T::rssteprequest9};

QString Time(int64_t wallMs) {
  return QString::fromStdString(LocalTime(wallMs));
}

QString Caption(int index) {
  // The version step's button is the one panel caption that is translated.
  if (index == kVersionStep) return Tr(T::capversion);
  return QLatin1String(kCalibrationSteps[static_cast<size_t>(index)].caption);
}

// CRLF is replaced first so it gives one separator, then lone LF and CR: "A\r\nB\nC" becomes "A /
// B / C". Reading the bytes as Latin-1 gives every byte some character.
QString OneLine(const std::string& text) {
  QString line = QString::fromLatin1(text);
  line.replace(QLatin1String("\r\n"), QLatin1String(" / "));
  line.replace(QLatin1Char('\n'), QLatin1String(" / "));
  line.replace(QLatin1Char('\r'), QLatin1String(" / "));
  return line;
}
}  // namespace

CalibrationWindow::CalibrationWindow(CalibrationProcedure& procedure, OfferQueue& offers,
                                     QWidget* parent)
    : QWidget(parent, Qt::Window), procedure_(procedure), offers_(offers) {
  setObjectName(QStringLiteral("GuidedCalibration"));
  setWindowTitle(Tr(T::titguided));
  BuildWidgets();
  resize(620, 560);

  tick_.setInterval(kTickMs);
  // The run goes on while the window is closed (a command without a reply,
  // a quiet line), so the procedure ticks; only a shown window renders.
  connect(&tick_, &QTimer::timeout, this, [this] {
    procedure_.Tick();
    if (isVisible()) Render();
  });
  // Each keystroke restarts the timer, so NoteEdited runs once, kNoteQuietMs after the last
  // keystroke.
  noteTimer_.setSingleShot(true);
  noteTimer_.setInterval(kNoteQuietMs);
  connect(&noteTimer_, &QTimer::timeout, this, &CalibrationWindow::NoteEdited);
}

CalibrationWindow::~CalibrationWindow() {
  // gimcal ends while the operator is still typing: the note is kept.
  if (noteTimer_.isActive()) NoteEdited();
}

void CalibrationWindow::BuildWidgets() {
  auto* layout = new QVBoxLayout(this);

  resumeBar_ = new QWidget(this);
  auto* resume = new QHBoxLayout(resumeBar_);
  resume->setContentsMargins(0, 0, 0, 0);
  lblResume_ = new QLabel(resumeBar_);
  lblResume_->setWordWrap(true);
  btnContinue_ = new QPushButton(Tr(T::capcontinue), resumeBar_);
  btnContinue_->setObjectName(QStringLiteral("btnContinue"));
  btnStartNew_ = new QPushButton(Tr(T::capstartnew), resumeBar_);
  btnStartNew_->setObjectName(QStringLiteral("btnStartNew"));
  resume->addWidget(lblResume_, 1);
  resume->addWidget(btnContinue_);
  resume->addWidget(btnStartNew_);
  layout->addWidget(resumeBar_);

  lblConnection_ = new QLabel(this);
  lblConnection_->setObjectName(QStringLiteral("lblConnection"));
  layout->addWidget(lblConnection_);

  steps_ = new QTreeWidget(this);
  steps_->setObjectName(QStringLiteral("twSteps"));
  steps_->setColumnCount(2);
  steps_->setHeaderLabels({Tr(T::capcolstep), Tr(T::capcolstate)});
  steps_->setRootIsDecorated(true);
  // No selection or focus: the tree only displays.
  steps_->setSelectionMode(QAbstractItemView::NoSelection);
  steps_->setFocusPolicy(Qt::NoFocus);
  steps_->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
  // Exactly one top-level item per step, looked up by index in RenderStep.
  for (int i = 0; i < kCalibrationStepCount; ++i) new QTreeWidgetItem(steps_);
  layout->addWidget(steps_, 1);

  lblInstruction_ = new QLabel(this);
  lblInstruction_->setObjectName(QStringLiteral("lblInstruction"));
  lblInstruction_->setWordWrap(true);
  lblInstruction_->setFrameShape(QFrame::StyledPanel);
  lblInstruction_->setMargin(6);
  layout->addWidget(lblInstruction_);

  auto* buttons = new QHBoxLayout;
  const auto button = [this, buttons](const char* name, const TextEntry& text) {
    auto* b = new QPushButton(Tr(text), this);
    b->setObjectName(QLatin1String(name));
    buttons->addWidget(b);
    return b;
  };
  btnBack_ = button("btnBack", T::capback);
  buttons->addStretch(1);
  btnSendStep_ = button("btnSendStep", T::capsendstep);
  btnSkipStep_ = button("btnSkipStep", T::capskipstep);
  btnNextStep_ = button("btnNextStep", T::capnextstep);
  layout->addLayout(buttons);

  layout->addWidget(new QLabel(Tr(T::capnote), this));
  note_ = new QPlainTextEdit(this);
  note_->setObjectName(QStringLiteral("edNote"));
  note_->setMaximumHeight(70);
  layout->addWidget(note_);

  auto* bottom = new QHBoxLayout;
  lblReport_ = new QLabel(this);
  lblReport_->setObjectName(QStringLiteral("lblReport"));
  lblReport_->setWordWrap(true);
  lblReport_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  bottom->addWidget(lblReport_, 1);
  btnSaveReport_ = new QPushButton(Tr(T::capsavereport), this);
  btnSaveReport_->setObjectName(QStringLiteral("btnSaveReport"));
  btnClose_ = new QPushButton(Tr(T::capclose), this);
  btnClose_->setObjectName(QStringLiteral("btnCloseGuided"));
  bottom->addWidget(btnSaveReport_);
  bottom->addWidget(btnClose_);
  layout->addLayout(bottom);

  connect(btnContinue_, &QPushButton::clicked, this, &CalibrationWindow::ContinueFound);
  connect(btnStartNew_, &QPushButton::clicked, this, &CalibrationWindow::StartNew);
  // Only emits the step's code; the run counts a send when CommandSent is called with it.
  connect(btnSendStep_, &QPushButton::clicked, this, [this] {
    const int current = procedure_.run().current();
    // current equals the count once the run is finished, and then nothing is sent.
    if (current < kCalibrationStepCount) {
      emit sendRequested(kCalibrationSteps[static_cast<size_t>(current)].code);
    }
    Render();
  });
  connect(btnNextStep_, &QPushButton::clicked, this, [this] {
    procedure_.Next();
    Render();
  });
  connect(btnBack_, &QPushButton::clicked, this, [this] {
    procedure_.Back();
    Render();
  });
  connect(btnSkipStep_, &QPushButton::clicked, this, [this] {
    procedure_.Skip();
    Render();
  });
  connect(btnSaveReport_, &QPushButton::clicked, this, &CalibrationWindow::SaveReport);
  connect(btnClose_, &QPushButton::clicked, this, &QWidget::close);
  connect(note_, &QPlainTextEdit::textChanged, this, [this] { noteTimer_.start(); });
}

void CalibrationWindow::Open() {
  // Without a run, an unfinished stored run is offered through found_ rather than resumed; with
  // none found, a new run starts at once.
  if (!procedure_.HasRun()) {
    found_ = procedure_.FindUnfinished();
    if (!found_) procedure_.StartNew();
  }
  // The timer runs only once there is a run to tick.
  if (procedure_.HasRun()) tick_.start();
  Render();
  // Placed only when not shown yet, so a shown window stays where the operator moved it.
  if (!isVisible()) PlaceBesideParent();
  show();
  raise();
  activateWindow();
}

void CalibrationWindow::PlaceBesideParent() {
  QWidget* main = parentWidget();
  if (main == nullptr) return;
  const QRect frame = main->frameGeometry();
  const QScreen* screen = main->screen();
  const QRect room = screen != nullptr ? screen->availableGeometry() : QRect();
  // Example: main frame right edge 1000, window 620 wide, screen right edge 1279. 1001 + 620
  // passes 1279, so the window goes to the frame's left edge minus 621 if that stays on screen,
  // else flush with the screen's right edge.
  QPoint at(frame.right() + 1, frame.top());
  // No room on the right: the left side, else over the main window's right part.
  if (room.isValid() && at.x() + width() > room.right()) {
    at.setX(frame.left() - width() - 1 >= room.left() ? frame.left() - width() - 1
                                                      : room.right() - width());
  }
  move(at);
}

void CalibrationWindow::ContinueFound() {
  if (!found_) return;
  procedure_.Continue(*found_);
  found_.reset();
  // -1 makes the next RenderStep treat the current step as newly arrived, expanding it and
  // scrolling to it.
  followed_ = -1;
  // This fires textChanged and starts the note timer, which later passes the same text back;
  // SetNote ignores it as no change.
  note_->setPlainText(QString::fromStdString(procedure_.run().note()));
  tick_.start();
  Render();
}

void CalibrationWindow::StartNew() {
  // The offered run is abandoned before the new one starts.
  if (found_) procedure_.Abandon(*found_);
  found_.reset();
  procedure_.StartNew();
  followed_ = -1;
  note_->clear();
  // Clearing fired textChanged and started the timer; stopping it keeps the cleared box from being
  // sent as an edit.
  noteTimer_.stop();
  tick_.start();
  Render();
}

void CalibrationWindow::NoteEdited() {
  procedure_.SetNote(note_->toPlainText().toStdString());
}

void CalibrationWindow::SaveReport() {
  if (!procedure_.HasRun()) return;
  // Hands over a note still waiting in the timer, so the saved text includes it.
  NoteEdited();
  // The chosen folder and name are remembered like every save's; the title
  // and filter stay the main window's for its own prompts.
  Offer offer;
  offer.title = Tr(T::titsavereport);
  offer.restoreTitle = true;
  offer.filterIndex = kTextFilter;
  offer.restoreFilter = true;
  // Suggests the report file's own name.
  offer.fileName = QFileInfo(QString::fromStdString(procedure_.reportPath())).fileName();
  // The worker gets a copy made here.
  const std::string text = procedure_.ReportText();
  offer.write = [text](const std::string& path, const SaveProgress&) {
    return WriteFileAtomically(path, text);
  };
  offers_.Add(std::move(offer));
}

void CalibrationWindow::closeEvent(QCloseEvent* event) {
  // The timer is stopped and the note written here, so a pending edit is neither lost nor written
  // later.
  noteTimer_.stop();
  if (procedure_.HasRun()) NoteEdited();
  // The latest values go into the report when the window closes.
  procedure_.WriteNow();
  QWidget::closeEvent(event);
}

// ---- Rendering ----

void CalibrationWindow::Render() {
  const bool hasRun = procedure_.HasRun();
  // Any status but running counts as complete, abandoned included.
  const bool complete = hasRun && procedure_.run().status() != CalibrationRun::Status::kRunning;

  // The bar shows the offer of an unfinished run or, after the run ends, where its report is.
  resumeBar_->setVisible(found_.has_value() || complete);
  btnContinue_->setVisible(found_.has_value());
  if (found_) {
    // A found run stored at the count shows as its last step: current 10 gives "10 of 10".
    const int step = std::min(found_->stored.current, kCalibrationStepCount - 1);
    lblResume_->setText(Tr(T::rsunfinished)
                            .arg(QString::fromStdString(LocalDateTime(found_->stored.startWallMs)))
                            .arg(step + 1)
                            .arg(kCalibrationStepCount)
                            .arg(Caption(step)));
  } else if (complete) {
    lblResume_->setText(Tr(T::rscomplete).arg(QString::fromStdString(procedure_.reportPath())));
  }

  steps_->setEnabled(hasRun);
  for (int i = 0; i < kCalibrationStepCount; ++i) RenderStep(i);

  if (!hasRun || complete) {
    lblInstruction_->clear();
    lblInstruction_->setVisible(false);
  } else {
    const int current = procedure_.run().current();
    const CalibrationStep& step = kCalibrationSteps[static_cast<size_t>(current)];
    // The step line is escaped before it goes between the bold tags, and the request's line breaks
    // become <br>.
    QString text = QStringLiteral("<b>%1</b><br>")
                       .arg(Tr(T::rsstep)
                                .arg(current + 1)
                                .arg(kCalibrationStepCount)
                                .arg(Caption(current))
                                .toHtmlEscaped());
    text += Tr(*kStepRequestTexts[current]).toHtmlEscaped().replace(QLatin1Char('\n'), "<br>");
    text += QLatin1String("<br>");
    if (step.kind == StepKind::kCommand) {
      text += Tr(T::rsstepcommand).arg(step.code).arg(Caption(current)).toHtmlEscaped();
    } else {
      text += Tr(T::rspowercyclewatch).toHtmlEscaped();
    }
    lblInstruction_->setText(text);
    lblInstruction_->setVisible(true);
  }

  // run stays null without a run, and every button then stays disabled.
  const CalibrationRun* run = hasRun ? &procedure_.run() : nullptr;
  if (run != nullptr && run->connected()) {
    lblConnection_->setText(
        Tr(T::rsconnectedto).arg(QString::fromStdString(run->port())).arg(run->baud()));
  } else {
    lblConnection_->setText(Tr(T::rsnotconnected));
  }
  lblConnection_->setVisible(hasRun && !complete);

  btnBack_->setEnabled(run != nullptr && run->CanGoBack());
  btnSendStep_->setEnabled(run != nullptr && run->CanSend());
  btnSkipStep_->setEnabled(run != nullptr && run->CanSkip());
  btnNextStep_->setEnabled(run != nullptr && run->CanGoNext());
  btnSaveReport_->setEnabled(hasRun);
  note_->setEnabled(hasRun);

  if (!hasRun) {
    lblReport_->clear();
  } else if (const std::string error = procedure_.WriteError(); !error.empty()) {
    lblReport_->setText(Tr(T::rsreportfailed).arg(QString::fromStdString(error)));
    lblReport_->setStyleSheet(QStringLiteral("color: #b00000;"));
  } else {
    lblReport_->setText(Tr(T::rsreportat).arg(QString::fromStdString(procedure_.reportPath())));
    lblReport_->setStyleSheet(QString());
  }
}

void CalibrationWindow::RenderStep(int index) {
  QTreeWidgetItem* item = steps_->topLevelItem(index);
  if (!procedure_.HasRun()) {
    item->setText(0, QStringLiteral("%1. %2").arg(index + 1).arg(Caption(index)));
    item->setText(1, QString());
    return;
  }
  const CalibrationRun& run = procedure_.run();
  const StepRecord& record = run.step(index);
  // Only a running run has a current step; a finished one highlights none even though current()
  // equals the count.
  const bool current = run.status() == CalibrationRun::Status::kRunning && run.current() == index;
  // Marks: arrow for current, check for done, dash for skipped, blanks otherwise. After Back, the
  // current mark wins over done.
  QString mark = QStringLiteral("   ");
  if (current) {
    mark = QStringLiteral("\u25B6 ");
  } else if (record.status == StepRecord::Status::kDone) {
    mark = QStringLiteral("\u2713 ");
  } else if (record.status == StepRecord::Status::kSkipped) {
    mark = QStringLiteral("\u2013 ");
  }
  item->setText(0, QStringLiteral("%1%2. %3").arg(mark).arg(index + 1).arg(Caption(index)));
  item->setText(1, StateText(index));
  QFont font = steps_->font();
  font.setBold(current);
  item->setFont(0, font);
  item->setFont(1, font);
  item->setBackground(0, current ? palette().highlight() : QBrush());
  item->setForeground(0, current ? palette().highlightedText() : QBrush());

  // Entries only grow while a run lasts; another run starts over.
  if (item->childCount() > static_cast<int>(record.entries.size())) {
    qDeleteAll(item->takeChildren());
  }
  const int shownBefore = item->childCount();
  for (size_t e = static_cast<size_t>(item->childCount()); e < record.entries.size(); ++e) {
    auto* child = new QTreeWidgetItem(item);
    child->setText(0, EntryText(record.entries[e]));
    child->setFirstColumnSpanned(true);
    if (record.entries[e].kind == StepEntry::Kind::kReply) {
      // The tooltip keeps the reply's line breaks, which OneLine folded in the item text.
      child->setToolTip(0, QString::fromLatin1(record.entries[e].text));
    }
  }
  // The view follows the current step when the run moves to it or it gets
  // an entry; otherwise it stays where the operator scrolled.
  if (!current) return;
  const bool arrived = followed_ != index;
  // followed_ holds the step the view last followed; a step already followed with no new child
  // leaves the scroll alone.
  if (!arrived && item->childCount() == shownBefore) return;
  followed_ = index;
  item->setExpanded(true);
  // Scrolls to the newest entry, or to the step itself if it has none.
  steps_->scrollToItem(item->childCount() > 0 ? item->child(item->childCount() - 1) : item);
}

QString CalibrationWindow::StateText(int index) const {
  using S = StepLiveState::State;
  const CalibrationRun& run = procedure_.run();
  const StepRecord& record = run.step(index);
  const StepLiveState live = run.LiveState(index);
  // The last send's time, used by the sent, replying and quiet texts.
  const QString sent = Time(record.lastSentWallMs);
  switch (live.state) {
    case S::kWaiting:
      return Tr(T::rswaiting);
    case S::kSent:
      return Tr(T::rssentat).arg(sent);
    case S::kReplying:
      return Tr(T::rsreplying).arg(sent).arg(live.replies);
    case S::kQuiet:
      return Tr(T::rsquiet).arg(sent).arg(live.replies).arg(live.seconds);
    case S::kNoReply:
      return Tr(T::rsnoreply).arg(live.seconds);
    case S::kWatching:
      return Tr(T::rswatching);
    case S::kLineQuiet:
      return Tr(T::rslinequiet).arg(Time(record.quietWallMs)).arg(live.seconds);
    case S::kLineBack:
      return Tr(T::rslineback).arg(Time(record.backWallMs));
    case S::kDone:
      return Tr(T::rsdoneat).arg(Time(record.doneWallMs));
    case S::kSkipped:
      return Tr(T::rsskipped);
  }
  return {};
}

QString CalibrationWindow::EntryText(const StepEntry& e) const {
  const QString at = Time(e.wallMs);
  switch (e.kind) {
    case StepEntry::Kind::kSent:
      return Tr(T::rsentrysent).arg(at);
    case StepEntry::Kind::kReply:
      // An early reply (sinceMs -1) has no delay to show.
      if (e.sinceMs < 0) return Tr(T::rsentryearly).arg(at, OneLine(e.text));
      // The delay in seconds with one decimal: sinceMs 2300 shows as 2.3.
      return Tr(T::rsentryreply)
          .arg(at)
          .arg(static_cast<double>(e.sinceMs) / 1000.0, 0, 'f', 1)
          .arg(OneLine(e.text));
    case StepEntry::Kind::kNoReply:
      // The threshold in whole seconds: 10000 shows as 10.
      return Tr(T::rsentrynoreply).arg(at).arg(kNoReplyAfterMs / 1000);
    case StepEntry::Kind::kOtherCommand:
      return Tr(T::rsentryother).arg(at).arg(e.value);
    case StepEntry::Kind::kQuiet:
      return Tr(T::rsentryquiet).arg(at);
    case StepEntry::Kind::kBack:
      return Tr(T::rsentryback).arg(at);
    case StepEntry::Kind::kDisconnected:
      return Tr(T::rsentrydisconnected).arg(at);
    case StepEntry::Kind::kConnected:
      return Tr(T::rsentryconnected).arg(at, QString::fromStdString(e.text));
  }
  return {};
}
