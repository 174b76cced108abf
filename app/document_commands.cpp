// Start-up, the document commands of the File menu, the close query, and the
// preview and HTML export of the story in memory.
#include "app/main_window.h"

#include <exception>
#include <functional>

#include <QCloseEvent>
#include <QCoreApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>

#include "app/file_names.h"
#include "app/interaction.h"
#include "app/story_recovery.h"
#include "app/up_down.h"
#include "encoding/sjis_text.h"
#include "generate/html_export.h"
#include "publish/svg_document.h"
#include "shell/document_opener.h"
#include "shell/file_type_registration.h"
#include "story/story_file.h"

namespace qor {

namespace {

const char* const StoryExtension = ".qor";

// The first line as always, then the file and what the reader found wrong there.
QString ReadFailureText(const QString& fileName, const StoryReadError& error)
{
    QString where;
    if (error.line > 0)
        where = error.field > 0 ? QStringLiteral("%1 行目 %2 番目の項目: ").arg(error.line).arg(error.field)
                                : QStringLiteral("%1 行目: ").arg(error.line);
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
    setWindowTitle(QFile::decodeName(WindowCaption(document_->fileName()).c_str()));
}

void MainWindow::showErrorBox(const std::string& message)
{
    seams_.interaction->ShowError(ErrorBoxText(QString::fromStdString(message)));
}

void MainWindow::showReadFailure(const QString& name)
{
    seams_.interaction->ShowMessage(ReadFailureText(name, document_->readError()));
}

bool MainWindow::loadStory(const QString& name)
{
    // The document reads the whole file before anything changes, so a bad
    // file never leaves a mix of two stories behind.
    if (!document_->load(FileNameBytes(name)))
        return false;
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
    return true;
}

bool MainWindow::saveAs()
{
    // The file name changes only when the author confirms a file and it is written.
    const std::optional<QString> chosen =
            seams_.interaction->GetSaveFileName(QStringLiteral("データファイル(*.qor)|*.qor"), QStringLiteral("qor"),
                                                SaveDialogPreset(*document_, titleEdit->text()));
    if (!chosen)
        return false;
    return writeStory([this, &chosen] { document_->saveAs(FileNameBytes(*chosen)); });
}

bool MainWindow::mayDiscard(const QString& question)
{
    return !document_->isModified() || seams_.interaction->AskOkCancel(question);
}

void MainWindow::onNew()
{
    if (!mayDiscard(QStringLiteral("ファイルが変更されています。\n新しいファイルを作成していいですか？")))
        return;
    document_->reset();
    takeOverRecovery();
}

void MainWindow::onOpen()
{
    if (!mayDiscard(QStringLiteral("ファイルが変更されています。\nファイルを読み込んでいいですか？")))
        return;
    const std::optional<QString> chosen =
            seams_.interaction->GetOpenFileName(QStringLiteral("データファイル|*.qor"), lastOpenName_);
    if (!chosen)
        return;
    lastOpenName_ = *chosen;
    if (!loadStory(*chosen))
        showReadFailure(*chosen);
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
    if (closeQuery())
        event->accept();
    else
        event->ignore();
}

bool MainWindow::closeQuery()
{
    if (!document_->isModified())
        return true;
    switch (seams_.interaction->AskYesNoCancel(QStringLiteral("ファイルが保存されていません\n保存しますか？"))) {
    case Interaction::Answer::Cancel:
        return false;
    case Interaction::Answer::No:
        if (recovery_)
            recovery_->discarded();
        return true;
    case Interaction::Answer::Yes:
        // A cancelled dialog or a failed save keeps the window and the changes.
        return saveAs();
    }
    return false;
}

void MainWindow::onExport()
{
    const std::optional<QString> chosen = seams_.interaction->GetSaveFileName(
            QStringLiteral("Webページ(*.htm)|*.htm"), QStringLiteral("htm"), QStringLiteral("index"));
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
