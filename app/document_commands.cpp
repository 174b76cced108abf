// Start-up, the document commands of the File menu, the close query, and the
// preview and HTML export of the story in memory.
#include "app/main_window.h"

#include <exception>
#include <functional>

#include <QCloseEvent>
#include <QCoreApplication>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>

#include "app/file_names.h"
#include "app/interaction.h"
#include "app/recent_files.h"
#include "app/save_state.h"
#include "app/story_recovery.h"
#include "app/up_down.h"
#include "encoding/sjis_text.h"
#include "generate/html_export.h"
#include "publish/svg_document.h"
#include "shell/document_opener.h"
#include "shell/file_type_registration.h"
#include "story/story_file.h"
#include "story/story_repair.h"

namespace qor {

namespace {

const char* const StoryExtension = ".qor";

// The first line as always, then the file and what the reader found wrong there.
QString ReadFailureText(const QString& fileName, const StoryReadError& error)
{
    QString where;
    if (error.line > 0) {
        where = error.field > 0 ? QStringLiteral("%1 行目 %2 番目の項目").arg(error.line).arg(error.field)
                                : QStringLiteral("%1 行目").arg(error.line);
        if (error.line <= StoryFileLineCount)
            where += QStringLiteral(" (") + QString::fromStdString(FieldPlaceJapanese(error.line, error.field))
                     + QLatin1Char(')');
        where += QStringLiteral(": ");
    }
    return QStringLiteral("ファイルの読込に失敗しました。\n") + fileName + QLatin1Char('\n') + where
           + QString::fromStdString(error.reason);
}

// The name the save dialog opens with: the story's file in its folder, or for
// a never-saved story its title (or "無題") as a name in the current folder.
QString SaveDialogPreset(const StoryDocument& document, const QString& title)
{
    if (document.hasFileName())
        return FileNameText(document.fileName());
    QString name = title.trimmed().isEmpty() ? QStringLiteral("無題") : title.trimmed();
    name.replace(QLatin1Char('/'), QLatin1Char('_'));  // a title is no path
    return name + QLatin1String(StoryExtension);
}

QString CloseQuestionText()
{
    return QStringLiteral("ファイルが保存されていません\n保存しますか？");
}

// Save as onto the story's own file replaces nothing the author did not mean to.
bool IsStoryFile(const StoryDocument& document, const QString& name)
{
    return document.hasFileName() && QFileInfo(name).absoluteFilePath() == FileNameText(document.fileName());
}

// An argument in double quotes, as a desktop may pass it, loses them.
QString WithoutEnclosingQuotes(QString argument)
{
    if (argument.size() >= 2 && argument.startsWith(QLatin1Char('"')) && argument.endsWith(QLatin1Char('"')))
        return argument.mid(1, argument.size() - 2);
    return argument;
}

QString SkippedImageReason(const SkippedImage& image)
{
    if (image.linkInPagesFolder)
        return QCoreApplication::translate("MainWindow", "書き出し先のフォルダの途中がシンボリックリンクです");
    switch (image.problem) {
    case ImageProblem::None:
    case ImageProblem::Missing: return QCoreApplication::translate("MainWindow", "ストーリーのフォルダにありません");
    case ImageProblem::Outside: return QCoreApplication::translate("MainWindow", "ストーリーのフォルダの外を指しています");
    case ImageProblem::NotAFile: return QCoreApplication::translate("MainWindow", "普通のファイルではありません");
    case ImageProblem::NotAnImage:
        return QCoreApplication::translate("MainWindow", "JPEG・GIF・PNG・WebP・SVG の画像ではありません");
    case ImageProblem::TooLarge: return QCoreApplication::translate("MainWindow", "大きすぎます");
    case ImageProblem::Unreadable:
        return QCoreApplication::translate("MainWindow", "読めません (%1)").arg(QString::fromStdString(image.reason));
    }
    return {};
}

// One line per image, saying why it was not copied.
QString SkippedImagesText(const std::vector<SkippedImage>& images)
{
    QString text = QCoreApplication::translate("MainWindow", "コピーしなかった画像があります:");
    for (const SkippedImage& image : images)
        text += QStringLiteral("\n") + QString::fromStdString(image.name) + QStringLiteral(": ") + SkippedImageReason(image);
    return text;
}

} // namespace

ImageSource MainWindow::storyImages() const
{
    return ImageSource{StoryFolderOf(document_->hasFileName() ? document_->fileName() : std::string()),
                       [](std::string_view name) { return DecodeSjisToUtf8(name); }, IsSvgDocument};
}

void MainWindow::registerFileType()
{
    // A failed registration is shown and start-up goes on: the story named on
    // the command line is still what the author asked to open.
    if (!seams_.registrar)
        return;
    try {
        seams_.registrar->RegisterFileType(StoryExtension);
    } catch (const std::exception& error) {
        showErrorBox(error.what());
    }
}

void MainWindow::openCommandLineStory()
{
    if (seams_.arguments.isEmpty())
        return;
    const QString argument = WithoutEnclosingQuotes(seams_.arguments.first());
    if (argument.endsWith(QLatin1String(StoryExtension), Qt::CaseInsensitive) && !loadStory(argument))
        showReadFailure(argument);
}

void MainWindow::onFileNameChanged()
{
    // The caption stays as it always was; Qt's changed mark goes at its end.
    setWindowTitle(QFile::decodeName(WindowCaption(document_->fileName()).c_str()) + QStringLiteral("[*]"));
    lastSave_ = document_->hasFileName()
                        ? QFileInfo(FileNameText(document_->fileName())).lastModified()
                        : QDateTime();
    lastCopy_ = QDateTime();
    showSaveState();
}

void MainWindow::showSaveState()
{
    const bool modified = document_->isModified();
    setWindowModified(modified);
    saveAction->setEnabled(modified);
    saveStateLabel->setText(SaveStateText(modified, lastSave_, lastCopy_));
}

void MainWindow::showErrorBox(const std::string& message)
{
    seams_.interaction->ShowError(ErrorBoxText(QString::fromStdString(message)));
}

void MainWindow::showReadFailure(const QString& name)
{
    const QString text = ReadFailureText(name, document_->readError());
    // A file that could not be read at all has nothing to repair.
    if (document_->readError().line == 0) {
        seams_.interaction->ShowMessage(text);
        return;
    }
    const QString offer = tr("「修復して開く」で、読めない項目を空の値にして開きます。元のファイルは変わりません。");
    if (seams_.interaction->AskChoice(QStringLiteral("QOR Maker"), text + QStringLiteral("\n\n") + offer,
                                      {tr("修復して開く"), tr("閉じる")}, 1)
        == 0)
        openRepaired(name);
}

void MainWindow::openRepaired(const QString& name)
{
    StoryReadError error;
    const RepairedStory repaired = RepairStoryFile(FileNameBytes(name), error);
    if (!repaired.story) {
        seams_.interaction->ShowMessage(ReadFailureText(name, error));
        return;
    }
    // A changed story with no file name: a save asks for one, so the damaged
    // file is never overwritten without the author choosing it.
    document_->reset();
    takeOverRecovery();
    document_->replaceStory(*repaired.story, tr("修復"));
    QString text = tr("%1 を修復して開きました。元のファイルは変わりません。\n修復した項目:").arg(name);
    constexpr std::size_t Shown = 20;
    for (std::size_t i = 0; i < repaired.repairs.size() && i < Shown; ++i)
        text += QStringLiteral("\n・") + QString::fromStdString(repaired.repairs[i].DescribeInJapanese());
    if (repaired.repairs.size() > Shown)
        text += QStringLiteral("\n・") + tr("ほか %1 件").arg(repaired.repairs.size() - Shown);
    seams_.interaction->ShowMessage(text);
}

bool MainWindow::loadStory(const QString& name)
{
    // The document reads the whole file before anything changes, so a bad
    // file never leaves a mix of two stories behind.
    if (!document_->load(FileNameBytes(name)))
        return false;
    recentFiles_->add(name);
    takeOverRecovery();
    return true;
}

bool MainWindow::saveStory()
{
    return writeStory([this] { document_->save(); });
}

bool MainWindow::writeStory(const std::function<void()>& write)
{
    try {
        write();
    } catch (const std::exception& error) {
        showErrorBox(error.what());
        return false;
    }
    if (recovery_)
        recovery_->saved(QString::fromStdString(document_->fileName()));
    lastSave_ = QDateTime::currentDateTime();
    lastCopy_ = QDateTime();
    showSaveState();
    return true;
}

bool MainWindow::saveAs()
{
    // The file name changes only when the author confirms a file and it is written.
    const std::optional<QString> chosen =
            chooseSaveFile(QStringLiteral("データファイル(*.qor)|*.qor"), QStringLiteral("qor"),
                           SaveDialogPreset(*document_, pageEditor->titleText()), tr("名前を付けて保存"));
    if (!chosen)
        return false;
    if (!writeStory([this, &chosen] { document_->saveAs(FileNameBytes(*chosen)); }))
        return false;
    recentFiles_->add(*chosen);
    return true;
}

std::optional<QString> MainWindow::chooseSaveFile(const QString& filter, const QString& defaultSuffix,
                                                  const QString& presetName, const QString& title)
{
    QString preset = presetName;
    for (;;) {
        const std::optional<QString> chosen =
                seams_.interaction->GetSaveFileName(filter, defaultSuffix, preset, title);
        if (!chosen || !QFileInfo::exists(*chosen) || IsStoryFile(*document_, *chosen))
            return chosen;
        if (seams_.interaction->AskReplace(tr("%1 は既にあります。置き換えますか?").arg(*chosen)))
            return chosen;
        preset = *chosen;  // "いいえ": back to the dialog to choose another name
    }
}

bool MainWindow::mayDiscard(bool alwaysAskName)
{
    // The close question's three answers: Return saves, and no single key discards.
    if (!document_->isModified())
        return true;
    switch (seams_.interaction->AskYesNoCancel(CloseQuestionText())) {
    case Interaction::Answer::Cancel:
        return false;
    case Interaction::Answer::No:
        if (recovery_)
            recovery_->discarded();
        return true;
    case Interaction::Answer::Yes:
        // A cancelled dialog or a failed save keeps the story and ends the command.
        return alwaysAskName || !document_->hasFileName() ? saveAs() : saveStory();
    }
    return false;
}

void MainWindow::onNew()
{
    if (!mayDiscard(false))
        return;
    document_->reset();
    takeOverRecovery();
}

void MainWindow::onOpen()
{
    if (!mayDiscard(false))
        return;
    const std::optional<QString> chosen =
            seams_.interaction->GetOpenFileName(QStringLiteral("データファイル|*.qor"), lastOpenName_);
    if (!chosen)
        return;
    lastOpenName_ = *chosen;
    if (!loadStory(*chosen))
        showReadFailure(*chosen);
}

void MainWindow::onOpenRecent(const QString& fileName)
{
    if (!mayDiscard(false))
        return;
    if (!loadStory(fileName))
        showReadFailure(fileName);
}

void MainWindow::onSave()
{
    if (!document_->isModified())
        return;
    if (document_->hasFileName())
        saveStory();
    else
        saveAs();
}

void MainWindow::onSaveAs()
{
    saveAs();
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    if (closeQuery()) {
        storeWindowPlace();
        event->accept();
    } else {
        event->ignore();
    }
}

bool MainWindow::closeQuery()
{
    // Closing shows the save dialog also for a story that has its file.
    return mayDiscard(true);
}

void MainWindow::onExport()
{
    const std::optional<QString> chosen = chooseSaveFile(QStringLiteral("Webページ(*.htm)|*.htm"), QStringLiteral("htm"),
                                                         QStringLiteral("index"), tr("HTML書き出し"));
    if (!chosen)
        return;
    try {
        const std::string storyPath = document_->hasFileName() ? document_->fileName() : std::string();
        const std::vector<SkippedImage> skipped =
                ExportStory(document_->story(), linkStyle(), storyPath, chosen->toStdString(), storyImages());
        if (!skipped.empty())
            seams_.interaction->ShowMessage(SkippedImagesText(skipped));
    } catch (const std::exception& error) {
        showErrorBox(error.what());
    }
}

} // namespace qor
