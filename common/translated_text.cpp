#include "translated_text.h"

#include <QtGlobal>

QString TranslatedText(const char* id, const char* english) {
  const QString translated = qtTrId(id);
  // qtTrId hands back the id itself when no translation has it.
  if (translated == QLatin1String(id)) return QString::fromUtf8(english);
  return translated;
}
