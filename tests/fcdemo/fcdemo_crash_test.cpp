// A recording window killed with SIGKILL: the next start offers what it had
// recorded, short of at most the last second. The program runs itself a second
// time as the window that is killed ("--record-on <port>").
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <cstring>

#include "fcdemo_main.h"
#include "frame_bytes.h"
#include "frame_encoder.h"
#include "pty_pair.h"
#include "scripted_save_dialog.h"

namespace {

// HEARTBEAT whose first two payload bytes count the frames.
std::vector<uint8_t> CountedFrame(uint16_t count) {
  TMavMessage msg;
  StartFrame(msg, 9);
  msg.Bytes[5] = 1;
  msg.Bytes[6] = 154;
  msg.Bytes[10] = count & 0xFF;
  msg.Bytes[11] = count >> 8;
  FinishFrame(msg, GetCrcExtra(0));
  return WireBytes(msg);
}

// Records of a telemetry log: 8 bytes of time, then a frame of 12 + its
// length byte's count of bytes.
std::vector<std::vector<uint8_t>> TlogFrames(const QByteArray& data) {
  std::vector<std::vector<uint8_t>> frames;
  const auto* bytes = reinterpret_cast<const uint8_t*>(data.constData());
  size_t at = 0;
  while (at + 10 <= static_cast<size_t>(data.size())) {
    const size_t size = bytes[at + 9] + 12u;
    if (at + 8 + size > static_cast<size_t>(data.size())) break;
    frames.emplace_back(bytes + at + 8, bytes + at + 8 + size);
    at += 8 + size;
  }
  return frames;
}

// The window that gets killed: recording ticked, connected to the port.
int RunRecordingWindow(int argc, char* argv[], const char* port) {
  QApplication app(argc, argv);
  TForm1 form;
  form.ReadStoredProperties();
  form.show();
  QTimer::singleShot(300, &form, [&form, port] {
    form.findChild<QComboBox*>(QStringLiteral("cbPort"))->setEditText(QString::fromLocal8Bit(port));
    form.findChild<QCheckBox*>(QStringLiteral("cbRecord"))->setChecked(true);
    form.findChild<QAction*>(QStringLiteral("acConnect"))->trigger();
    std::printf("connected\n");
    std::fflush(stdout);
  });
  return QApplication::exec();
}

}  // namespace

class FcdemoCrashTest : public QObject {
  Q_OBJECT

 private slots:
  void killedRecordingIsOfferedAtTheNextStart() {
    QTemporaryDir state;
    QTemporaryDir config;
    QTemporaryDir out;
    PtyPair pty;
    QVERIFY(pty.ok());
    QProcess window;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_STATE_HOME"), state.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    window.setProcessEnvironment(env);
    window.start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--record-on"), QString::fromStdString(pty.slavePath())});
    QVERIFY(window.waitForStarted());
    QVERIFY(window.waitForReadyRead(10000));
    QVERIFY(window.readAll().contains("connected"));

    // A frame every 5 ms for 2.5 s, each write's time kept.
    QElapsedTimer clock;
    clock.start();
    std::vector<qint64> writtenAt;
    while (clock.elapsed() < 2500) {
      writtenAt.push_back(clock.elapsed());
      QVERIFY(pty.Write(CountedFrame(static_cast<uint16_t>(writtenAt.size() - 1))));
      QTest::qWait(5);
    }
    const qint64 killedAt = clock.elapsed();
    window.kill();  // SIGKILL
    QVERIFY(window.waitForFinished());

    qputenv("XDG_STATE_HOME", state.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    auto dialog = std::make_unique<ScriptedSaveDialog>();
    ScriptedSaveDialog& asked = *dialog;
    const QString target = out.filePath(QStringLiteral("recovered.tlog"));
    asked.answers << target;
    TForm1 next(std::move(dialog));
    next.ReadStoredProperties();
    next.OfferUnsavedRecordings();
    QTRY_COMPARE(asked.asked.size(), 1);
    QTRY_VERIFY(QFile::exists(target));
    QVERIFY(asked.asked.first().title.startsWith(QStringLiteral("Save unsaved recording from ")));
    // The stored record box came back ticked although the window never closed.
    QVERIFY(next.findChild<QCheckBox*>(QStringLiteral("cbRecord"))->isChecked());

    QFile file(target);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const std::vector<std::vector<uint8_t>> frames = TlogFrames(file.readAll());
    QVERIFY(!frames.empty());
    for (size_t i = 0; i < frames.size(); ++i) QCOMPARE(frames[i], CountedFrame(uint16_t(i)));
    // Every frame written more than a second before the kill is there.
    const size_t firstMissing = frames.size();
    qInfo("recovered %zu of %zu frames written", frames.size(), writtenAt.size());
    QVERIFY(firstMissing <= writtenAt.size());
    if (firstMissing < writtenAt.size()) {
      QVERIFY2(writtenAt[firstMissing] >= killedAt - 1000,
               qPrintable(QStringLiteral("first missing frame written %1 ms before the kill")
                              .arg(killedAt - writtenAt[firstMissing])));
    }
    QVERIFY(QDir(state.filePath(QStringLiteral("k75-tools/recordings")))
                .entryList({QStringLiteral("fcdemo_*.tlog")}, QDir::Files)
                .isEmpty());
  }
};

int main(int argc, char* argv[]) {
  if (argc == 3 && std::strcmp(argv[1], "--record-on") == 0) {
    return RunRecordingWindow(argc, argv, argv[2]);
  }
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  FcdemoCrashTest test;
  return QTest::qExec(&test, argc, argv);
}
#include "fcdemo_crash_test.moc"
