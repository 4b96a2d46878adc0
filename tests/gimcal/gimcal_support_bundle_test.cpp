// "Save support bundle…" of the calibration window: one .tar.gz, unpacked
// here with tar, holding each part a support engineer needs.
#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLoggingCategory>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>
#include <filesystem>

#include "diagnostics_log.h"
#include "gimcal_main.h"
#include "gimcal_test_frames.h"
#include "k75_version.h"
#include "pty_pair.h"
#include "scripted_save_dialog.h"
#include "spool_folder.h"
#include "text_log.h"
#include "tool_test_main.h"

namespace {

// Returns a marker instead of empty bytes when the file cannot be read, so a comparison against
// expected content fails visibly.
QByteArray FileBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// Creates the parent folders first; any failure aborts the run, since the test's premise would be
// missing.
void WriteFile(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
    qFatal("cannot write %s", qPrintable(path));
  }
}

// The reports folder sits beside the spool folder, under the spool folder's parent.
QString ReportsFolder() {
  return QString::fromStdString(
      (std::filesystem::path(DefaultSpoolFolder()).parent_path() / "reports").string());
}

}  // namespace

class TestGimcalSupportBundle : public QObject {
  Q_OBJECT

 private slots:
  // Installed once for all tests so the bundle's diagnostics log captures every logging category.
  void initTestCase() { diagnostics_log::Install(); }
  void init() {
    // A run's spools stay until saved: each test starts without any.
    QDir(QString::fromStdString(DefaultSpoolFolder())).removeRecursively();
    QDir(ReportsFolder()).removeRecursively();
    auto scripted = std::make_unique<ScriptedSaveDialog>();
    dialog_ = scripted.get();
    form_ = std::make_unique<TForm1>(QStringList{QStringLiteral("gimcal")}, std::move(scripted));
    // Loads the stored settings, so the settings file in the bundle reflects the window's state.
    form_->ReadStoredProperties();
  }
  void cleanup() {
    form_.reset();
    // Resets the logging rules so the hiding rules of one test do not reach the next.
    QLoggingCategory::setFilterRules(QString());
  }

  void bundle_holdsEveryPart();
  void bundle_withoutRecordingOrReport_leavesThemOut();

 private:
  // Saves a bundle through the scripted dialog and unpacks it; returns the
  // bundle's folder.
  QString SaveAndUnpack() {
    const QString path = files_.filePath(QStringLiteral("bundle.tar.gz"));
    // Removes an earlier bundle so the tar below can only unpack this save's file.
    QFile::remove(path);
    // Replaces any unused answers so the save dialog is answered with exactly this path.
    dialog_->answers = {path};
    form_->findChild<QAction*>(QStringLiteral("acSaveSupportBundle"))->trigger();
    // The dialog is asked from the event loop and the bundle written on a worker.
    const QLabel* panel = form_->findChild<QLabel*>(QStringLiteral("StatusPanel2"));
    const QString saved = QStringLiteral("Support bundle saved: ") + path;
    // Returns an empty string on any failure; callers check with isEmpty.
    if (!QTest::qWaitFor([&] { return panel->text() == saved; }, 10000)) {
      qWarning("status: %s", qPrintable(panel->text()));
      return {};
    }
    const QString into = files_.filePath(QStringLiteral("unpacked"));
    QDir(into).removeRecursively();
    QDir().mkpath(into);
    QProcess tar;
    tar.start(QStringLiteral("tar"), {QStringLiteral("-xzf"), path, QStringLiteral("-C"), into});
    if (!tar.waitForFinished(10000) || tar.exitCode() != 0) {
      qWarning("tar: %s", tar.readAllStandardError().constData());
      return {};
    }
    const QStringList folders = QDir(into).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    // The bundle must unpack into exactly one top-level folder; anything else yields an empty
    // string.
    return folders.size() == 1 ? QDir(into).filePath(folders.first()) : QString();
  }

  ScriptedSaveDialog* dialog_ = nullptr;
  std::unique_ptr<TForm1> form_;
  QTemporaryDir files_;
};

void TestGimcalSupportBundle::bundle_holdsEveryPart() {
  // Off for the terminal, kept for the bundle.
  QLoggingCategory::setFilterRules(QStringLiteral("k75.*=false"));
  qCDebug(k75Support) << "a line the rules hide";

  PtyPair pty;
  QVERIFY(pty.ok());
  form_->findChild<QCheckBox*>(QStringLiteral("cbRecord"))->setChecked(true);
  form_->SetPortText(QString::fromStdString(pty.slavePath()));
  form_->findChild<QAction*>(QStringLiteral("acConnect"))->trigger();
  QTRY_VERIFY(form_->link().PortConnected && !form_->Settling());
  // A heartbeat with message id 0 and a 9-byte payload, written from the device side of the
  // pseudo-terminal.
  QVERIFY(pty.Write(WireBytes(MakeFrame(0, Payload(9)))));
  QTRY_COMPARE(form_->link().MsgsReceived, uint64_t(1));
  // The session hands spooled frames to the kernel within a moment.
  const QString spoolFolder = QString::fromStdString(DefaultSpoolFolder());
  // value(0) yields an empty file info of size 0 while no spool exists yet, so the wait repeats
  // until the 8 time bytes and 21 frame bytes are on disk.
  QTRY_COMPARE(QDir(spoolFolder).entryInfoList({QStringLiteral("gimcal_*.tlog")}).value(0).size(),
               qint64(8 + 21));

  auto* log = form_->findChild<TextLog*>(QStringLiteral("GIMBALtext"));
  // A 308-character line checks that the bundled text log keeps long lines whole.
  const QString longLine = QStringLiteral("version ") + QString(300, QLatin1Char('x'));
  log->AppendLines({QStringLiteral("first line"), longLine});

  // Two runs of the guided calibration: the newer report goes in.
  WriteFile(ReportsFolder() + QStringLiteral("/run-older.txt"), "older run\n");
  QFile older(ReportsFolder() + QStringLiteral("/run-older.txt"));
  QVERIFY(older.open(QIODevice::ReadWrite));
  // Dating the older report an hour back lets the bundle pick the newer one by modification time.
  QVERIFY(older.setFileTime(QDateTime::currentDateTime().addSecs(-3600),
                            QFileDevice::FileModificationTime));
  older.close();
  WriteFile(ReportsFolder() + QStringLiteral("/run-newer.txt"), "newer run: AccCali done\n");

  const QString bundle = SaveAndUnpack();
  QVERIFY(!bundle.isEmpty());
  // The last request the dialog received holds the title and file name the window proposed.
  const SaveDialogState& asked = dialog_->asked.last();
  QCOMPARE(asked.title, QStringLiteral("Save support bundle"));
  // The proposed name carries an 8-digit and a 6-digit group between the tool name and the
  // extension.
  QVERIFY2(QRegularExpression(QStringLiteral("^k75-support_gimcal_\\d{8}_\\d{6}\\.tar\\.gz$"))
               .match(asked.fileName)
               .hasMatch(),
           qPrintable(asked.fileName));
  // The unpacked folder takes the proposed file name without ".tar.gz".
  QCOMPARE(QFileInfo(bundle).fileName() + QStringLiteral(".tar.gz"), asked.fileName);

  const QString about = QString::fromUtf8(FileBytes(bundle + QStringLiteral("/about.txt")));
  for (const QString& part :
       {QStringLiteral("tool: gimcal\n"), QStringLiteral("version: ") + QLatin1String(kK75Version),
        QStringLiteral("build: "), QStringLiteral("Qt: ") + QLatin1String(qVersion()),
        QStringLiteral("kernel: Linux ")}) {
    QVERIFY2(about.contains(part), qPrintable(about));
  }
  // The copy is compared only on hosts that have the file.
  if (QFile::exists(QStringLiteral("/etc/os-release"))) {
    QCOMPARE(FileBytes(bundle + QStringLiteral("/os-release")),
             FileBytes(QStringLiteral("/etc/os-release")));
  }
  const QString settings =
      QString::fromUtf8(FileBytes(bundle + QStringLiteral("/settings/gimcal.conf")));
  // The stored settings include the Record box ticked before Connect.
  QVERIFY2(settings.contains(QStringLiteral("cbRecord.Checked=true")), qPrintable(settings));

  const QString ports = QString::fromUtf8(FileBytes(bundle + QStringLiteral("/ports.txt")));
  // The port report must name the user, the session's groups, the connected device path on a line
  // of its own, a mode and this program.
  for (const QString& part : {QStringLiteral("user: "), QStringLiteral("groups of this session:"),
                              QString::fromStdString(pty.slavePath()) + QLatin1Char('\n'),
                              QStringLiteral("mode 0"), QStringLiteral("this program")}) {
    QVERIFY2(ports.contains(part), qPrintable(ports));
  }

  const QString diagnostics =
      QString::fromUtf8(FileBytes(bundle + QStringLiteral("/diagnostics.log")));
  QVERIFY2(diagnostics.contains(QStringLiteral("k75.support debug: a line the rules hide")),
           qPrintable(diagnostics));

  QCOMPARE(FileBytes(bundle + QStringLiteral("/gimcal-text-log.txt")),
           (QStringLiteral("first line\n") + longLine + QLatin1Char('\n')).toUtf8());
  QCOMPARE(FileBytes(bundle + QStringLiteral("/calibration-report/run-newer.txt")),
           QByteArray("newer run: AccCali done\n"));
  // Only the newest report is bundled.
  QVERIFY(!QFile::exists(bundle + QStringLiteral("/calibration-report/run-older.txt")));

  // The running connection's spool: a telemetry log of the frame received
  // (8 bytes of time, then the frame).
  const QStringList spools =
      QDir(bundle + QStringLiteral("/recording")).entryList({QStringLiteral("gimcal_*.tlog")});
  QCOMPARE(spools.size(), 1);
  const QByteArray spool = FileBytes(bundle + QStringLiteral("/recording/") + spools.first());
  QCOMPARE(spool.size(), 8 + 21);  // HEARTBEAT: 12 header and checksum bytes, 9 payload
  // The frame starts right after the 8 time bytes.
  QCOMPARE(static_cast<uint8_t>(spool.at(8)), uint8_t(0xFD));

  // The text log goes on after the bundle: lines held back meanwhile follow.
  log->AppendLine(QStringLiteral("after the bundle"));
  // The last line must be the one appended after the bundle, so appending works again once the
  // bundle is written.
  QCOMPARE(log->Lines().last(), QStringLiteral("after the bundle"));
}

void TestGimcalSupportBundle::bundle_withoutRecordingOrReport_leavesThemOut() {
  const QString bundle = SaveAndUnpack();
  QVERIFY(!bundle.isEmpty());
  // With no connection and no report, the bundle holds only these six entries; sorting makes the
  // comparison independent of listing order.
  QStringList entries = QDir(bundle).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
  entries.sort();
  QCOMPARE(entries, (QStringList{"about.txt", "diagnostics.log", "gimcal-text-log.txt",
                                 "os-release", "ports.txt", "settings"}));
  // A fresh window has no text lines, so the bundled text log is empty.
  QCOMPARE(FileBytes(bundle + QStringLiteral("/gimcal-text-log.txt")), QByteArray());
}

K75_TOOL_TEST_MAIN(TestGimcalSupportBundle)
#include "gimcal_support_bundle_test.moc"
