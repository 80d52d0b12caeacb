#pragma once
#include <string>

namespace eng {

// The device's language as a lower-case ISO 639 code ("ru_RU.UTF-8" -> "ru"), read from
// LC_ALL, then LC_MESSAGES, then LANG (the first one set wins, as the C library does).
// "C", "POSIX" or nothing set give "en".
std::string SystemLanguage();

// The language code of one locale text ("uk_UA.UTF-8" -> "uk", "de" -> "de", "C" -> "en").
std::string LanguageOfLocale(const std::string& locale);

}  // namespace eng
