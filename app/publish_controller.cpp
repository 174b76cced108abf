/*
 * Publishes the story as a one-file game or a ZIP, exports the classic HTML pages, and keeps the
 * keep-link-order choice in the settings file. publish asks for a destination through the document
 * controller's save dialog, runs the story check and lets the author stop on errors, builds the
 * game with PublishGame, then reports warnings and offers to open the result or its folder.
 * onExport writes pages through ExportStory and lists the images it did not copy. The helpers in
 * the anonymous namespace turn findings, warnings and skipped images into the text shown; the
 * findings and warnings lists are cut at ShownWarnings entries.
 */
#include "app/publish_controller.h"

#include <exception>
#include <utility>

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QSettings>

#include "app/document_controller.h"
#include "app/interaction.h"
#include "app/make_action.h"
#include "app/preview_controller.h"
#include "app/story_check_dialog.h"
#include "app/window_language.h"
#include "editor/error_text.h"
#include "editor/story_document.h"
#include "encoding/sjis_text.h"
#include "generate/html_export.h"
#include "publish/publish_game.h"
#include "shell/document_opener.h"
#include "story/story_check.h"

namespace qor {

namespace {

QString SkippedImageReason(const SkippedImage& image)
{
    // A symbolic link in the pages folder is checked first, so it wins over whatever problem is
    // recorded for the image.
    if (image.linkInPagesFolder)
        return PublishController::tr("書き出し先のフォルダの途中がシンボリックリンクです");
    switch (image.problem) {
    // None shares Missing's text; the return after the switch is reached only for a value outside
    // the listed enumerators.
    case ImageProblem::None:
    case ImageProblem::Missing: return PublishController::tr("ストーリーのフォルダにありません");
    case ImageProblem::Outside: return PublishController::tr("ストーリーのフォルダの外を指しています");
    case ImageProblem::NotAFile: return PublishController::tr("普通のファイルではありません");
    case ImageProblem::NotAnImage:
        return PublishController::tr("JPEG・GIF・PNG・WebP・SVG の画像ではありません");
    case ImageProblem::TooLarge: return PublishController::tr("大きすぎます");
    case ImageProblem::Unreadable:
        return PublishController::tr("読めません (%1)").arg(QString::fromStdString(image.reason));
    }
    return {};
}

// One line per image, saying why it was not copied.
QString SkippedImagesText(const std::vector<SkippedImage>& images)
{
    // Unlike the warnings after publishing, every skipped image gets its own line here, with no
    // cap.
    QString text = PublishController::tr("コピーしなかった画像があります:");
    for (const SkippedImage& image : images)
        text += QStringLiteral("\n") + QString::fromStdString(image.name) + QStringLiteral(": ") + SkippedImageReason(image);
    return text;
}


// Caps both the errors named by CheckErrorsText and the warnings listed after publishing; the rest
// are counted in one "ほか" line.
constexpr int ShownWarnings = 10;

// The story's folder and title, as the save dialog first offers them.
QString PresetName(const std::string& storyFileName, const std::string& folder, const Story& story,
                   PublishFormat format)
{
    QString name = DecodeSjis(story.title).trimmed();
    // Slashes become underscores so a title cannot name a subfolder: the title "A/B" offers
    // "A_B.zip".
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    if (name.isEmpty())
        name = QFileInfo(QString::fromStdString(storyFileName)).completeBaseName();
    name += format == PublishFormat::Zip ? QStringLiteral(".zip") : QStringLiteral(".html");
    // With no story folder the bare name is offered, and the dialog opens in its own default
    // folder.
    return folder.empty() ? name : QDir(QString::fromStdString(folder)).filePath(name);
}

// The check's errors, the first few named, and what the author is asked.
QString CheckErrorsText(const std::vector<Finding>& findings)
{
    // Every error is counted, but the loop names at most ShownWarnings of them: 13 errors give 10
    // named lines and "ほか 3 件".
    const int errors = CountFindings(findings).errors;
    QString text = PublishController::tr("ストーリーの検査でエラーが %n 件見つかりました。このまま書き出すと、ゲームはそこで止まります。", nullptr, static_cast<int>(errors));
    int shown = 0;
    for (const Finding& finding : findings) {
        // continue rather than break, so the loop still passes over every finding; warnings and
        // notes are never named.
        if (finding.severity != Severity::Error || shown == ShownWarnings)
            continue;
        text += QStringLiteral("\n・") + StoryCheckDialog::FindingLine(finding);
        ++shown;
    }
    if (errors > shown)
        text += QStringLiteral("\n・") + PublishController::tr("ほか %n 件", nullptr, static_cast<int>(errors - shown));
    return text;
}

QString WarningText(const PlayerWarning& warning)
{
    // Page 0 stands for the title page; any other number is shown as that page.
    const QString where = warning.page == 0 ? PublishController::tr("タイトル") : PublishController::tr("%1 ページ").arg(warning.page);
    const QString subject = QString::fromStdString(warning.subject);
    switch (warning.type) {
    case PlayerWarningType::MissingImage:
        return PublishController::tr("%1: 画像 %2 がストーリーのフォルダにないので埋め込めませんでした").arg(where, subject);
    case PlayerWarningType::NotAnImage:
        return PublishController::tr("%1: %2 は JPEG・GIF・PNG・WebP・SVG の画像でないか大きすぎるので埋め込めませんでした")
                .arg(where, subject);
    case PlayerWarningType::ExternalImage:
        return PublishController::tr("%1: 画像 %2 はファイルの外のアドレスなので表示されません").arg(where, subject);
    case PlayerWarningType::OutsideImage:
        return PublishController::tr("%1: 画像 %2 はストーリーのフォルダの外を指しているので埋め込みませんでした")
                .arg(where, subject);
    case PlayerWarningType::UnreadableImage:
        return PublishController::tr("%1: 画像 %2 を読めなかったので埋め込めませんでした")
                .arg(where, subject);
    case PlayerWarningType::UndecodableText:
    // Both types map the subject to a field name the same way: "title", "message", and "link N"
    // become "リンク" followed by what comes after the five characters of "link ", so "link 2" gives
    // "リンク2".
    case PlayerWarningType::StyleElement: {
        QString field = subject;
        if (subject == QLatin1String("title"))
            field = PublishController::tr("タイトル");
        else if (subject == QLatin1String("message"))
            field = PublishController::tr("メッセージ");
        else if (subject.startsWith(QLatin1String("link ")))
            field = PublishController::tr("リンク") + subject.mid(5);
        if (warning.type == PlayerWarningType::StyleElement)
            return PublishController::tr("%1: %2の <style> 要素はゲームのボタンを変えられるので、1 ファイルのゲームでは使いません (style 属性は使えます)")
                    .arg(where, field);
        return PublishController::tr("%1: %2に文字として読めないバイトがあり、\uFFFD と表示されます").arg(where, field);
    }
    }
    // Reached only for a type outside the switch; the line then gives just the place.
    return where;
}

} // namespace

PublishController::PublishController(StoryDocument& document, DocumentController& documents, Interaction& interaction,
                                     DocumentOpener* opener, std::function<LinkStyle()> linkStyle,
                                     QString settingsFile, QObject* parent)
    : QObject(parent),
      document_(document),
      documents_(documents),
      interaction_(interaction),
      opener_(opener),
      linkStyle_(std::move(linkStyle)),
      settingsFile_(std::move(settingsFile)),
      publishPlayerFileAction_(
              MakeAction(this, "publishPlayerFileAction", tr("1ファイルのゲームとして書き出し..."))),
      publishZipAction_(MakeAction(this, "publishZipAction", tr("ZIPで書き出し..."))),
      keepLinkOrderAction_(MakeAction(this, "keepLinkOrderAction", tr("1ファイルのゲームでリンクを並べ替えない"))),
      exportAction_(MakeAction(this, "exportAction", tr("HTML書き出し")))
{
    keepLinkOrderAction_->setCheckable(true);
    // The stored value is loaded before the toggled signal is connected, so setting it here does
    // not write it straight back to the settings.
    keepLinkOrderAction_->setChecked(
            ProgramSettings(settingsFile_)->value(QStringLiteral("keepLinkOrder"), false).toBool());
    connect(keepLinkOrderAction_, &QAction::toggled, this, &PublishController::onKeepLinkOrderToggled);
    connect(publishPlayerFileAction_, &QAction::triggered, this, [this] { publish(PublishFormat::PlayerFile); });
    connect(publishZipAction_, &QAction::triggered, this, [this] { publish(PublishFormat::Zip); });
    connect(exportAction_, &QAction::triggered, this, &PublishController::onExport);
}

bool PublishController::keepsLinkOrder() const
{
    return keepLinkOrderAction_->isChecked();
}

void PublishController::publish(PublishFormat format)
{
    const Story& story = document_.story();
    // An unsaved story gives an empty file name and so an empty folder, which PresetName and
    // CheckStory then receive.
    const std::string storyFile = document_.hasFileName() ? document_.fileName() : std::string();
    const std::string storyFolder = StoryFolderOf(storyFile);
    const bool zip = format == PublishFormat::Zip;
    const std::optional<QString> chosen =
            documents_.chooseSaveFile(zip ? tr("ZIPファイル|*.zip") : tr("HTMLファイル|*.html"),
                                      zip ? QStringLiteral("zip") : QStringLiteral("html"),
                                      PresetName(storyFile, storyFolder, story, format),
                                      zip ? tr("ZIPで書き出し") : tr("1ファイルのゲームとして書き出し"));
    // A cancelled dialog ends before the check, so no findings are computed for nothing.
    if (!chosen)
        return;
    const std::string path = chosen->toStdString();

    // Broken links make a game that stops: the author decides before anything is written.
    const std::vector<Finding> findings = CheckStory(story, storyFolder);
    // Only errors stop publishing. The default button is 1, "キャンセル"; any answer but 0 cancels,
    // including the -1 that QtInteraction returns for Escape.
    if (CountFindings(findings).errors > 0
        && interaction_.AskChoice(tr("警告"), CheckErrorsText(findings), {tr("そのまま書き出す"), tr("キャンセル")}, 1) != 0)
        return;

    // forAuthor is false, unlike the author's player-file preview; the link order comes from the
    // checkable action.
    const PlayerOptions options{.style = linkStyle_(), .keepLinkOrder = keepsLinkOrder(), .forAuthor = false,
                                 .language = WindowLanguage()};
    std::vector<PlayerWarning> warnings;
    try {
        // On a throw the message names the chosen path with the error's text, and neither warnings
        // nor open choices are offered.
        warnings = PublishGame(story, options, storyFile, path, format);
    } catch (const std::exception& error) {
        interaction_.ShowError(ErrorBoxText(
                tr("ゲームを %1 に書き出せませんでした\n%2").arg(*chosen, QString::fromStdString(ErrorText(error, WindowLanguage())))));
        return;
    }

    QString text = tr("ゲームを %1 に書き出しました。").arg(*chosen);
    if (!warnings.empty()) {
        text += tr("\n\n注意:");
        // Twelve warnings give ten lines, then "ほか 2 件".
        for (std::size_t i = 0; i < warnings.size() && i < ShownWarnings; ++i)
            text += QStringLiteral("\n・") + WarningText(warnings[i]);
        if (warnings.size() > ShownWarnings)
            text += tr("\n・ほか %n 件", nullptr, static_cast<int>(warnings.size() - ShownWarnings));
    }
    // The chosen file's absolute folder, offered by the "フォルダを開く" button.
    const std::string folder = QFileInfo(*chosen).absolutePath().toStdString();
    const QString openFolder = tr("フォルダを開く");
    const QString close = tr("閉じる");
    // A ZIP gets only the folder and close buttons; a player file also gets "ブラウザで開く" as the
    // first, default choice. Escape's -1 falls to default and closes.
    if (zip) {
        if (interaction_.AskChoice(QStringLiteral("QOR Maker"), text, {openFolder, close}, 0) == 0)
            openPublished(folder);
        return;
    }
    switch (interaction_.AskChoice(QStringLiteral("QOR Maker"), text, {tr("ブラウザで開く"), openFolder, close}, 0)) {
    case 0: openPublished(path); break;
    case 1: openPublished(folder); break;
    default: break;
    }
}

void PublishController::openPublished(const std::string& path)
{
    // opener_ is dereferenced without a check, so a controller with a null opener must never reach
    // here; path is captured by value for the failure message.
    opener_->Open(path, [this, path](const std::string& reason) {
        interaction_.ShowMessage(
                tr("デスクトップで開けませんでした:\n%1\n%2").arg(QString::fromStdString(path), QString::fromStdString(reason)));
    });
}

void PublishController::onKeepLinkOrderToggled(bool keep)
{
    // Each toggle is written to the settings at once, so the choice holds after a restart without
    // any save step.
    ProgramSettings(settingsFile_)->setValue(QStringLiteral("keepLinkOrder"), keep);
}

void PublishController::onExport()
{
    // The export always offers "index" with the htm suffix, regardless of the story's title.
    const std::optional<QString> chosen = documents_.chooseSaveFile(
            tr("Webページ(*.htm)|*.htm"), QStringLiteral("htm"), QStringLiteral("index"), tr("HTML書き出し"));
    if (!chosen)
        return;
    try {
        const std::string storyPath = document_.hasFileName() ? document_.fileName() : std::string();
        const std::vector<SkippedImage> skipped =
                ExportStory(document_.story(), linkStyle_(), storyPath, chosen->toStdString(), StoryImages(document_));
        // Skipped images are listed only after a successful export; a throw shows the document
        // controller's error box instead.
        if (!skipped.empty())
            interaction_.ShowMessage(SkippedImagesText(skipped));
    } catch (const std::exception& error) {
        documents_.showErrorBox(ErrorText(error, WindowLanguage()));
    }
}

} // namespace qor
