// fcdemo under a German and an English locale: the catalogues compiled into
// the program replace the translatable texts, the fixed texts stay.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QtTest>
#include <cerrno>

#include "common_texts.h"
#include "fcdemo_main.h"
#include "fcdemo_texts.h"
#include "language_test_main.h"
#include "port_help_text.h"
#include "property_texts.h"
#include "tool_translations.h"

class TestFcdemoLanguage : public QObject {
  Q_OBJECT

 private slots:
  // The window is destroyed before the catalogues are removed, so each test's OpenUnder starts
  // with no translator installed and its expected catalogue count holds.
  void cleanup() {
    form.reset();
    RemoveToolTranslations(*QCoreApplication::instance());
  }

  // Expects the process's system locale to be German. Installing without a locale argument uses
  // that locale and must load both the fcdemo and the common catalogue.
  void userLocaleLoadsBothCatalogues() {
    QCOMPARE(QLocale::system().language(), QLocale::German);
    QCOMPARE(InstallToolTranslations(*QCoreApplication::instance(), QStringLiteral("fcdemo")), 2);
    QCOMPARE(Tr(fcdemo_text::capConnect), QStringLiteral("Verbinden"));
  }

  // Each row names an object, one of its properties and the expected German text; germanTexts then
  // checks every row against the open form.
  void germanTexts_data() {
    AddPropertyTextColumns();
    const auto row = AddPropertyTextRow;
    row("acConnect", "text", "Verbinden");
    row("acConnect", "toolTip", "Mit dem gewählten USB-Port verbinden");
    row("acDisconnect", "text", "Trennen");
    row("acScanPorts", "text", "USB-Ports suchen...");
    row("cbPort", "toolTip",
        "Bei Verbindungsproblemen das USB-Kabel ab- und wieder anstecken.\n"
        "Doppelklick aktualisiert die Portliste.");
    row("cbRecord", "text", "CSV aufzeichnen");
    row("cbSpeed", "toolTip",
        "Baudrate wählen. Die Voreinstellung 115200 sollte für Drohne und Kamera funktionieren.");
    row("btnCenter", "text", "Mitte");
    row("btnClose", "toolTip", "Trennen und beenden");
    row("lblBootTime", "text", "Zeit seit dem Start");
    row("StatusBar1", "toolTip",
        "Anzahl gesendeter Nachrichten | Anzahl empfangener Nachrichten | Status");
    row("rgTiltMode", "title", "Neigen");
    row("rgPanMode", "title", "Schwenken");
    row("acSaveSupportBundle", "text", "Support-Paket speichern…");
    // Fixed texts are the same in every language: the program's name (the
    // same word in German), its version, the modes' letters.
    row("TForm1", "windowTitle", "K75 Demo  V0.5 2025-03-11");
    row("rbTiltA", "text", "A");
  }
  void germanTexts() {
    // German for Germany must load both catalogues; with fewer installed, OpenUnder fails before
    // any text is compared.
    OpenUnder(QLocale(QLocale::German, QLocale::Germany), 2);
    ComparePropertyText(*form);
  }

  void germanTabGridAndShared() {
    // An Austrian locale must still load both German catalogues, so region variants reach the same
    // texts as German for Germany.
    OpenUnder(QLocale(QLocale::German, QLocale::Austria), 2);
    auto* tabs = form->findChild<QTabWidget*>(QStringLiteral("pcMain"));
    QCOMPARE(tabs->tabText(tabs->indexOf(form->findChild<QWidget*>(QStringLiteral("tsFC")))),
             QStringLiteral("Demo: Steuerung eines M16/K75"));
    auto* grid = form->findChild<QTableWidget*>(QStringLiteral("gridAttitude"));
    QCOMPARE(grid->item(0, 0)->text(), QStringLiteral("Gimbal"));
    QCOMPARE(grid->item(0, 1)->text(), QStringLiteral("Wert [\u00B0]"));
    QCOMPARE(grid->item(1, 0)->text(), QStringLiteral("Neigen"));
    QCOMPARE(grid->item(2, 0)->text(), QStringLiteral("Schwenken"));
    QCOMPARE(grid->item(3, 0)->text(), QStringLiteral("Rollen"));
    QCOMPARE(form->findChild<QComboBox*>(QStringLiteral("cbPort"))->lineEdit()->placeholderText(),
             QStringLiteral("Serielle Schnittstelle"));
    // The shared texts come from the common catalogue.
    QCOMPARE(Tr(common_text::titSaveFailed), QStringLiteral("Speichern fehlgeschlagen"));
    // A report whose Open step failed with ENOENT must produce the German text naming the device
    // as missing, which shows that the shared port texts are translated too.
    PortOpenReport report;
    report.device = "/dev/ttyUSB7";
    report.failedStep = OpenStep::Open;
    report.error = ENOENT;
    QVERIFY2(OpenReportText(report).contains(QLatin1String("/dev/ttyUSB7 existiert nicht")),
             qPrintable(OpenReportText(report)));
    // The knob's value is a plain number whatever the locale.
    QCOMPARE(form->findChild<QLabel*>(QStringLiteral("lblPanControl"))->text(),
             QStringLiteral("2048"));
  }

  void germanChartTexts() {
    OpenUnder(QLocale(QLocale::German, QLocale::Germany), 2);
    ChartExplorer& charts = form->chartExplorer();
    QCOMPARE(charts.secondsAction()->text(), QStringLiteral("X-Achse in Sekunden"));
    QCOMPARE(charts.clearMarkersAction()->text(), QStringLiteral("Markierungen löschen"));
    QCOMPARE(charts.exportAction()->text(),
             QStringLiteral("Sichtbaren Bereich als CSV exportieren\u2026"));
    // Traced: with min -1.5 and max 2, the range is 2 - (-1.5) = 3.50. The approximate flag adds
    // the leading ≈ sign, and the decimals keep a point even under the German locale.
    ChartHistory::Statistics statistics;
    statistics.count = 3;
    statistics.min = -1.5f;
    statistics.max = 2;
    statistics.mean = 0.25;
    statistics.approximate = true;
    QCOMPARE(
        ChartStatisticsText(statistics),
        QStringLiteral("\u2248 min. -1.50  max. 2.00  Mittel 0.25  Spannweite 3.50  Punkte 3"));
  }

  void englishLocaleKeepsBuiltInTexts() {
    // No catalogue exists for English, so the install returns 0 and every text stays as built into
    // the program.
    OpenUnder(QLocale(QLocale::English, QLocale::UnitedStates), 0);
    QCOMPARE(form->findChild<QAction*>(QStringLiteral("acConnect"))->text(),
             QStringLiteral("Connect"));
    QCOMPARE(form->findChild<QCheckBox*>(QStringLiteral("cbRecord"))->text(),
             QStringLiteral("Record CSV"));
    auto* grid = form->findChild<QTableWidget*>(QStringLiteral("gridAttitude"));
    QCOMPARE(grid->item(0, 1)->text(), QStringLiteral("Value [\u00B0]"));
    QCOMPARE(Tr(common_text::titSaveFailed), QStringLiteral("Save failed"));
  }

 private:
  // Creates the window the way main() does: catalogues first.
  void OpenUnder(const QLocale& locale, int catalogues) {
    // Checking the installed count here makes a missing or extra catalogue fail before the window
    // is built, rather than showing up as a wrong text later.
    QCOMPARE(
        InstallToolTranslations(*QCoreApplication::instance(), QStringLiteral("fcdemo"), locale),
        catalogues);
    // The application name is set from the fixed title before the form is created, so the window
    // is built as main() builds it.
    QApplication::setApplicationName(QString::fromUtf8(fcdemo_text::kApplicationTitle));
    form = std::make_unique<TForm1>();
  }

  // Owned by the test and reset in cleanup, so each test builds a new window under its own locale.
  std::unique_ptr<TForm1> form;
};

K75_LANGUAGE_TEST_MAIN(TestFcdemoLanguage)
#include "fcdemo_language_test.moc"
