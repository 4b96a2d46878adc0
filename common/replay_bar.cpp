/*
 * Builds the replay transport row and keeps it in step with the ReplayView it is given. User
 * actions come out as signals: play/pause, stop, a chosen speed, and seeks in microseconds. The
 * slider counts in 100 ms steps. Render blocks the widgets' signals while it updates them, so its
 * own changes are never reported as user choices.
 */
#include "replay_bar.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QSlider>
#include <QStyle>
#include <QToolButton>
#include <algorithm>
#include <climits>

#include "replay_texts.h"

namespace {
// Prints the enum's integer value followed by a multiplication sign, or "max" for kMax.
QString SpeedName(ReplaySpeed speed) {
  return speed == ReplaySpeed::kMax ? QStringLiteral("max")
                                    : QStringLiteral("%1\u00d7").arg(static_cast<int>(speed));
}
}  // namespace

ReplayBar::ReplayBar(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("replayBar"));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(4, 2, 4, 2);
  playPause_ = new QToolButton(this);
  playPause_->setObjectName(QStringLiteral("btnReplayPlay"));
  speed_ = new QComboBox(this);
  speed_->setObjectName(QStringLiteral("cbReplaySpeed"));
  speed_->setToolTip(Tr(replay_text::hntReplaySpeed));
  // Each item carries the speed's integer value; Render looks it up with findData, and the
  // activated handler casts it back.
  for (ReplaySpeed speed : kSpeeds) speed_->addItem(SpeedName(speed), static_cast<int>(speed));
  position_ = new QSlider(Qt::Horizontal, this);
  position_->setObjectName(QStringLiteral("tbReplayPosition"));
  position_->setToolTip(Tr(replay_text::hntReplayPosition));
  position_->setSingleStep(50);  // 5 s with the arrow keys
  position_->setPageStep(300);   // 30 s with Page Up/Down or a click beside the handle
  time_ = new QLabel(this);
  time_->setObjectName(QStringLiteral("lblReplayTime"));
  stop_ = new QToolButton(this);
  stop_->setObjectName(QStringLiteral("btnStopReplay"));
  stop_->setText(Tr(replay_text::capStopReplay));
  stop_->setToolTip(Tr(replay_text::hntStopReplay));
  stop_->setIcon(QApplication::style()->standardIcon(QStyle::SP_MediaStop));
  stop_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  row->addWidget(playPause_);
  row->addWidget(speed_);
  row->addWidget(position_, 1);
  row->addWidget(time_);
  row->addWidget(stop_);

  connect(playPause_, &QToolButton::clicked, this, &ReplayBar::playPauseClicked);
  connect(stop_, &QToolButton::clicked, this, &ReplayBar::stopClicked);
  // activated fires only on the user's choice, not when Render sets the index.
  connect(speed_, &QComboBox::activated, this, [this](int index) {
    emit speedChosen(static_cast<ReplaySpeed>(speed_->itemData(index).toInt()));
  });
  // A drag seeks once, where it is let go; a click on the groove or a key
  // seeks at once.
  connect(position_, &QSlider::sliderReleased, this, [this] {
    // Slider steps are turned into microseconds; for example, value 50 seeks to 50 × 100,000 =
    // 5,000,000 µs.
    emit seekRequested(static_cast<uint64_t>(position_->value()) * kSliderStepUs);
  });
  connect(position_, &QSlider::valueChanged, this, [this](int value) {
    // Values passed during a drag are ignored; the release handler seeks once.
    if (!position_->isSliderDown())
      emit seekRequested(static_cast<uint64_t>(value) * kSliderStepUs);
  });
  // Starts paused at 0 with an unknown duration.
  Render({});
}

void ReplayBar::Render(const ReplayView& view) {
  playPause_->setIcon(QApplication::style()->standardIcon(view.playing ? QStyle::SP_MediaPause
                                                                       : QStyle::SP_MediaPlay));
  playPause_->setToolTip(Tr(view.playing ? replay_text::hntPause : replay_text::hntPlay));
  const int speedIndex = speed_->findData(static_cast<int>(view.speed));
  if (speedIndex != speed_->currentIndex()) {
    const QSignalBlocker quiet(speed_);
    speed_->setCurrentIndex(speedIndex);
  }
  const auto steps = [](uint64_t us) {
    // Clamped so a long duration cannot overflow the slider's int range; for example, 90 s gives
    // 900 steps.
    return static_cast<int>(std::min<uint64_t>(us / kSliderStepUs, INT_MAX));
  };
  // While the user holds the slider it shows where the user has it.
  if (!position_->isSliderDown()) {
    const QSignalBlocker quiet(position_);
    // The maximum is set before the value, so the value is not clamped to the old maximum.
    position_->setMaximum(steps(view.durationUs));
    position_->setValue(steps(view.positionUs));
  }
  const QString total =
      ReplayTimeText(view.durationUs) + (view.durationKnown ? QString() : QStringLiteral("\u2026"));
  time_->setText(ReplayTimeText(view.positionUs) + QStringLiteral(" / ") + total);
}
