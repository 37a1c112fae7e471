#pragma once

#include <string>

namespace engine {

enum class SystemLanguage { Unknown, English, Japanese, Chinese, Korean, French, German, Spanish };

// The running program: system language, links, quitting.
class Application {
  public:
    static SystemLanguage systemLanguage();
    // Two-letter code, "en" when unknown.
    static std::string languageCode();
    // Reads a locale name ("ja_JP.UTF-8", "ja", "en-US").
    static SystemLanguage LanguageFromLocale(const std::string& locale);
    static bool OpenURL(const std::string& url);
    static void Quit();
};

}  // namespace engine
