#include "background_write.h"

#include <QMetaObject>

#include "log_categories.h"

BackgroundWrite::BackgroundWrite(const std::string& path, const FileWriteFn& write, QObject* parent)
    : QObject(parent) {
  qCInfo(lcRecording) << "write starts:" << QString::fromStdString(path);
  worker_ = std::thread([this, path, &write] {
    const SaveResult result = write(path, [this](uint64_t done, uint64_t total) {
      // One report waits at a time, so a fast write does not flood the loop.
      if (!progressPosted_.exchange(true)) {
        QMetaObject::invokeMethod(
            this,
            [this, done, total] {
              progressPosted_.store(false);
              emit progressed(done, total);
            },
            Qt::QueuedConnection);
      }
      return !cancelled_.load();
    });
    // Copied here: the result belongs to this thread.
    const bool ok = result.ok;
    const QString error = QString::fromStdString(result.error);
    QMetaObject::invokeMethod(
        this,
        [this, ok, error] {
          qCInfo(lcRecording) << "write ended:" << (ok ? QStringLiteral("ok") : error);
          emit finished(ok, error);
        },
        Qt::QueuedConnection);
  });
}

BackgroundWrite::~BackgroundWrite() {
  if (worker_.joinable()) worker_.join();
}
