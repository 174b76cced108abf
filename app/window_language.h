#pragma once
// The language the window speaks: the author's choice from the Help menu,
// remembered in the program's settings, or the locale's when there is none.
// It is set once at start, before the window is made.
#include <memory>

#include <QString>

#include "story/language.h"

class QTranslator;

namespace qor {

enum class LanguageChoice { System, Japanese, English };

LanguageChoice SavedLanguageChoice(const QString& settingsFile);
void SaveLanguageChoice(const QString& settingsFile, LanguageChoice choice);

// The choice made concrete: System follows LC_ALL, LC_MESSAGES, LANG.
Language ChosenLanguage(LanguageChoice choice);

// The window's texts in one language for as long as it lives: the program's
// English translation and Qt's own Japanese one (Qt's texts are English
// already). Japanese is the window's source language and needs no file.
class WindowTranslation {
public:
    explicit WindowTranslation(Language language);
    ~WindowTranslation();
    WindowTranslation(const WindowTranslation&) = delete;
    WindowTranslation& operator=(const WindowTranslation&) = delete;

    // False when the file for the language could not be loaded.
    bool programLoaded() const;
    bool qtLoaded() const;

private:
    Language previous_;
    std::unique_ptr<QTranslator> program_;
    std::unique_ptr<QTranslator> qt_;
};

// The language of the installed WindowTranslation; Japanese without one.
// Texts made outside Qt (the check's findings, the help page, the published
// game) follow it.
Language WindowLanguage();

} // namespace qor
