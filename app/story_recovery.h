#pragma once
// A window's story and its recovery copy: a copy left by a window that died is
// offered when the window takes on that story; while the story has unsaved
// changes the autosaver keeps the copy; saving or discarding the story removes it.
#include <functional>
#include <memory>
#include <optional>
#include <vector>
#include <string>

#include <QObject>
#include <QDateTime>
#include <QString>

#include "story/story.h"

namespace qor {

class Autosaver;
class Interaction;
class RecoveryCopy;

// "保存されていない変更が見つかりました。復元しますか?"
QString RecoveryQuestionText();

class StoryRecovery : public QObject {
    Q_OBJECT

public:
    // storyBytes gives the story file's bytes of the story in the window.
    StoryRecovery(const QString& folder, Interaction& interaction, std::function<std::string()> storyBytes,
                  QObject* parent = nullptr);
    // A pending write is done first: the window may go without the close question.
    ~StoryRecovery() override;

    Autosaver& autosaver() { return *autosaver_; }

    // The window shows the story of `storyPath` as its file holds it (empty:
    // a never-saved story); the story it showed before is gone, and so is its
    // copy. Every copy left for the new story (by windows that died) that
    // differs from the file is offered: one with a question, several in a
    // list. The story to show as changed when the author wants one back; its
    // copy becomes this window's. A copy that does not load is set aside and
    // the author told; a copy equal to the file goes; nothing is removed
    // unoffered.
    std::optional<Story> takeOver(const QString& storyPath);

    // A start without a story: the copies left of every story, in a list.
    struct Recovered {
        QString storyPath;  // empty for a never-saved story
        Story story;
    };
    std::optional<Recovered> offerEveryLeftCopy();
    // The story was written to `storyPath`: its copy goes, and later copies are
    // kept under that file's name.
    void saved(const QString& storyPath);

public slots:
    // The story changed and differs from its file.
    void changed();
    // The story is the same as its file again, or the author threw the changes away.
    void discarded();

private:
    struct Offer {
        QString copyPath;
        QString storyPath;
        Story story;
        QDateTime written;
    };
    // The copies worth offering: damaged ones set aside (and said so), those equal to their file removed.
    std::vector<Offer> offersOf(const QStringList& copies, const QString& storyPath);
    // Offers them; the one the author restored, whose copy is now this window's.
    std::optional<Offer> offer(std::vector<Offer> offers, bool askOne);

    Interaction& interaction_;
    QString folder_;
    std::unique_ptr<RecoveryCopy> copy_;
    Autosaver* autosaver_ = nullptr;
};

} // namespace qor
