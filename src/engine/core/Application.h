#pragma once

#include <string>

namespace engine {

enum class SystemLanguage { Unknown, English, Japanese, Chinese, Korean, French, German, Spanish };

// The running program: system language, links, quitting.
class Application {
  public:
    // The player's choice of text language when one is set (see
    // SetLanguageOverride), else the device's.
    static SystemLanguage systemLanguage();
    // Two-letter code, "en" when unknown.
    static std::string languageCode();
    // Reads a locale name ("ja_JP.UTF-8", "ja", "en-US").
    static SystemLanguage LanguageFromLocale(const std::string& locale);
    // Shows texts in `code` ("ja", "en") whatever the device says; empty
    // follows the device again.
    static void SetLanguageOverride(const std::string& code);
    static bool OpenURL(const std::string& url);
    static void Quit();
};

}  // namespace engine
