/*
 * Stores the author's language choice under the "language" setting and makes it a concrete
 * Language. It installs Qt translators for as long as a WindowTranslation lives. That object also
 * sets the process-wide language returned by WindowLanguage, and on destruction removes its
 * translators and puts back the previous language.
 */
#include "app/window_language.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QSettings>
#include <QTranslator>

#include "app/main_window.h"

namespace qor {

namespace {

const QString LanguageKey = QStringLiteral("language");

// Japanese until a WindowTranslation is constructed.
Language currentLanguage = Language::Japanese;

// Returns null when the file does not load or cannot be installed; the unique_ptr then deletes the
// translator, and programLoaded or qtLoaded report false.
std::unique_ptr<QTranslator> Installed(const QString& name, const QString& folder)
{
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(name, folder) || !QCoreApplication::installTranslator(translator.get()))
        return nullptr;
    return translator;
}

} // namespace

LanguageChoice SavedLanguageChoice(const QString& settingsFile)
{
    const QString saved = ProgramSettings(settingsFile)->value(LanguageKey).toString();
    if (saved == QLatin1String("ja"))
        return LanguageChoice::Japanese;
    if (saved == QLatin1String("en"))
        return LanguageChoice::English;
    // Any other value, including a missing key, counts as System.
    return LanguageChoice::System;
}

void SaveLanguageChoice(const QString& settingsFile, LanguageChoice choice)
{
    const auto settings = ProgramSettings(settingsFile);
    switch (choice) {
    case LanguageChoice::Japanese: settings->setValue(LanguageKey, QStringLiteral("ja")); break;
    case LanguageChoice::English: settings->setValue(LanguageKey, QStringLiteral("en")); break;
    // System is stored as no key at all, which SavedLanguageChoice reads back as System.
    case LanguageChoice::System: settings->remove(LanguageKey); break;
    }
}

Language ChosenLanguage(LanguageChoice choice)
{
    switch (choice) {
    case LanguageChoice::Japanese: return Language::Japanese;
    case LanguageChoice::English: return Language::English;
    case LanguageChoice::System: break;
    }
    return LanguageOfEnvironment();
}

// previous_ is taken before currentLanguage is overwritten, so nested translations unwind to the
// right language in reverse order.
WindowTranslation::WindowTranslation(Language language) : previous_(currentLanguage)
{
    // The English file is built into the program, so it is found wherever
    // the program runs from.
    if (language == Language::English)
        program_ = Installed(QStringLiteral("qor-maker_en"), QStringLiteral(":/i18n"));
    else
        qt_ = Installed(QStringLiteral("qtbase_ja"), QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    currentLanguage = language;
}

WindowTranslation::~WindowTranslation()
{
    // Only translators that were installed are removed; a null pointer means loading failed.
    for (QTranslator* translator : {program_.get(), qt_.get()})
        if (translator != nullptr)
            QCoreApplication::removeTranslator(translator);
    currentLanguage = previous_;
}

bool WindowTranslation::programLoaded() const
{
    return program_ != nullptr;
}

bool WindowTranslation::qtLoaded() const
{
    return qt_ != nullptr;
}

Language WindowLanguage()
{
    return currentLanguage;
}

} // namespace qor
