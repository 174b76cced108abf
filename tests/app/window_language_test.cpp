// The window's language: chosen in the Help menu, remembered in the settings,
// taken at the next start; English texts come from the built-in translation.
#include <QAbstractButton>
#include <QActionGroup>
#include <QApplication>
#include <QCoreApplication>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QTimer>

#include <functional>
#include <optional>

#include "app/qt_interaction.h"
#include "app/story_check_dialog.h"
#include "app/window_language.h"
#include "window_fixture.h"

namespace qor::testing {
namespace {

// Adds the settings path and a language-menu lookup to the window fixture; its menu hides the
// fixture's menu and returns null without failing the test, so ASSERT_NE in the test decides how
// to stop.
class WindowLanguageTest : public WindowTest {
protected:
    QString settingsFile() const { return dir.filePath(QStringLiteral("settings.ini")); }

    QMenu* menu(const char* name) const { return window->findChild<QMenu*>(QLatin1String(name)); }

    // Searches only the actions inside the language menu, giving null when either the menu or the
    // action is missing.
    QAction* languageAction(const char* name) const
    {
        QMenu* languages = menu("languageMenu");
        return languages == nullptr ? nullptr : languages->findChild<QAction*>(QLatin1String(name));
    }
};

TEST_F(WindowLanguageTest, HelpMenuOffersTheThreeChoicesWithTheSystemCheckedAtFirst)
{
    open();
    QMenu* languages = menu("languageMenu");
    ASSERT_NE(languages, nullptr);
    // The menu title carries both languages, so a user can find it whichever language the window
    // shows.
    EXPECT_EQ(languages->title(), "言語 / Language");
    EXPECT_TRUE(menu("helpMenu")->actions().contains(languages->menuAction()));
    const struct {
        const char* name;
        const char* caption;
        bool checked;
    } items[] = {{"japaneseAction", "日本語", false},
                 {"englishAction", "English", false},
                 {"systemLanguageAction", "システムの設定に従う / Follow the system", true}};
    // Each choice must be checkable and sit in an exclusive group, so checking one unchecks the
    // others; with no saved choice, only the system entry starts checked.
    for (const auto& item : items) {
        SCOPED_TRACE(item.name);
        QAction* action = languageAction(item.name);
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->text(), QString::fromUtf8(item.caption));
        EXPECT_TRUE(action->isCheckable());
        EXPECT_EQ(action->isChecked(), item.checked);
        ASSERT_NE(action->actionGroup(), nullptr);
        EXPECT_TRUE(action->actionGroup()->isExclusive());
    }
}

TEST_F(WindowLanguageTest, ChoiceIsRememberedAndAnnouncedInBothLanguagesOnce)
{
    open();
    languageAction("englishAction")->trigger();
    EXPECT_EQ(SavedLanguageChoice(settingsFile()), LanguageChoice::English);
    // A single question holds the notice in both languages, since the window keeps its current
    // language until the next start.
    ASSERT_EQ(interaction.calls.size(), 1u);
    EXPECT_TRUE(interaction.calls[0].text.contains(QStringLiteral("次に QOR Maker を起動したとき")));
    EXPECT_TRUE(interaction.calls[0].text.contains(QStringLiteral("next time QOR Maker starts")));

    // Triggering the choice already in force again saves nothing new and asks nothing, so the
    // count stays at 1.
    languageAction("englishAction")->trigger();
    EXPECT_EQ(interaction.calls.size(), 1u) << "choosing the language in use again says nothing";

    languageAction("systemLanguageAction")->trigger();
    EXPECT_EQ(SavedLanguageChoice(settingsFile()), LanguageChoice::System);
    // The window is destroyed and rebuilt over the same settings file, so the checked entry is
    // read back from the saved choice.
    window.reset();
    open();
    EXPECT_TRUE(languageAction("systemLanguageAction")->isChecked());
    interaction.calls.clear();
}

TEST_F(WindowLanguageTest, EnglishChosenBeforeARestartGivesAnEnglishWindow)
{
    // Saving twice leaves only the later choice, so the read below gives English.
    SaveLanguageChoice(settingsFile(), LanguageChoice::Japanese);
    SaveLanguageChoice(settingsFile(), LanguageChoice::English);
    {
        const WindowTranslation english(ChosenLanguage(SavedLanguageChoice(settingsFile())));
        EXPECT_TRUE(english.programLoaded());
        // English is Qt's own source language, so only the program's translation needs loading.
        EXPECT_FALSE(english.qtLoaded()) << "Qt's own texts are English without a translation";
        EXPECT_EQ(WindowLanguage(), Language::English);
        open();
        EXPECT_EQ(menu("fileMenu")->title(), "&File");
        EXPECT_EQ(menu("editMenu")->title(), "&Edit");
        EXPECT_EQ(menu("toolsMenu")->title(), "&Tools");
        EXPECT_EQ(menu("helpMenu")->title(), "&Help");
        EXPECT_EQ(window->findChild<QLabel*>(QStringLiteral("titleLabel"))->text(), "Title");
        EXPECT_EQ(window->findChild<QAction*>(QStringLiteral("saveAsAction"))->text(), "Save As");
        EXPECT_TRUE(languageAction("englishAction")->isChecked());
        // The window is destroyed while the translation still exists, before the block's end
        // removes it.
        window.reset();
    }
    // Once the translation is destroyed, the window language falls back to Japanese.
    EXPECT_EQ(WindowLanguage(), Language::Japanese) << "the translation is gone with its owner";
    open();
    EXPECT_EQ(menu("fileMenu")->title(), "ファイル(&F)");
}

TEST_F(WindowLanguageTest, JapaneseLoadsOnlyQtsOwnTranslation)
{
    const WindowTranslation japanese(Language::Japanese);
    // Japanese is the text the window is written in, so only Qt's Japanese texts need loading and
    // the test depends on that system package.
    EXPECT_FALSE(japanese.programLoaded()) << "Japanese is the window's source language";
    EXPECT_TRUE(japanese.qtLoaded()) << "Qt's Japanese translations (qt6-translations-l10n) are not installed";
    EXPECT_EQ(WindowLanguage(), Language::Japanese);
}

TEST_F(WindowLanguageTest, EnglishCountsTakeTheirPluralForm)
{
    const WindowTranslation english(Language::English);
    const struct {
        const char* context;
        const char* source;
        int count;
        const char* english;
    } cases[] = {
            {"qor::StoryCheckDialog", "エラー %n 件", 1, "1 error"},
            {"qor::StoryCheckDialog", "エラー %n 件", 2, "2 errors"},
            {"qor::StoryCheckDialog", "メモ %n 件", 0, "0 notes"},
            {"qor::FindWindow", "%n 件", 1, "1 match"},
            {"qor::FindWindow", "%n 件を置換しました", 3, "Replaced 3 matches"},
            {"qor::TwineProblemText", "ページになるパッセージが %n 個あります。1 つのストーリーに入るのは %1 ページまでです", 1,
             "1 passage would be a page, a story holds at most %1"},
            {"qor::TwineProblemText", "ページになるパッセージが %n 個あります。1 つのストーリーに入るのは %1 ページまでです",
             100, "100 passages would be pages, a story holds at most %1"},
    };
    // The count picks the plural form and fills %n, while %1 stays in the text for a later arg
    // call: 1 gives "1 error", 2 gives "2 errors".
    for (const auto& item : cases)
        EXPECT_EQ(QCoreApplication::translate(item.context, item.source, nullptr, item.count), item.english)
                << item.source << " " << item.count;
}

TEST_F(WindowLanguageTest, EnglishWarningBoxHasEnglishCaptionAndButtons)
{
    const WindowTranslation english(Language::English);
    QtInteraction real;
    QString caption;
    QStringList buttons;
    // A zero-delay timer fires once the message box's own event loop is running, so it can read
    // the open box and then reject it to let the call below return.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr) {
            ADD_FAILURE() << "no message box open";
            return;
        }
        caption = box->windowTitle();
        for (QAbstractButton* button : box->buttons())
            buttons.append(button->text());
        box->reject();
    });
    // Blocks until the timer above closes the box.
    real.AskYesNoCancel(QStringLiteral("?"));
    EXPECT_EQ(caption, "Warning");
    // Sorted so the check does not depend on the order in which the buttons are laid out.
    buttons.sort();
    EXPECT_EQ(buttons, QStringList({"&No", "&Yes", "Cancel"}));
}

TEST_F(WindowLanguageTest, CheckFindingsShowTheTextOfTheWindowsLanguage)
{
    Finding finding;
    finding.page = 3;
    finding.severity = Severity::Error;
    finding.text = "リンク1の行き先のページに中身がありません";
    finding.english = "link 1 leads to a page without content";
    // FindingLine chooses between text and english from the window language at call time: "3 ページ
    // エラー …" without a translation, "Page 3  Error …" with English installed.
    EXPECT_EQ(StoryCheckDialog::FindingLine(finding), "3 ページ  エラー  リンク1の行き先のページに中身がありません");
    const WindowTranslation english(Language::English);
    EXPECT_EQ(StoryCheckDialog::FindingLine(finding), "Page 3  Error  link 1 leads to a page without content");
}

TEST_F(WindowLanguageTest, HelpOpensTheManualOfTheWindowsLanguage)
{
    writeBytes(QStringLiteral("help.html"), "ja");
    writeBytes(QStringLiteral("help.en.html"), "en");
    // Each pass builds a window under that language's translation and triggers help; the opener
    // records the path it was given instead of opening it.
    for (const Language language : {Language::Japanese, Language::English}) {
        const WindowTranslation translation(language);
        open();
        window->findChild<QAction*>(QStringLiteral("helpAction"))->trigger();
        // The window is destroyed inside the loop, before the translation made for that pass is
        // destroyed.
        window.reset();
    }
    // Japanese runs first and opens help.html; English opens help.en.html.
    ASSERT_EQ(opener.opened.size(), 2u);
    EXPECT_TRUE(QString::fromStdString(opener.opened[0]).endsWith(QStringLiteral("/help.html")));
    EXPECT_TRUE(QString::fromStdString(opener.opened[1]).endsWith(QStringLiteral("/help.en.html")));
}

TEST_F(WindowLanguageTest, PublishedGameSpeaksTheWindowsLanguageWhateverTheStorysText)
{
    Story story;
    story.title = "\x83\x65\x83\x58\x83\x67";  // テスト: a Japanese story
    story.pages[0].message = "start";
    const QString file = QString::fromStdString(writeStory(QStringLiteral("story.qor"), story));
    for (const Language language : {Language::English, Language::Japanese}) {
        // The story's text stays the same in both passes; only the installed translation changes,
        // and the published file's lang attribute must follow it.
        const WindowTranslation translation(language);
        open({file});
        const std::string out = path(language == Language::English ? QStringLiteral("en.html") : QStringLiteral("ja.html"));
        // Both answers are queued before the action is triggered so that the publishing step finds
        // them when it asks.
        interaction.fileAnswers.push_back(QString::fromStdString(out));
        interaction.choiceAnswers.push_back(-1);
        window->findChild<QAction*>(QStringLiteral("publishPlayerFileAction"))->trigger();
        window.reset();
        EXPECT_NE(readBytes(out).find(language == Language::English ? "<html lang=\"en\">" : "<html lang=\"ja\">"),
                  std::string::npos);
    }
}

// Twine's refusals and warnings and a refused file-type registration come
// from layers without Qt as kinds and values; the window words them.
TEST_F(WindowLanguageTest, ProblemsFromTheLayersBelowShowInTheWindowsLanguage)
{
    // Six links in one passage when a page holds at most five makes the import refuse; the draft's
    // link to a missing passage only brings a warning.
    const std::string sixLinks = writeBytes(QStringLiteral("six.twee"), ":: A\n[[1]]\n[[2]]\n[[3]]\n[[4]]\n[[5]]\n[[6]]\n");
    const std::string draft = writeBytes(QStringLiteral("draft.twee"), ":: Start\n[[Nowhere]]\n");
    Story odd;
    odd.pages[0].message = "\x85\x40";  // no character of Shift_JIS
    const QString oddStory = QString::fromStdString(writeStory(QStringLiteral("odd.qor"), odd));
    // Each closure opens a fresh window when it runs, so it works under whatever translation is
    // installed at that moment.
    const auto importTwine = [this](const std::string& file) {
        return [this, file] {
            open();
            interaction.fileAnswers.push_back(QString::fromStdString(file));
            action("importTwineAction")->trigger();
        };
    };
    const auto exportTwee = [this, oddStory](const char* name) {
        return [this, oddStory, name] {
            open({oddStory});
            interaction.fileAnswers.push_back(QString::fromStdString(path(QString::fromUtf8(name))));
            action("exportTweeAction")->trigger();
        };
    };
    // The registrar fails only while the window starts, which is when it registers the file type;
    // fail is turned off again so later windows in the test register normally.
    const auto failRegistration = [this] {
        registrar.fail = true;
        registrar.failedValueName = "NeverShowExt";
        open();
        registrar.fail = false;
    };
    const struct {
        const char* name;
        std::function<void()> japanese, english;  // make the window show the text
        std::string japaneseText, englishText;
    } cases[] = {
        {"import error", importTwine(sixLinks), importTwine(sixLinks),
         "Twine のストーリーを読み込めませんでした。\n" + sixLinks
                 + ": パッセージ「A」にリンクが 6 個あります。1 ページに入るリンクは 5 個までです",
         "Could not import the Twine story.\n" + sixLinks + ": passage \"A\" has 6 links, a page holds at most 5"},
        {"import warning", importTwine(draft), importTwine(draft),
         "読み込みました。次の点を確かめてください:\n・" + draft
                 + ": パッセージ「Start」のリンク先「Nowhere」がありません。空の 2 ページにつなぎました",
         "Imported. Please check the following:\n・" + draft
                 + ": passage \"Start\" links to \"Nowhere\", which is not there: it leads to empty page 2"},
        {"export warning", exportTwee("ja.twee"), exportTwee("en.twee"),
         "書き出しました。次の文字は元に戻りません:\n・" + path(QStringLiteral("ja.twee"))
                 + ": 1 ページのメッセージに Shift_JIS の文字でないバイトがあります。Twee には最も近い Unicode の文字を書きました",
         "Exported. These characters will not come back:\n・" + path(QStringLiteral("en.twee"))
                 + ": page 1's message holds bytes that are not Shift_JIS text; Twee gets their nearest Unicode reading"},
        {"registration failure", failRegistration, failRegistration, "'NeverShowExt' の設定に失敗しました.",
         "Failed to set 'NeverShowExt'."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const Language language : {Language::Japanese, Language::English}) {
            // Only English installs a translation, since Japanese is the window's language without
            // one; the optional is emptied at the end of each pass.
            std::optional<WindowTranslation> translation;
            if (language == Language::English)
                translation.emplace(Language::English);
            interaction.calls.clear();
            (language == Language::English ? c.english : c.japanese)();
            ASSERT_FALSE(interaction.calls.empty());
            // The last question asked must match the expected text in full, including the file
            // path at its start.
            EXPECT_EQ(interaction.calls.back().text.toStdString(),
                      language == Language::English ? c.englishText : c.japaneseText);
            // The window is destroyed before this pass's translation goes out of scope.
            window.reset();
        }
    }
}

TEST_F(WindowLanguageTest, StoryFileReadFailuresShowTheReasonInTheWindowsLanguage)
{
    // A valid file written from an empty story; pages keeps everything from the first CRLF on, so
    // each case below changes only the header line.
    const std::string good = WriteStory(Story{});
    const std::string pages = good.substr(good.find("\r\n"));  // the line break after the header and the rest
    // A folder named like a story file, so opening it must fail as a folder rather than as a
    // missing file.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder.qor")));
    const struct {
        const char* name;  // of the file in the folder
        std::string bytes;  // written to it unless empty
        const char* japanese;
        const char* english;
    } cases[] = {
        {"one-line.qor", "x\r\n", "ファイルが 1 行しかありません。100 行必要です", "the file has 1 line, 100 are needed"},
        {"short-header.qor", "\"\",300" + pages, "先頭の行の項目が 2 個しかありません。3 個必要です",
         "the header has 2 fields, 3 are needed"},
        {"no-number.qor", "\"\",wide,300" + pages, "「wide」は数ではありません", "\"wide\" is not a number"},
        {"none.qor", "", "ファイルを読めません: No such file or directory", "cannot be read: No such file or directory"},
        {"folder.qor", "", "ファイルを読めません: ファイルではなくフォルダです", "cannot be read: is a folder, not a file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // When no bytes are given, only the path is used: none.qor is never written and folder.qor
        // is the folder made above.
        const QString file = QString::fromStdString(c.bytes.empty() ? path(QString::fromUtf8(c.name))
                                                                    : writeBytes(QString::fromUtf8(c.name), c.bytes));
        for (const Language language : {Language::Japanese, Language::English}) {
            std::optional<WindowTranslation> translation;
            if (language == Language::English)
                translation.emplace(Language::English);
            interaction.calls.clear();
            // Only files that exist and hold bytes get this answer; the unreadable ones ask
            // nothing that needs an answer, so no queued answer is left for TearDown to report.
            if (!c.bytes.empty())
                interaction.choiceAnswers.push_back(1);  // close, not repair
            open({file});
            // Opening a bad file must ask exactly one question, and that question must name the
            // reason in the window's language.
            ASSERT_EQ(interaction.calls.size(), 1u);
            const QString reason = QString::fromUtf8(language == Language::English ? c.english : c.japanese);
            EXPECT_TRUE(interaction.calls[0].text.contains(reason)) << interaction.calls[0].text.toStdString();
            window.reset();
        }
    }
}

TEST(WindowLanguage, SystemChoiceFollowsTheLocale)
{
    // LC_ALL is saved so the test can put it back after changing it for each case.
    const QByteArray saved = qgetenv("LC_ALL");
    const struct {
        const char* locale;
        Language language;
    } cases[] = {{"ja_JP.UTF-8", Language::Japanese}, {"C.UTF-8", Language::Japanese},
                 {"de_DE.UTF-8", Language::English}, {"en_US.UTF-8", Language::English}};
    // Japanese and C locales give Japanese, German and US English give English.
    for (const auto& item : cases) {
        qputenv("LC_ALL", item.locale);
        EXPECT_EQ(ChosenLanguage(LanguageChoice::System), item.language) << item.locale;
    }
    // An explicit choice ignores the locale.
    EXPECT_EQ(ChosenLanguage(LanguageChoice::Japanese), Language::Japanese);
    qputenv("LC_ALL", saved);
}

} // namespace
} // namespace qor::testing
