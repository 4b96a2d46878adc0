// The German (or any other) catalogue of a tool, compiled into the program
// as a resource, installed as the application's translator.
#pragma once

#include <QLocale>
#include <QString>

class QCoreApplication;

// Resource folder that holds the compiled catalogues (<name>_<language>.qm).
inline constexpr char kTranslationsFolder[] = ":/i18n";

// Installs, for the languages of locale, the catalogue of the texts both
// tools share ("common") and the one of tool (e.g. "fcdemo"); both belong to
// app and live as long as it does. Returns how many catalogues were loaded:
// 0 under a language with no catalogue, where the built-in English stays.
// Where one was loaded, Qt's own catalogue of the system (qtbase_<language>)
// follows when it is installed. The default locale is the user's (LANGUAGE, LC_ALL, LC_MESSAGES,
// LANG).
int InstallToolTranslations(QCoreApplication& app, const QString& tool,
                            const QLocale& locale = QLocale::system());
