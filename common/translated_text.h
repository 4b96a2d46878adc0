// User-visible texts are looked up by id through Qt's id-based translation;
// with no translation installed the built-in English text is used.
#pragma once

#include <QString>
#include <QtGlobal>

// A text module's entry: the id is marked with QT_TRID_NOOP where it is
// defined, so lupdate finds it.
struct TextEntry {
  const char* id;
  const char* english;
};

// The translation of id if one is installed, else english.
QString TranslatedText(const char* id, const char* english);

// The current text of an entry.
inline QString Tr(const TextEntry& entry) {
  return TranslatedText(entry.id, entry.english);
}
