#include "tool_translations.h"

#include <QCoreApplication>
#include <QTranslator>

namespace {

bool InstallCatalogue(QCoreApplication& app, const QString& name, const QLocale& locale) {
  auto* translator = new QTranslator(&app);
  // Tries the locale's languages in order, e.g. de_DE then de.
  if (!translator->load(locale, name, QStringLiteral("_"), QLatin1String(kTranslationsFolder))) {
    delete translator;
    return false;
  }
  QCoreApplication::installTranslator(translator);
  return true;
}

}  // namespace

int InstallToolTranslations(QCoreApplication& app, const QString& tool, const QLocale& locale) {
  int loaded = 0;
  if (InstallCatalogue(app, QStringLiteral("common"), locale)) ++loaded;
  if (InstallCatalogue(app, tool, locale)) ++loaded;
  return loaded;
}
