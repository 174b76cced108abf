// Start-up, the document commands of the File menu, the close query, and the
// preview and HTML export of the story in memory.
#include "app/main_window.h"

#include <exception>

#include <QCloseEvent>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>

#include "app/interaction.h"
#include "app/story_recovery.h"
#include "app/up_down.h"
#include "encoding/sjis_text.h"
#include "generate/html_export.h"
#include "generate/preview.h"
#include "shell/document_opener.h"
#include "shell/file_type_registration.h"
#include "story/story_file.h"

namespace qor {

namespace {

const char* const StoryExtension = ".qor";

QString ReadFailureText()
{
    return QStringLiteral("ファイルの読込に失敗しました。\n新規作成から始めてください");
}

// An argument in double quotes, as a desktop may pass it, loses them.
QString WithoutEnclosingQuotes(QString argument)
{
    if (argument.size() >= 2 && argument.startsWith(QLatin1Char('"')) && argument.endsWith(QLatin1Char('"')))
        return argument.mid(1, argument.size() - 2);
    return argument;
}

QString MissingImagesText(const std::vector<std::string>& names)
{
    QString text = QStringLiteral("ストーリーのフォルダにない画像はコピーできませんでした:");
    for (const std::string& name : names)
        text += QStringLiteral("\n") + QString::fromStdString(name);
    return text;
}

} // namespace

ImageSource MainWindow::storyImages() const
{
    return ImageSource{StoryFolderOf(FileName), DecodeSjisToUtf8};
}

void MainWindow::FormCreate()
{
    setAcceptDrops(true);
    installDropHandling();
    CopiedPage = 0;
    LinkTextBoxes = {Edit1, Edit2, Edit3, Edit4, Edit5};
    LinkTargetLists = {ComboBox1, ComboBox2, ComboBox3, ComboBox4, ComboBox5};
    QStringList timerTargets;
    for (int n = 1; n <= PageCount; ++n)
        timerTargets.append(QString::fromStdString(PageLabel(n)));
    timerTargets.append(QStringLiteral("閉じる"));
    ComboBox6->addItems(timerTargets);
    startRecovery();
    ResetStory();

    // A failed registration is shown and start-up goes on: the story named on
    // the command line is still what the author asked to open.
    if (seams_.registrar) {
        try {
            seams_.registrar->RegisterFileType(StoryExtension);
        } catch (const std::exception& error) {
            ShowErrorBox(error.what());
        }
    }

    if (!seams_.arguments.isEmpty()) {
        const QString argument = WithoutEnclosingQuotes(seams_.arguments.first());
        if (argument.endsWith(QLatin1String(StoryExtension), Qt::CaseInsensitive) && !LoadStory(argument.toStdString()))
            ShowReadFailure();
    }
    if (FileName == NewFileName)
        takeOverRecovery();
}

void MainWindow::FormDestroy()
{
    setAcceptDrops(false);
}

void MainWindow::setCaptionFromFileName()
{
    setWindowTitle(QString::fromStdString(WindowCaption(FileName)));
}

void MainWindow::ShowErrorBox(const std::string& message)
{
    seams_.interaction->ShowError(ErrorBoxText(QString::fromStdString(message)));
}

void MainWindow::ShowReadFailure()
{
    seams_.interaction->ShowMessage(ReadFailureText());
}

bool MainWindow::LoadStory(const std::string& path)
{
    // The whole file is read and checked before anything changes, so a bad
    // file never leaves a mix of two stories behind.
    const StoryReadResult read = LoadStoryFile(path);
    if (!read.ok())
        return false;
    ShowStory(*read.story);
    Modified = false;
    FileName = path;
    setCaptionFromFileName();
    emit storyEdited();
    takeOverRecovery();
    return true;
}

void MainWindow::ShowStory(const Story& loaded)
{
    EditorReady = false;
    CurrentPage = 0;
    listChangeByProgram_ = true;
    ListBox1->clear();
    listChangeByProgram_ = false;
    SetMemoBytes({});
    SetEditBytes(Edit7, loaded.title);
    UpDown2->setPosition(loaded.width);
    UpDown3->setPosition(loaded.height);
    story_.pages = loaded.pages;
    RebuildPageList();
    LoadPageIntoFields(0);
    EditorReady = true;
}

bool MainWindow::SaveStory()
{
    try {
        SaveStoryFile(FileName, StorySnapshot());
    } catch (const std::exception& error) {
        ShowErrorBox(error.what());
        return false;
    }
    setCaptionFromFileName();
    Modified = false;
    if (recovery_)
        recovery_->saved(QString::fromStdString(FileName));
    return true;
}

bool MainWindow::SaveAs()
{
    // A never-saved story is offered its title as the name; FileName changes
    // only when the author confirms a file.
    const QString preset = FileName == NewFileName ? Edit7->text() + QLatin1String(StoryExtension) : lastSaveName_;
    const std::optional<QString> chosen =
            seams_.interaction->GetSaveFileName(QStringLiteral("データファイル(*.qor)|*.qor"), QStringLiteral("qor"), preset);
    if (!chosen)
        return false;
    lastSaveName_ = *chosen;
    FileName = chosen->toStdString();
    return SaveStory();
}

void MainWindow::New1Click()
{
    if (Modified
        && !seams_.interaction->AskOkCancel(
                QStringLiteral("ファイルが変更されています。\n新しいファイルを作成していいですか？")))
        return;
    ResetStory();
    takeOverRecovery();
}

void MainWindow::Open1Click()
{
    if (Modified
        && !seams_.interaction->AskOkCancel(
                QStringLiteral("ファイルが変更されています。\nファイルを読み込んでいいですか？")))
        return;
    const std::optional<QString> chosen =
            seams_.interaction->GetOpenFileName(QStringLiteral("データファイル|*.qor"), lastOpenName_);
    if (!chosen)
        return;
    lastOpenName_ = *chosen;
    if (!LoadStory(chosen->toStdString()))
        ShowReadFailure();
}

void MainWindow::Save2Click()
{
    if (!Modified)
        return;
    if (FileName != NewFileName)
        SaveStory();
    else
        SaveAs();
}

void MainWindow::Save1Click()
{
    SaveAs();
}

void MainWindow::Exit1Click()
{
    close();
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    bool canClose = true;
    FormCloseQuery(canClose);
    if (canClose)
        event->accept();
    else
        event->ignore();
}

void MainWindow::FormCloseQuery(bool& canClose)
{
    if (!Modified)
        return;
    switch (seams_.interaction->AskYesNoCancel(QStringLiteral("ファイルが保存されていません\n保存しますか？"))) {
    case Interaction::Answer::Cancel:
        canClose = false;
        break;
    case Interaction::Answer::No:
        if (recovery_)
            recovery_->discarded();
        break;
    case Interaction::Answer::Yes:
        // A cancelled dialog or a failed save keeps the window and the changes.
        canClose = SaveAs();
        break;
    }
}

std::string MainWindow::previewFolder() const
{
    return PreviewFolder(seams_.programFolder, seams_.appDataFolder);
}

void MainWindow::MakeClick()
{
    try {
        seams_.opener->Open(WritePreview(StorySnapshot(), linkStyle(), previewFolder(), storyImages()));
    } catch (const std::exception& error) {
        ShowErrorBox(error.what());
    }
}

void MainWindow::HTML1Click()
{
    const std::optional<QString> chosen = seams_.interaction->GetSaveFileName(
            QStringLiteral("Webページ(*.htm)|*.htm"), QStringLiteral("htm"), QStringLiteral("index"));
    if (!chosen)
        return;
    try {
        const std::vector<std::string> missing =
                ExportStory(StorySnapshot(), linkStyle(), FileName, chosen->toStdString(), DecodeSjisToUtf8);
        if (!missing.empty())
            seams_.interaction->ShowMessage(MissingImagesText(missing));
    } catch (const std::exception& error) {
        ShowErrorBox(error.what());
    }
}

} // namespace qor
