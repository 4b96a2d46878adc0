// The fcdemo window as the tests drive it: a fresh settings folder per test,
// a save dialog that answers from a script, and lookups by object name.
#pragma once

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <memory>
#include <optional>
#include <string>

#include "fcdemo_main.h"
#include "fire_timer.h"
#include "scripted_save_dialog.h"

class FormUnderTest {
 public:
  // Every test starts as on a machine where fcdemo never ran.
  FormUnderTest() {
    QApplication::setApplicationName(QStringLiteral("K75 Demo"));
    qputenv("XDG_CONFIG_HOME", config_.path().toLocal8Bit());
  }

  // Creates the window as the program does, shows it and waits until it is
  // active: activation stops the timers, so it must come before any Connect.
  TForm1& Open() {
    form_.reset();
    auto dialog = std::make_unique<ScriptedSaveDialog>();
    saveDialog_ = dialog.get();
    form_ = std::make_unique<TForm1>(std::move(dialog));
    form_->ReadStoredProperties();
    form_->show();
    if (!QTest::qWaitForWindowActive(form_.get())) qFatal("window not activated");
    return *form_;
  }

  TForm1& form() { return *form_; }
  ScriptedSaveDialog& saveDialog() { return *saveDialog_; }
  QString FilePath(const QString& name) const { return config_.filePath(name); }

  template <class T>
  T* Child(const char* name) {
    T* child = form_->findChild<T*>(QLatin1String(name));
    if (!child) qFatal("no child %s", name);
    return child;
  }
  QString Status(int panel) {
    return Child<QLabel>(QStringLiteral("StatusBar1Panel%1").arg(panel).toLatin1())->text();
  }
  bool TimersRunning() {
    return Child<QTimer>("timerFCHeartbeat")->isActive() ||
           Child<QTimer>("timerFCCommand")->isActive();
  }
  // The stream held: the heartbeat, the command timer and the delayed start
  // of the command timer stopped.
  void StopTimers() {
    for (const char* name : {"timerFCHeartbeat", "commandStart", "timerFCCommand"}) {
      Child<QTimer>(name)->stop();
    }
  }
  void FireHeartbeat() { FireTimer(Child<QTimer>("timerFCHeartbeat")); }
  void ConnectTo(const std::string& device) {
    Child<QComboBox>("cbPort")->setEditText(QString::fromStdString(device));
    Child<QAction>("acConnect")->trigger();
    // The port settles before the connection runs.
    (void)QTest::qWaitFor([this] { return !form_->Settling(); }, 2000);
  }

 private:
  QTemporaryDir config_;
  std::unique_ptr<TForm1> form_;
  ScriptedSaveDialog* saveDialog_ = nullptr;
};
