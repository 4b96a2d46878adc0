// The guided calibration beside the main window: renders the procedure's run
// (steps, their states and the gimbal's replies under each) and passes the
// operator's actions in. Not modal, and not a store of state: everything it
// shows comes from the CalibrationProcedure.
#pragma once

#include <QTimer>
#include <QWidget>
#include <cstdint>
#include <optional>

#include "calibration_procedure.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;
class QWidget;
class OfferQueue;

class CalibrationWindow : public QWidget {
  Q_OBJECT
 public:
  // The offers are the main window's, so "Save report…" waits for any save
  // before it and remembers the folder like every other save.
  CalibrationWindow(CalibrationProcedure& procedure, OfferQueue& offers, QWidget* parent);
  ~CalibrationWindow() override;

  // Shows the window beside its parent. Without a run it takes up the one an
  // earlier gimcal left unfinished, if the operator wants, or starts one.
  void Open();
  // Shows what changed; the window's tick calls it while the window is shown.
  void Render();

  const CalibrationProcedure& procedure() const { return procedure_; }

 signals:
  // "Send step": the main window sends the code as the panel's button does.
  void sendRequested(uint8_t code);

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildWidgets();
  void PlaceBesideParent();
  void ContinueFound();
  void StartNew();
  void SaveReport();
  void NoteEdited();
  void RenderStep(int index);
  QString StateText(int index) const;
  QString EntryText(const StepEntry& entry) const;

  CalibrationProcedure& procedure_;
  OfferQueue& offers_;
  std::optional<CalibrationProcedure::Unfinished> found_;
  QTimer tick_;
  QTimer noteTimer_;   // the note is stored once typing pauses
  int followed_ = -1;  // the step the view last scrolled to

  QLabel* lblInstruction_ = nullptr;
  QLabel* lblConnection_ = nullptr;
  QLabel* lblReport_ = nullptr;
  QWidget* resumeBar_ = nullptr;
  QLabel* lblResume_ = nullptr;
  QPushButton* btnContinue_ = nullptr;
  QPushButton* btnStartNew_ = nullptr;
  QTreeWidget* steps_ = nullptr;
  QPushButton* btnBack_ = nullptr;
  QPushButton* btnSendStep_ = nullptr;
  QPushButton* btnSkipStep_ = nullptr;
  QPushButton* btnNextStep_ = nullptr;
  QPushButton* btnSaveReport_ = nullptr;
  QPushButton* btnClose_ = nullptr;
  QPlainTextEdit* note_ = nullptr;
};
