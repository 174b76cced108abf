/*
 * Owns the import and export actions and wires them to onImportTwine and onExportTwee. Import asks
 * DocumentController whether the current story may go, lets the author pick a file and imports it.
 * If the archive holds several stories, a few at most, the author picks one by button and the file
 * is read again for that name. A success resets the document, takes over recovery and puts the
 * imported story in as an unsaved change. Export writes the story as Twee 3 to a file chosen in
 * the documents' save dialog, reporting warnings or the thrown error.
 */
#include "app/twine_controller.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include "app/document_controller.h"
#include "app/file_names.h"
#include "app/interaction.h"
#include "app/make_action.h"
#include "app/twine_problem_text.h"
#include "app/window_language.h"
#include "editor/error_text.h"
#include "editor/story_document.h"
#include "encoding/sjis_text.h"
#include "twine/twine_file.h"

namespace qor {

namespace {

// For example, 13 warnings show 10 lines and one more line counting the other 3.
constexpr std::size_t ShownWarnings = 10;
// An archive of more stories than this is refused with their names: a box of buttons has no room.
constexpr std::size_t ChoosableStories = 8;

// %n in the last line lets the translation pick a plural form for the remaining count.
QString WarningsText(const QString& heading, const std::vector<twine::Problem>& warnings)
{
    QString text = heading;
    for (std::size_t i = 0; i < warnings.size() && i < ShownWarnings; ++i)
        text += QStringLiteral("\n・") + TwineProblemText(warnings[i]);
    if (warnings.size() > ShownWarnings)
        text += QStringLiteral("\n・")
                + QCoreApplication::translate("qor::TwineController", "ほか %n 件", nullptr,
                                              static_cast<int>(warnings.size() - ShownWarnings));
    return text;
}

// The story's file with ".twee", or for a never-saved story its title.
QString TweePreset(const StoryDocument& document)
{
    // The last suffix is replaced: "/x/tale.v1.sav" gives "/x/tale.v1.twee".
    if (document.hasFileName()) {
        const QFileInfo file(QString::fromStdString(document.fileName()));
        return file.dir().filePath(file.completeBaseName() + QStringLiteral(".twee"));
    }
    QString name = DecodeSjis(document.story().title).trimmed();
    // A slash in the title would make a path, so "a/b" gives "a_b.twee". A blank title falls back
    // to the translated untitled name.
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    return (name.isEmpty() ? TwineController::tr("無題") : name) + QStringLiteral(".twee");
}

} // namespace

TwineController::TwineController(StoryDocument& document, DocumentController& documents, Interaction& interaction,
                                 QObject* parent)
    : QObject(parent),
      document_(document),
      documents_(documents),
      interaction_(interaction),
      importTwineAction_(MakeAction(this, "importTwineAction", tr("Twine から読み込み..."))),
      exportTweeAction_(MakeAction(this, "exportTweeAction", tr("Twee 3 として書き出し...")))
{
    connect(importTwineAction_, &QAction::triggered, this, &TwineController::onImportTwine);
    connect(exportTweeAction_, &QAction::triggered, this, &TwineController::onExportTwee);
}

void TwineController::onImportTwine()
{
    if (!documents_.mayDiscard(false))
        return;
    const std::optional<QString> chosen = interaction_.GetOpenFileName(
            tr("Twine のストーリー (Twee 3, Twine 2 HTML)|*.twee *.tw *.html *.htm"), QString());
    if (!chosen)
        return;
    const std::string path = FileNameBytes(*chosen);
    twine::ImportResult result = twine::ImportTwineFile(path);
    // Names are taken only from a SeveralStories error; any other result leaves the list empty and
    // skips the choice.
    const std::vector<std::string> storyNames = result.error && result.error->kind == twine::Problem::Kind::SeveralStories
                                                        ? result.error->names
                                                        : std::vector<std::string>();
    // For example, 3 names give 4 buttons, the last being cancel. 9 names skip the box, so the
    // error below lists them instead.
    if (!storyNames.empty() && storyNames.size() <= ChoosableStories) {
        QStringList buttons;
        for (const std::string& name : storyNames)
            buttons << QString::fromStdString(name);
        buttons << tr("キャンセル");
        const int picked = interaction_.AskChoice(
                QStringLiteral("QOR Maker"), tr("%1 には複数のストーリーがあります。読み込むストーリーを選んでください。").arg(*chosen),
                buttons, 0);
        // The cancel button's index equals storyNames.size(), so it and a dismissed box (negative)
        // both end the import.
        if (picked < 0 || picked >= static_cast<int>(storyNames.size()))
            return;
        // The second import replaces result, so the ok() check below covers it too.
        result = twine::ImportTwineFile(path, storyNames[static_cast<std::size_t>(picked)]);
    }
    if (!result.ok()) {
        interaction_.ShowMessage(tr("Twine のストーリーを読み込めませんでした。") + QLatin1Char('\n')
                                 + TwineProblemText(*result.error));
        return;
    }
    // A changed story without a file name: its first save asks for one,
    // offering the title, and undo goes back to the empty story.
    document_.reset();
    // Recovery is taken over between the reset and the replace, so the empty story is what the
    // window holds when left copies are looked for.
    documents_.takeOverRecovery();
    document_.replaceStory(*result.story, tr("Twine から読み込み"));
    if (!result.warnings.empty())
        interaction_.ShowMessage(WarningsText(tr("読み込みました。次の点を確かめてください:"), result.warnings));
}

void TwineController::onExportTwee()
{
    const std::optional<QString> chosen = documents_.chooseSaveFile(
            QStringLiteral("Twee 3(*.twee)|*.twee"), QStringLiteral("twee"), TweePreset(document_), tr("Twee 3 として書き出し"));
    if (!chosen)
        return;
    try {
        const std::vector<twine::Problem> warnings = twine::WriteTweeFile(FileNameBytes(*chosen), document_.story());
        if (!warnings.empty())
            interaction_.ShowMessage(WarningsText(tr("書き出しました。次の文字は元に戻りません:"), warnings));
    } catch (const std::exception& error) {
        // The message is worded in the window's language from the exception; nothing was written
        // to the document.
        documents_.showErrorBox(ErrorText(error, WindowLanguage()));
    }
}

} // namespace qor
