// What is waiting to be saved: a finished connection's recording, gimcal's
// text log, a recording an earlier run left behind. Each becomes an offer in
// this queue; the save dialog for the first one is shown from the event loop,
// its file is written on a worker (a window-modal progress dialog appears
// when that takes longer than half a second), and the next offer follows.
// A failed write shows its reason and asks again; Cancel in the dialog
// declines the offer. Nothing here waits in an event loop of its own.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <deque>
#include <functional>
#include <memory>
#include <optional>

#include "background_write.h"
#include "save_dialog.h"

class QProgressDialog;
class QWidget;

struct Offer {
  // The dialog's file type entry and proposed name.
  int filterIndex = SaveFilter::kCsv;
  QString fileName;
  // A title of its own; restoreTitle gives the dialog its earlier one back
  // when the offer is done.
  std::optional<QString> title;
  bool restoreTitle = false;
  // The dialog's file type, and its proposed name, go back to the earlier
  // ones when the offer is done (the chosen folder is remembered anyway): for
  // files that are not recordings, so the next recording's prompt stays as it was.
  bool restoreFilter = false;
  bool restoreFileName = false;
  // Runs on the worker: everything it reads is its own (copied, or owned by
  // the offer) until the write has finished.
  FileWriteFn write;
  // On the window's thread, after the file was written.
  std::function<void(const QString& path)> saved;
  // On the window's thread once the offer is done: saved, or declined.
  std::function<void()> done;
};

class OfferQueue : public QObject {
  Q_OBJECT

 public:
  // The dialog and its state belong to the window; both outlive the queue.
  OfferQueue(QWidget* dialogParent, SaveDialogSeam& seam, SaveDialogState& state,
             QObject* parent = nullptr);
  // A write that runs is finished first (the worker is joined).
  ~OfferQueue() override;

  // Shown after the offers before it, from the event loop.
  void Add(Offer offer);
  // Offers wait, the dialog is open or a file is being written.
  bool Busy() const { return current_ != nullptr || !waiting_.empty(); }
  bool Writing() const { return write_ != nullptr; }

 signals:
  void busyChanged(bool busy);

 private:
  void ShowNext();
  void Ask();
  void OnProgress(quint64 done, quint64 total);
  void OnWritten(bool ok, const QString& error);
  void Finish();
  void ShowProgress();

  QWidget* dialogParent_;
  SaveDialogSeam& seam_;
  SaveDialogState& state_;
  std::deque<Offer> waiting_;
  std::unique_ptr<Offer> current_;
  QString previousTitle_;
  QString previousFileName_;
  int previousFilter_ = SaveFilter::kCsv;
  QString target_;  // the chosen file of the running write
  std::unique_ptr<BackgroundWrite> write_;
  QTimer progressDelay_;
  QPointer<QProgressDialog> progress_;
  quint64 progressDone_ = 0;
  quint64 progressTotal_ = 0;
  bool scheduled_ = false;
};
