/*
 * Queues save offers and runs them one at a time: Add schedules ShowNext on the event loop,
 * ShowNext makes the front offer current and applies its title, filter and name to the shared
 * dialog state, and Ask opens the file dialog and starts a BackgroundWrite. OnProgress and a
 * delayed progress dialog follow the write, and OnWritten either finishes the offer or asks again.
 * Finish restores the dialog state the offer marks, runs its done callback and schedules the next
 * offer.
 */
#include "offer_queue.h"

#include <QFile>
#include <QFileInfo>
#include <QProgressDialog>
#include <QWidget>

#include "common_texts.h"
#include "log_categories.h"

namespace {
// How long a write runs before its progress dialog appears.
constexpr int kProgressDelayMs = 500;
// The progress dialog counts in thousandths of the write, whatever its byte total.
constexpr int kProgressSteps = 1000;
}  // namespace

OfferQueue::OfferQueue(QWidget* dialogParent, SaveDialogSeam& seam, SaveDialogState& state,
                       QObject* parent)
    : QObject(parent), dialogParent_(dialogParent), seam_(seam), state_(state) {
  // One shot per write; Ask restarts it and OnWritten stops it, so a quick write never shows the
  // dialog.
  progressDelay_.setSingleShot(true);
  progressDelay_.setInterval(kProgressDelayMs);
  connect(&progressDelay_, &QTimer::timeout, this, &OfferQueue::ShowProgress);
}

OfferQueue::~OfferQueue() {
  write_.reset();
  delete progress_.data();
}

void OfferQueue::Add(Offer offer) {
  // Taken before the push, so busyChanged(true) is emitted only when the queue goes from idle to
  // busy.
  const bool wasBusy = Busy();
  waiting_.push_back(std::move(offer));
  if (!wasBusy) emit busyChanged(true);
  // scheduled_ keeps several Adds in one turn of the event loop from queueing more than one
  // ShowNext.
  if (current_ || scheduled_) return;
  scheduled_ = true;
  // From the event loop: the caller (a Disconnect, a lost device) finishes first.
  QTimer::singleShot(0, this, &OfferQueue::ShowNext);
}

void OfferQueue::ShowNext() {
  scheduled_ = false;
  if (current_ || waiting_.empty()) return;
  current_ = std::make_unique<Offer>(std::move(waiting_.front()));
  waiting_.pop_front();
  // The earlier values are kept so Finish can put back the ones the offer asks to restore.
  previousTitle_ = state_.title;
  previousFileName_ = state_.fileName;
  previousFilter_ = state_.filterIndex;
  if (current_->title) state_.title = *current_->title;
  state_.filterIndex = current_->filterIndex;
  state_.fileName = current_->fileName;
  Ask();
}

// The dialog, remembering the chosen file and its folder for the next time.
void OfferQueue::Ask() {
  const std::optional<QString> chosen = seam_.AskFileName(dialogParent_, state_);
  if (!chosen) {
    qCInfo(lcRecording) << "offer declined";
    Finish();
    return;
  }
  // The dialog's folder becomes the chosen file's folder, so the next prompt opens there.
  target_ = QFileInfo(*chosen).absoluteFilePath();
  state_.fileName = target_;
  state_.initialDir = QFileInfo(target_).absolutePath();
  // Reset so a retry does not open its progress dialog at the previous attempt's fraction.
  progressDone_ = 0;
  progressTotal_ = 0;
  write_ =
      std::make_unique<BackgroundWrite>(QFile::encodeName(target_).toStdString(), current_->write);
  connect(write_.get(), &BackgroundWrite::progressed, this, &OfferQueue::OnProgress);
  connect(write_.get(), &BackgroundWrite::finished, this, &OfferQueue::OnWritten);
  // The progress dialog appears only for a write that takes a while.
  progressDelay_.start();
}

void OfferQueue::ShowProgress() {
  if (!write_) return;
  // Built without texts so it keeps Qt's own translated Cancel button.
  progress_ = new QProgressDialog(dialogParent_);
  progress_->setLabelText(Tr(common_text::capSavingFile).arg(target_));
  progress_->setRange(0, kProgressSteps);
  progress_->setObjectName(QStringLiteral("SaveProgress"));
  progress_->setWindowModality(Qt::WindowModal);
  // The 500 ms wait is done by progressDelay_, so the dialog itself shows at once.
  progress_->setMinimumDuration(0);
  // Without auto close and reset, reaching the maximum does not hide the dialog; OnWritten removes
  // it.
  progress_->setAutoClose(false);
  progress_->setAutoReset(false);
  connect(progress_.data(), &QProgressDialog::canceled, this, [this] {
    if (write_) write_->Cancel();
  });
  // Replays the last reported progress, so the dialog opens where the write already is.
  OnProgress(progressDone_, progressTotal_);
  progress_->show();
}

void OfferQueue::OnProgress(quint64 done, quint64 total) {
  progressDone_ = done;
  progressTotal_ = total;
  // A zero total leaves the bar untouched, avoiding a division by zero. Example: 5 MB of 20 MB
  // gives 5 * 1000 / 20 = 250 steps.
  if (progress_ && total > 0) {
    progress_->setValue(static_cast<int>(done * kProgressSteps / total));
  }
}

void OfferQueue::OnWritten(bool ok, const QString& error) {
  progressDelay_.stop();
  if (progress_) progress_->deleteLater();
  progress_ = nullptr;
  // Not from inside its own signal.
  write_.release()->deleteLater();
  if (ok) {
    if (current_->saved) current_->saved(target_);
    Finish();
    return;
  }
  // The progress dialog's Cancel goes back to the file dialog.
  if (error != QLatin1String(kSaveCancelled)) {
    qCInfo(lcRecording) << "write failed:" << target_ << error;
    seam_.ShowError(dialogParent_, Tr(common_text::titSaveFailed),
                    Tr(common_text::errCreateFile).arg(target_, error));
  }
  // The same offer stays current and the dialog opens again, so an offer ends only when saved or
  // declined.
  Ask();
}

void OfferQueue::Finish() {
  if (current_->restoreTitle) state_.title = previousTitle_;
  if (current_->restoreFilter) state_.filterIndex = previousFilter_;
  if (current_->restoreFileName) state_.fileName = previousFileName_;
  // current_ is empty before done runs, so a done callback that adds an offer finds no offer
  // shown.
  const std::unique_ptr<Offer> done = std::move(current_);
  if (done->done) done->done();
  if (!waiting_.empty()) {
    scheduled_ = true;
    QTimer::singleShot(0, this, &OfferQueue::ShowNext);
    return;
  }
  // Only when no offer waits does the queue report idle.
  emit busyChanged(false);
}
