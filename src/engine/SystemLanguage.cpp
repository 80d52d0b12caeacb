/*
 * Finds the language in the environment: SystemLanguage takes the first variable that is not
 * empty, and LanguageOfLocale cuts it at the first separator.
 */
#include "engine/SystemLanguage.h"

#include <cctype>
#include <cstdlib>

namespace eng {

std::string LanguageOfLocale(const std::string& locale) {
    std::string code;
    for (char c : locale) {
        if (c == '_' || c == '.' || c == '@' || c == '-') break;
        // tolower is undefined for negative values other than EOF, hence the cast.
        code += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    if (code.empty() || code == "c" || code == "posix") return "en";
    return code;
}

std::string SystemLanguage() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(name);
        if (v && *v) return LanguageOfLocale(v);
    }
    return "en";
}

}  // namespace eng
