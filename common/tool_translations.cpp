#include "tool_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace {

bool InstallCatalogue(QCoreApplication& app, const QString& name, const QLocale& locale,
                      const QString& folder) {
  auto* translator = new QTranslator(&app);
  // Tries the locale's languages in order, e.g. de_DE then de.
  if (!translator->load(locale, name, QStringLiteral("_"), folder)) {
    delete translator;
    return false;
  }
  QCoreApplication::installTranslator(translator);
  return true;
}

}  // namespace

int InstallToolTranslations(QCoreApplication& app, const QString& tool, const QLocale& locale) {
  const QString own = QLatin1String(kTranslationsFolder);
  int loaded = 0;
  if (InstallCatalogue(app, QStringLiteral("common"), locale, own)) ++loaded;
  if (InstallCatalogue(app, tool, locale, own)) ++loaded;
  // Qt's own texts (the buttons of message boxes, the file dialog) where the
  // system has them (Debian: qt6-translations-l10n); not counted, and their
  // absence leaves those texts in English.
  if (loaded > 0) {
    InstallCatalogue(app, QStringLiteral("qtbase"), locale,
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath));
  }
  return loaded;
}
