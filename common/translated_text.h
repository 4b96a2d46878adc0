// User-visible texts are looked up by id through Qt's id-based translation;
// with no translation installed the built-in English text is used.
#pragma once

#include <QString>

struct TextEntry {
  const char* id;
  const char* english;
};

// The translation of id if one is installed, else english.
QString TranslatedText(const char* id, const char* english);
