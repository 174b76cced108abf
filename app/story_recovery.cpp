#include "app/story_recovery.h"

#include <cstdio>

#include <QFile>

#include "app/interaction.h"
#include "editor/autosaver.h"
#include "editor/recovery_copy.h"
#include "story/file_io.h"
#include "story/story_file.h"

namespace qor {

namespace {

QString DamagedCopyText(const QString& keptAt)
{
    return QStringLiteral("保存されていない変更のコピーを読み込めませんでした。\nコピーは %1 に残してあります。").arg(keptAt);
}

} // namespace

QString RecoveryQuestionText()
{
    return QStringLiteral("保存されていない変更が見つかりました。復元しますか?");
}

StoryRecovery::StoryRecovery(const QString& folder, Interaction& interaction,
                             std::function<std::string()> storyBytes, QObject* parent)
    : QObject(parent), interaction_(interaction), copy_(std::make_unique<RecoveryCopy>(folder))
{
    autosaver_ = new Autosaver(*copy_, std::move(storyBytes), this);
    // The author hears of a copy only when it is offered; a copy that cannot
    // be written is logged and tried again on the next change.
    connect(autosaver_, &Autosaver::writeFailed, this, [](const QString& reason) {
        std::fprintf(stderr, "qor-maker: the recovery copy was not written: %s\n", qPrintable(reason));
    });
}

StoryRecovery::~StoryRecovery()
{
    autosaver_->flush();
}

std::optional<Story> StoryRecovery::takeOver(const QString& storyPath)
{
    autosaver_->discard();
    if (!copy_->claim(storyPath) || !copy_->exists())
        return std::nullopt;

    std::string bytes;
    std::optional<Story> recovered;
    if (copy_->read(bytes)) {
        StoryReadResult read = ReadStory(bytes);
        recovered = std::move(read.story);
    }
    if (!recovered) {
        const QString keptAt = copy_->setAside(QStringLiteral("damaged"));
        interaction_.ShowMessage(DamagedCopyText(keptAt.isEmpty() ? copy_->path() : keptAt));
        return std::nullopt;
    }
    std::string fileBytes;
    if (!storyPath.isEmpty() && ReadWholeFile(QFile::encodeName(storyPath).toStdString(), fileBytes)
        && fileBytes == bytes) {
        copy_->remove();
        return std::nullopt;
    }
    switch (interaction_.AskYesNo(RecoveryQuestionText())) {
    case Interaction::Answer::Yes:
        return recovered;
    case Interaction::Answer::No:
        copy_->remove();
        break;
    case Interaction::Answer::Cancel:
        // No answer: the copy is kept where this window's copies will not overwrite it.
        copy_->setAside(QStringLiteral("kept"));
        break;
    }
    return std::nullopt;
}

void StoryRecovery::saved(const QString& storyPath)
{
    autosaver_->discard();
    copy_->claim(storyPath);
}

void StoryRecovery::changed()
{
    autosaver_->storyChanged();
}

void StoryRecovery::discarded()
{
    autosaver_->discard();
}

} // namespace qor
