/*
 * Keeps a window's story tied to a recovery copy on disk. While the story has unsaved changes, an
 * Autosaver writes the story's bytes through a RecoveryCopy. When the window takes on a story, or
 * starts without one, the copies left behind are listed, filtered by offersOf, and shown to the
 * author by offer. The window then claims either the restored copy or an empty one. saved, changed
 * and discarded only steer the autosaver and the claimed copy, so takeOver or offerEveryLeftCopy
 * must run before the window's own copy exists.
 */
#include "app/story_recovery.h"

#include <cstdio>

#include <QFile>
#include <QFileInfo>

#include "app/interaction.h"
#include "editor/autosaver.h"
#include "editor/recovery_copy.h"
#include "platform/file_reading.h"
#include "story/story_file.h"

namespace qor {

namespace {

// %1 is the path where the unreadable copy now lies: the set-aside name, or the copy's own path
// when setting it aside gave back nothing.
QString DamagedCopyText(const QString& keptAt)
{
    return StoryRecovery::tr("保存されていない変更のコピーを読み込めませんでした。\nコピーは %1 に残してあります。").arg(keptAt);
}

} // namespace

QString RecoveryQuestionText()
{
    return StoryRecovery::tr("保存されていない変更が見つかりました。復元しますか?");
}

StoryRecovery::StoryRecovery(const QString& folder, Interaction& interaction,
                             std::function<std::string()> storyBytes, QObject* parent)
    : QObject(parent), interaction_(interaction), folder_(folder), copy_(std::make_unique<RecoveryCopy>(folder))
{
    // Parented to this object, so Qt deletes it with the StoryRecovery; every write it makes goes
    // through *copy_.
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

// A copy whose bytes cannot be read, or do not parse as a story, is set aside and reported but not
// offered. A copy byte-identical to its story file is deleted. Every other copy becomes an offer
// stamped with the copy file's modification time.
std::vector<StoryRecovery::Offer> StoryRecovery::offersOf(const QStringList& copies, const QString& storyPath)
{
    std::vector<Offer> offers;
    for (const QString& copy : copies) {
        std::string bytes;
        std::optional<Story> recovered;
        if (ReadWholeFile(QFile::encodeName(copy).toStdString(), bytes))
            recovered = std::move(ReadStory(bytes).story);
        if (!recovered) {
            const QString keptAt = RecoveryCopy::SetAside(copy, QStringLiteral("damaged"));
            interaction_.ShowMessage(DamagedCopyText(keptAt.isEmpty() ? copy : keptAt));
            continue;
        }
        // With no path given, as from offerEveryLeftCopy, each copy names its own story; an empty
        // result means a never-saved story, which is always offered.
        const QString story = storyPath.isEmpty() ? RecoveryCopy::StoryOfCopy(copy) : storyPath;
        std::string fileBytes;
        if (!story.isEmpty() && ReadWholeFile(QFile::encodeName(story).toStdString(), fileBytes) && fileBytes == bytes) {
            RecoveryCopy::RemoveCopy(copy);  // nothing in it that the file does not hold
            continue;
        }
        offers.push_back({copy, story, std::move(*recovered), QFileInfo(copy).lastModified()});
    }
    return offers;
}

// Only a single offer with askOne gets the yes/no question; everything else goes to the list loop.
std::optional<StoryRecovery::Offer> StoryRecovery::offer(std::vector<Offer> offers, bool askOne)
{
    if (offers.size() == 1 && askOne) {
        Offer& only = offers.front();
        switch (interaction_.AskYesNo(RecoveryQuestionText())) {
        case Interaction::Answer::Yes:
            // A failed claim returns nothing, and the caller then claims an empty copy as if
            // nothing were restored.
            if (copy_->claimCopy(only.copyPath, only.storyPath))
                return std::move(only);
            return std::nullopt;
        case Interaction::Answer::No:
            RecoveryCopy::RemoveCopy(only.copyPath);
            break;
        case Interaction::Answer::Cancel:
            // No answer: the copy is kept where this window's copies will not overwrite it.
            RecoveryCopy::SetAside(only.copyPath, QStringLiteral("kept"));
            break;
        }
        return std::nullopt;
    }
    // The shown list is rebuilt from the remaining offers each round, so indices stay in step. For
    // example, with three offers, discarding index 1 shows two on the next round.
    while (!offers.empty()) {
        std::vector<RecoveryOffer> shown;
        for (const Offer& offer : offers)
            shown.push_back({offer.storyPath, offer.written});
        const Interaction::RecoveryPick pick = interaction_.PickRecovery(shown);
        if (pick.index < 0 || pick.index >= static_cast<int>(offers.size()))
            break;  // closed: every copy stays to be offered again
        Offer& picked = offers[static_cast<std::size_t>(pick.index)];
        if (pick.choice == Interaction::RecoveryChoice::Restore) {
            if (copy_->claimCopy(picked.copyPath, picked.storyPath))
                return std::move(picked);
            return std::nullopt;
        }
        // A choice other than Restore or Discard ends the loop, and the remaining copies stay on
        // disk.
        if (pick.choice != Interaction::RecoveryChoice::Discard)
            break;
        RecoveryCopy::RemoveCopy(picked.copyPath);
        offers.erase(offers.begin() + pick.index);
    }
    return std::nullopt;
}

std::optional<Story> StoryRecovery::takeOver(const QString& storyPath)
{
    // Drops the pending write and releases the window's current copy before the left copies are
    // listed for the new story.
    autosaver_->discard();
    copy_->release();
    std::optional<Offer> restored = offer(offersOf(RecoveryCopy::LeftCopies(folder_, storyPath), storyPath), true);
    if (restored)
        return std::move(restored->story);
    // Nothing restored: the window takes a fresh copy for storyPath, which the autosaver fills on
    // the next change.
    copy_->claimEmpty(storyPath);
    return std::nullopt;
}

std::optional<StoryRecovery::Recovered> StoryRecovery::offerEveryLeftCopy()
{
    autosaver_->discard();
    copy_->release();
    std::vector<Offer> offers = offersOf(RecoveryCopy::AllLeftCopies(folder_), QString());
    // A lone copy of a never-saved story is asked about as before; any other names its file in the list.
    const bool askOne = offers.size() == 1 && offers.front().storyPath.isEmpty();
    std::optional<Offer> restored = offer(std::move(offers), askOne);
    if (restored)
        return Recovered{restored->storyPath, std::move(restored->story)};
    copy_->claimEmpty(QString());
    return std::nullopt;
}

void StoryRecovery::saved(const QString& storyPath)
{
    autosaver_->discard();
    // Discarding first keeps a pending write from landing after the claim under the new name.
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
