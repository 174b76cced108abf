// Twine both ways from the window: a Twee 3 or Twine 2 HTML file opened as a
// new story that was never saved, and the story written as Twee 3.
#include "app/main_window.h"

#include <QDir>
#include <QFileInfo>

#include "app/file_names.h"
#include "app/interaction.h"
#include "editor/story_document.h"
#include "encoding/sjis_text.h"
#include "twine/twine_file.h"

namespace qor {

namespace {

constexpr std::size_t ShownWarnings = 10;

QString WarningsText(const QString& heading, const std::vector<std::string>& warnings)
{
    QString text = heading;
    for (std::size_t i = 0; i < warnings.size() && i < ShownWarnings; ++i)
        text += QStringLiteral("\n・") + QString::fromStdString(warnings[i]);
    if (warnings.size() > ShownWarnings)
        text += QStringLiteral("\n・") + MainWindow::tr("ほか %1 件").arg(warnings.size() - ShownWarnings);
    return text;
}

// The story's file with ".twee", or for a never-saved story its title.
QString TweePreset(const StoryDocument& document)
{
    if (document.hasFileName()) {
        const QFileInfo file(QString::fromStdString(document.fileName()));
        return file.dir().filePath(file.completeBaseName() + QStringLiteral(".twee"));
    }
    QString name = DecodeSjis(document.story().title).trimmed();
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    return (name.isEmpty() ? QStringLiteral("無題") : name) + QStringLiteral(".twee");
}

} // namespace

void MainWindow::onImportTwine()
{
    if (!mayDiscard(false))
        return;
    const std::optional<QString> chosen = seams_.interaction->GetOpenFileName(
            tr("Twine のストーリー (Twee 3, Twine 2 HTML)|*.twee *.tw *.html *.htm"), QString());
    if (!chosen)
        return;
    const twine::ImportResult result = twine::ImportTwineFile(FileNameBytes(*chosen));
    if (!result.ok()) {
        seams_.interaction->ShowMessage(tr("Twine のストーリーを読み込めませんでした。") + QLatin1Char('\n')
                                        + QString::fromStdString(result.error));
        return;
    }
    // A changed story without a file name: its first save asks for one,
    // offering the title, and undo goes back to the empty story.
    document_->reset();
    takeOverRecovery();
    document_->replaceStory(*result.story, tr("Twine から読み込み"));
    if (!result.warnings.empty())
        seams_.interaction->ShowMessage(WarningsText(tr("読み込みました。次の点を確かめてください:"), result.warnings));
}

void MainWindow::onExportTwee()
{
    const std::optional<QString> chosen = chooseSaveFile(QStringLiteral("Twee 3(*.twee)|*.twee"), QStringLiteral("twee"),
                                                         TweePreset(*document_), tr("Twee 3 として書き出し"));
    if (!chosen)
        return;
    try {
        const std::vector<std::string> warnings = twine::WriteTweeFile(FileNameBytes(*chosen), document_->story());
        if (!warnings.empty())
            seams_.interaction->ShowMessage(WarningsText(tr("書き出しました。次の文字は元に戻りません:"), warnings));
    } catch (const std::exception& error) {
        showErrorBox(error.what());
    }
}

} // namespace qor
