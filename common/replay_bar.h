// The transport bar shown while a recording replays: play/pause, the speed,
// the position with elapsed and total time, and Stop replay. It renders what
// it is given and passes the user's choices on; it holds no replay state.
#pragma once

#include <QWidget>
#include <cstdint>

#include "replay_pacer.h"

class QComboBox;
class QLabel;
class QSlider;
class QToolButton;

// What the bar shows.
struct ReplayView {
  bool playing = false;
  ReplaySpeed speed = ReplaySpeed::k1;
  uint64_t positionUs = 0;
  uint64_t durationUs = 0;
  bool durationKnown = false;  // else the duration grows as the file is indexed
};

class ReplayBar : public QWidget {
  Q_OBJECT

 public:
  // The speeds offered, in the order of the speed box.
  static constexpr ReplaySpeed kSpeeds[] = {ReplaySpeed::k1, ReplaySpeed::k2, ReplaySpeed::k5,
                                            ReplaySpeed::k10, ReplaySpeed::kMax};
  // The slider's step.
  static constexpr uint64_t kSliderStepUs = 100'000;

  explicit ReplayBar(QWidget* parent = nullptr);
  void Render(const ReplayView& view);

 signals:
  void playPauseClicked();
  void speedChosen(ReplaySpeed speed);
  void seekRequested(uint64_t timeUs);
  void stopClicked();

 private:
  QToolButton* playPause_;
  QComboBox* speed_;
  QSlider* position_;
  QLabel* time_;
  QToolButton* stop_;
};
