#include "app/document_controller.h"

#include <algorithm>
#include <climits>
#include <exception>
#include <functional>
#include <utility>

#include <QAction>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include "app/file_names.h"
#include "app/interaction.h"
#include "app/make_action.h"
#include "app/recent_files.h"
#include "app/save_state.h"
#include "app/story_recovery.h"
#include "app/window_language.h"
#include "editor/autosaver.h"
#include "editor/error_text.h"
#include "editor/story_document.h"
#include "encoding/sjis_text.h"
#include "platform/file_reading.h"
#include "shell/file_type_registration.h"
#include "story/story_file.h"
#include "story/story_repair.h"

namespace qor {

namespace {

const char* const StoryExtension = ".qor";

// What the reader found wrong, in the window's language.
QString ReadFailureReason(const StoryReadError& error)
{
    const int count = static_cast<int>(std::min<std::size_t>(error.count, INT_MAX));
    const QString needed = QString::number(static_cast<qulonglong>(error.needed));
    switch (error.kind) {
    case StoryReadError::Kind::CannotRead:
        break;
    case StoryReadError::Kind::TooFewLines:
        return DocumentController::tr("ファイルが %n 行しかありません。%1 行必要です", nullptr, count).arg(needed);
    case StoryReadError::Kind::TooFewFields:
        return error.line == 1
                       ? DocumentController::tr("先頭の行の項目が %n 個しかありません。%1 個必要です", nullptr, count)
                                 .arg(needed)
                       : DocumentController::tr("ページの行の項目が %n 個しかありません。%1 個必要です", nullptr, count)
                                 .arg(needed);
    case StoryReadError::Kind::NotANumber:
        return DocumentController::tr("「%1」は数ではありません").arg(QString::fromStdString(error.text));
    }
    return DocumentController::tr("ファイルを読めません: %1").arg(ReadFailureText(error.readFailure));
}

// The first line as always, then the file and what the reader found wrong there.
QString ReadFailureText(const QString& fileName, const StoryReadError& error)
{
    QString where;
    if (error.line > 0) {
        where = error.field > 0 ? DocumentController::tr("%1 行目 %2 番目の項目").arg(error.line).arg(error.field)
                                : DocumentController::tr("%1 行目").arg(error.line);
        if (error.line <= StoryFileLineCount)
            where += QStringLiteral(" (") + QString::fromStdString(WindowLanguage() == Language::English
                                                                             ? FieldPlace(error.line, error.field)
                                                                             : FieldPlaceJapanese(error.line, error.field))
                     + QLatin1Char(')');
        where += QStringLiteral(": ");
    }
    return DocumentController::tr("ファイルの読込に失敗しました。\n") + fileName + QLatin1Char('\n') + where
           + ReadFailureReason(error);
}

// The name the save dialog opens with: the story's file in its folder, or for
// a never-saved story its title (or "無題") as a name in the current folder.
QString SaveDialogPreset(const StoryDocument& document)
{
    const QString title = DecodeSjis(document.story().title);
    if (document.hasFileName())
        return FileNameText(document.fileName());
    QString name = title.trimmed().isEmpty() ? DocumentController::tr("無題") : title.trimmed();
    name.replace(QLatin1Char('/'), QLatin1Char('_'));  // a title is no path
    return name + QLatin1String(StoryExtension);
}

QString CloseQuestionText()
{
    return DocumentController::tr("ファイルが保存されていません\n保存しますか？");
}

// The story's own file, by its name, a link to it or a second name of it.
bool IsStoryFile(const StoryDocument& document, const QString& name)
{
    return document.hasFileName()
           && (QFileInfo(name).absoluteFilePath() == FileNameText(document.fileName())
               || IsSameFile(document.fileName(), FileNameBytes(name)));
}

// An argument in double quotes, as a desktop may pass it, loses them.
QString WithoutEnclosingQuotes(QString argument)
{
    if (argument.size() >= 2 && argument.startsWith(QLatin1Char('"')) && argument.endsWith(QLatin1Char('"')))
        return argument.mid(1, argument.size() - 2);
    return argument;
}

} // namespace

DocumentController::DocumentController(StoryDocument& document, const WindowSeams& seams, QWidget* window)
    : QObject(window),
      document_(document),
      seams_(seams),
      recentFiles_(new RecentFiles([settingsFile = seams.settingsFile] { return ProgramSettings(settingsFile); },
                                   window)),
      // Ctrl+N, Ctrl+O, Ctrl+Shift+S: the keys every desktop program answers.
      newAction_(MakeAction(this, "newAction", tr("新規作成(&N)"), QKeySequence(Qt::CTRL | Qt::Key_N))),
      openAction_(MakeAction(this, "openAction", tr("開く(&O)"), QKeySequence(Qt::CTRL | Qt::Key_O))),
      saveAction_(MakeAction(this, "saveAction", tr("上書き保存(&S)"), QKeySequence(Qt::CTRL | Qt::Key_S))),
      saveAsAction_(MakeAction(this, "saveAsAction", tr("名前を付けて保存"),
                               QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)))
{
    connect(newAction_, &QAction::triggered, this, &DocumentController::onNew);
    connect(openAction_, &QAction::triggered, this, &DocumentController::onOpen);
    connect(saveAction_, &QAction::triggered, this, &DocumentController::onSave);
    connect(saveAsAction_, &QAction::triggered, this, [this] { saveAs(); });
    connect(recentFiles_, &RecentFiles::openRequested, this, &DocumentController::onOpenRecent);
    connect(&document_, &StoryDocument::fileNameChanged, this, &DocumentController::onFileNameChanged);
    connect(&document_, &StoryDocument::modifiedChanged, this, &DocumentController::onModifiedChanged);
}

DocumentController::~DocumentController()
{
    // Its last write takes the story's bytes, which must still be there.
    delete recovery_;
    recovery_ = nullptr;
}

QMenu* DocumentController::recentFilesMenu() const
{
    return recentFiles_->menu();
}

void DocumentController::start(bool finishWhenShown)
{
    document_.reset();
    startRecovery();
    startPending_ = finishWhenShown;
    if (!startPending_)
        registerFileType();
    openCommandLineStory();
    if (!startPending_ && !document_.hasFileName())
        offerEveryRecoveryCopy();
}

void DocumentController::finishStart()
{
    startPending_ = false;
    if (!startStory_.isEmpty())
        recentFiles_->add(std::exchange(startStory_, QString()));
    registerFileType();
    if (document_.hasFileName())
        takeOverRecovery();
    else
        offerEveryRecoveryCopy();
}

QString DocumentController::saveStateText() const
{
    return SaveStateText(document_.isModified(), lastSave_, lastCopy_);
}

void DocumentController::onFileNameChanged()
{
    declinedReload_ = FileStamp();
    watchStoryFile();
    lastSave_ = document_.hasFileName() ? QFileInfo(FileNameText(document_.fileName())).lastModified()
                                        : QDateTime();
    lastCopy_ = QDateTime();
    onModifiedChanged();
}

void DocumentController::onModifiedChanged()
{
    saveAction_->setEnabled(document_.isModified());
    emit saveStateChanged();
}

void DocumentController::registerFileType()
{
    // A failed registration is shown and start-up goes on: the story named on
    // the command line is still what the author asked to open.
    if (!seams_.registrar)
        return;
    try {
        seams_.registrar->RegisterFileType(StoryExtension);
    } catch (const RegistrationError& error) {
        showErrorBox(tr("'%1' の設定に失敗しました").arg(QString::fromStdString(error.valueName())).toStdString());
    } catch (const std::exception& error) {
        showErrorBox(ErrorText(error, WindowLanguage()));
    }
}

void DocumentController::openCommandLineStory()
{
    if (seams_.arguments.isEmpty())
        return;
    const QString argument = WithoutEnclosingQuotes(seams_.arguments.first());
    if (argument.endsWith(QLatin1String(StoryExtension), Qt::CaseInsensitive) && !loadStory(argument))
        showReadFailure(argument);
}

void DocumentController::showErrorBox(const std::string& message)
{
    seams_.interaction->ShowError(ErrorBoxText(QString::fromStdString(message)));
}

void DocumentController::showReadFailure(const QString& name)
{
    const QString text = ReadFailureText(name, document_.readError());
    // A file that could not be read at all has nothing to repair.
    if (document_.readError().line == 0) {
        seams_.interaction->ShowMessage(text);
        return;
    }
    const QString offer = tr("「修復して開く」で、読めない項目を空の値にして開きます。元のファイルは変わりません。");
    if (seams_.interaction->AskChoice(QStringLiteral("QOR Maker"), text + QStringLiteral("\n\n") + offer,
                                      {tr("修復して開く"), tr("閉じる")}, 1)
        == 0)
        openRepaired(name);
}

void DocumentController::openRepaired(const QString& name)
{
    StoryReadError error;
    const RepairedStory repaired = RepairStoryFile(FileNameBytes(name), error);
    if (!repaired.story) {
        seams_.interaction->ShowMessage(ReadFailureText(name, error));
        return;
    }
    // A changed story with no file name: a save asks for one, so the damaged
    // file is never overwritten without the author choosing it.
    document_.reset();
    takeOverRecovery();
    document_.replaceStory(*repaired.story, tr("修復"));
    QString text = tr("%1 を修復して開きました。元のファイルは変わりません。\n修復した項目:").arg(name);
    constexpr std::size_t Shown = 20;
    for (std::size_t i = 0; i < repaired.repairs.size() && i < Shown; ++i)
        text += QStringLiteral("\n・") + QString::fromStdString(WindowLanguage() == Language::English
                                                                ? repaired.repairs[i].Describe()
                                                                : repaired.repairs[i].DescribeInJapanese());
    if (repaired.repairs.size() > Shown)
        text += QStringLiteral("\n・") + tr("ほか %n 件", nullptr, static_cast<int>(repaired.repairs.size() - Shown));
    seams_.interaction->ShowMessage(text);
}

bool DocumentController::loadStory(const QString& name)
{
    // The document reads the whole file before anything changes, so a bad
    // file never leaves a mix of two stories behind.
    if (!document_.load(FileNameBytes(name)))
        return false;
    // At a start that finishes once the window shows, the list is written
    // then: writing settings waits for the disk, which the window need not.
    if (startPending_)
        startStory_ = name;
    else
        recentFiles_->add(name);
    takeOverRecovery();
    return true;
}

bool DocumentController::mayWriteOverFile()
{
    // Another program wrote the file since it was read or saved here: writing
    // over it silently would lose what it wrote.
    if (!document_.fileChangedElsewhere())
        return true;
    const int choice = seams_.interaction->AskChoice(
            QStringLiteral("QOR Maker"),
            tr("ファイルはほかのプログラムで変更されています") + QStringLiteral("\n") + FileNameText(document_.fileName()),
            {tr("上書き保存"), tr("読み込み直す"), tr("キャンセル")}, 2);
    if (choice == 1)
        reloadStory();
    return choice == 0;
}

bool DocumentController::saveStory()
{
    return mayWriteOverFile() && writeStory([this] { document_.save(); });
}

void DocumentController::reloadStory()
{
    const QString name = FileNameText(document_.fileName());
    if (!document_.reload()) {
        showReadFailure(name);
        return;
    }
    if (recovery_)
        recovery_->discarded();
    lastSave_ = QFileInfo(name).lastModified();
    lastCopy_ = QDateTime();
    emit saveStateChanged();
}

void DocumentController::watchStoryFile()
{
    if (!document_.hasFileName()) {
        seams_.interaction->WatchFile(QString(), {});
        return;
    }
    seams_.interaction->WatchFile(FileNameText(document_.fileName()), [this] { onFileChangedElsewhere(); });
}

void DocumentController::onFileChangedElsewhere()
{
    // With changes of its own the story is not read over them: a save asks.
    // Nor is the same change offered twice, or while the question is open.
    if (askingReload_ || document_.isModified() || !QFileInfo::exists(FileNameText(document_.fileName()))
        || !document_.fileChangedElsewhere()
        || (!declinedReload_.empty() && !declinedReload_.DiffersFrom(document_.fileName())))
        return;
    askingReload_ = true;
    const Interaction::Answer answer = seams_.interaction->AskYesNo(
            tr("%1 はほかのプログラムで変更されました。\n読み込み直しますか?").arg(FileNameText(document_.fileName())));
    askingReload_ = false;
    if (answer == Interaction::Answer::Yes && !document_.isModified()) {
        declinedReload_ = FileStamp();
        reloadStory();
    } else {
        declinedReload_ = FileStamp::Take(document_.fileName());
    }
}

bool DocumentController::writeStory(const std::function<void()>& write)
{
    try {
        write();
    } catch (const std::exception& error) {
        showErrorBox(ErrorText(error, WindowLanguage()));
        return false;
    }
    if (recovery_)
        recovery_->saved(QString::fromStdString(document_.fileName()));
    lastSave_ = QDateTime::currentDateTime();
    lastCopy_ = QDateTime();
    emit saveStateChanged();
    return true;
}

bool DocumentController::saveAs()
{
    // The file name changes only when the author confirms a file and it is written.
    const std::optional<QString> chosen =
            chooseSaveFile(tr("データファイル(*.qor)|*.qor"), QStringLiteral("qor"),
                           SaveDialogPreset(document_), tr("名前を付けて保存"), SavedFile::Story);
    if (!chosen || (IsStoryFile(document_, *chosen) && !mayWriteOverFile()))
        return false;
    if (!writeStory([this, &chosen] { document_.saveAs(FileNameBytes(*chosen)); }))
        return false;
    recentFiles_->add(*chosen);
    return true;
}

std::optional<QString> DocumentController::chooseSaveFile(const QString& filter, const QString& defaultSuffix,
                                                  const QString& presetName, const QString& title, SavedFile saved)
{
    QString preset = presetName;
    for (;;) {
        const std::optional<QString> chosen =
                seams_.interaction->GetSaveFileName(filter, defaultSuffix, preset, title);
        if (!chosen)
            return chosen;
        if (IsStoryFile(document_, *chosen)) {
            // Save as onto the story's own file replaces nothing the author did not mean to;
            // anything else written there (Twee, a picture, a page) would lose the story.
            if (saved == SavedFile::Story)
                return chosen;
            showErrorBox(ErrorText(WouldReplaceStory(FileNameBytes(*chosen)), WindowLanguage()));
            preset = *chosen;
            continue;
        }
        if (!QFileInfo::exists(*chosen))
            return chosen;
        if (seams_.interaction->AskReplace(tr("%1 は既にあります。置き換えますか?").arg(*chosen)))
            return chosen;
        preset = *chosen;  // "いいえ": back to the dialog to choose another name
    }
}

bool DocumentController::mayDiscard(bool alwaysAskName)
{
    // The close question's three answers: Return saves, and no single key discards.
    if (!document_.isModified())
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
        return alwaysAskName || !document_.hasFileName() ? saveAs() : saveStory();
    }
    return false;
}

void DocumentController::onNew()
{
    if (!mayDiscard(false))
        return;
    document_.reset();
    takeOverRecovery();
}

void DocumentController::onOpen()
{
    if (!mayDiscard(false))
        return;
    const std::optional<QString> chosen =
            seams_.interaction->GetOpenFileName(tr("データファイル|*.qor"), lastOpenName_);
    if (!chosen)
        return;
    lastOpenName_ = *chosen;
    if (!loadStory(*chosen))
        showReadFailure(*chosen);
}

void DocumentController::onOpenRecent(const QString& fileName)
{
    if (!mayDiscard(false))
        return;
    if (!loadStory(fileName))
        showReadFailure(fileName);
}

void DocumentController::onSave()
{
    if (!document_.isModified())
        return;
    if (document_.hasFileName())
        saveStory();
    else
        saveAs();
}

void DocumentController::startRecovery()
{
    if (seams_.recoveryFolder.isEmpty())
        return;
    recovery_ = new StoryRecovery(seams_.recoveryFolder, *seams_.interaction,
                                  [this] { return document_.fileBytes(); }, this);
    connect(&recovery_->autosaver(), &Autosaver::copyWritten, this, [this] {
        lastCopy_ = QDateTime::currentDateTime();
        emit saveStateChanged();
    });
    connect(&document_, &StoryDocument::contentChanged, recovery_, [this] {
        if (document_.isModified())
            recovery_->changed();
    });
    // Undoing back to the saved story leaves nothing to recover.
    connect(&document_, &StoryDocument::modifiedChanged, recovery_, [this](bool modified) {
        if (modified)
            recovery_->changed();
        else
            recovery_->discarded();
    });
}

void DocumentController::offerEveryRecoveryCopy()
{
    if (!recovery_ || startPending_)
        return;
    std::optional<StoryRecovery::Recovered> recovered = recovery_->offerEveryLeftCopy();
    if (!recovered)
        return;
    // The story's file as it is, then the copy as the step "復元": saving
    // writes the file, undoing gives back what the file holds.
    if (recovered->storyPath.isEmpty() || !document_.load(QFile::encodeName(recovered->storyPath).toStdString()))
        document_.reset();
    document_.replaceStory(recovered->story, tr("復元"));
}

void DocumentController::takeOverRecovery()
{
    // At a start that finishes once the window shows, the offer waits for finishStart.
    if (!recovery_ || startPending_)
        return;
    const QString path = document_.hasFileName() ? QString::fromStdString(document_.fileName()) : QString();
    // The file stays as it is until the author saves; undoing the step gives back the file's story.
    if (const std::optional<Story> recovered = recovery_->takeOver(path))
        document_.replaceStory(*recovered, tr("復元"));
}

} // namespace qor
