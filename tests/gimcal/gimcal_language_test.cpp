// gimcal under a German and an English locale: the catalogues compiled into
// the program replace the translatable texts, the fixed texts stay.
#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableWidget>
#include <QtTest>

#include "common_texts.h"
#include "gimcal_main.h"
#include "gimcal_texts.h"
#include "language_test_main.h"
#include "property_texts.h"
#include "tool_translations.h"

class TestGimcalLanguage : public QObject {
  Q_OBJECT

 private slots:
  // Removes the installed catalogues after each test so the next one installs its own from a clean
  // application.
  void cleanup() {
    form.reset();
    RemoveToolTranslations(*QCoreApplication::instance());
  }

  void userLocaleLoadsBothCatalogues() {
    QCOMPARE(QLocale::system().language(), QLocale::German);
    // Two catalogues are expected under the German locale, one for the tool's texts and one for
    // the shared texts, checked by one text from each.
    QCOMPARE(InstallToolTranslations(*QCoreApplication::instance(), QStringLiteral("gimcal")), 2);
    QCOMPARE(Tr(gimcal_texts::capconnect), QStringLiteral("Verbinden"));
    QCOMPARE(Tr(common_text::titSaveFailed), QStringLiteral("Speichern fehlgeschlagen"));
  }

  // Each row names an object, one of its properties and the German text it must show after
  // construction.
  void germanTexts_data() {
    AddPropertyTextColumns();
    const auto row = AddPropertyTextRow;
    row("acConnect", "text", "Verbinden");
    row("btnDisconnect", "toolTip", "UART vom USB-Port trennen");
    row("cbRecord", "text", "CSV aufzeichnen");
    row("acSaveText", "text", "Text &speichern");
    row("acDeleteText", "toolTip", "Die Liste der Textnachrichten leeren.");
    row("btnReboot", "text", "Neustart");
    row("lblWarning", "text",
        "Keine Gewährleistung. Sie benutzen dieses Werkzeug auf eigene Gefahr!");
    row("lblPowerCycle", "toolTip",
        "Trennen, Kamera ausschalten, einen Moment warten,\nKamera einschalten und verbinden.");
    row("btnVersion", "text", "SW-Versionen");
    row("panelTempCali", "toolTip",
        "Dies erfordert ein besonderes Verfahren. Tun Sie das nur, wenn Sie genau wissen, was Sie "
        "tun!");
    // The title is checked in full, version included.
    row("TForm1", "windowTitle", "K75 Gimbal-Kalibrierung  V1.0 2025-03-11");
    row("lblBootTime", "text", "Zeit seit Start:");
    row("lblGimbalBootTime", "text", "Zeitstempel");
    row("btnMotorTest", "text", "Motortest");
    row("btnVibration", "text", "Vibrationstest");
    row("lblPowerCycle", "text", "Kamera aus- und einschalten");
    row("lblTempCali", "text", "IMU-Temperaturkalibrierung");
    row("mnWrapLines", "text", "Zeilen umbrechen");
    row("acSaveSupportBundle", "text", "Support-Paket speichern…");
    // Fixed: the calibration commands as the gimbal's manual names them, the
    // product's name, and the values the gimbal names itself.
    row("btnYawEncErs", "text", "YawEncErase");
    row("btnAccCali", "text", "AccCali");
    row("Label1", "text", "M16 / K75");
  }
  void germanTexts() {
    OpenUnder(QLocale(QLocale::German, QLocale::Germany), 2);
    ComparePropertyText(*form);
  }

  // A Swiss German locale still loads both catalogues: the German ones serve this region too.
  void germanTabAndTable() {
    OpenUnder(QLocale(QLocale::German, QLocale::Switzerland), 2);
    auto* tabs = form->findChild<QTabWidget*>(QStringLiteral("pcMain"));
    QCOMPARE(tabs->tabText(tabs->indexOf(form->findChild<QWidget*>(QStringLiteral("tsZMT")))),
             QStringLiteral("Gimbal-Kalibrierung K75"));
    auto* grid = form->findChild<QTableWidget*>(QStringLiteral("gridPower"));
    // One heading per row of the first column; the measured quantity names such as Angle_X stay
    // untranslated and row 7 has an empty heading.
    const QStringList headings = {"Empfangene Daten", "Angle_X",  "Angle_Y",   "Angle_Z",
                                  "Encode_P",         "Encode_R", "Encode_Y",  "",
                                  "Spannung",         "Strom",    "Temperatur"};
    for (int row = 0; row < headings.size(); ++row) {
      QCOMPARE(grid->item(row, 0)->text(), headings.at(row));
    }
    // Row 0 of the value column holds the column's own heading, which ShownIn in the replay test
    // skips.
    QCOMPARE(grid->item(0, 1)->text(), QStringLiteral("Wert"));
    QCOMPARE(form->findChild<QComboBox*>(QStringLiteral("cbPort"))->lineEdit()->placeholderText(),
             QStringLiteral("Serielle Schnittstelle"));
  }

  void englishLocaleKeepsBuiltInTexts() {
    // No catalogue is installed for English, so the texts built into the program show unchanged.
    OpenUnder(QLocale(QLocale::English, QLocale::UnitedKingdom), 0);
    QCOMPARE(form->findChild<QAction*>(QStringLiteral("acConnect"))->text(),
             QStringLiteral("Connect"));
    QCOMPARE(Tr(gimcal_texts::errnousbport), QStringLiteral("No USB port available"));
  }

 private:
  // Creates the window the way main() does: catalogues first.
  void OpenUnder(const QLocale& locale, int catalogues) {
    // Catalogues must be installed before the window is built, since texts set at construction are
    // translated only then.
    QCOMPARE(
        InstallToolTranslations(*QCoreApplication::instance(), QStringLiteral("gimcal"), locale),
        catalogues);
    form = std::make_unique<TForm1>(QStringList{QStringLiteral("gimcal")});
  }

  std::unique_ptr<TForm1> form;
};

K75_LANGUAGE_TEST_MAIN(TestGimcalLanguage)
#include "gimcal_language_test.moc"
