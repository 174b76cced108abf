#pragma once
// Keeps the recovery copy in step with a story that has unsaved changes. The
// first change after a write starts a timer; changes while it runs join it,
// so the copy is written at most delay() after any change and a keystroke
// costs no more than a look at the timer. The story's bytes are taken and
// written when the timer fires.
#include <functional>
#include <string>

#include <QObject>
#include <QString>
#include <QTimer>

namespace qor {

class RecoveryCopy;

class Autosaver : public QObject {
    Q_OBJECT

public:
    static constexpr int DefaultDelayMs = 5000;

    // storyBytes gives the story file's bytes of the story as it is now.
    Autosaver(RecoveryCopy& copy, std::function<std::string()> storyBytes, QObject* parent = nullptr);

    int delay() const { return timer_.interval(); }
    void setDelay(int milliseconds) { timer_.setInterval(milliseconds); }
    bool isPending() const { return timer_.isActive(); }

public slots:
    // The story changed and differs from its file.
    void storyChanged();
    // The story is saved or discarded: no write is pending and the copy goes.
    void discard();
    // Writes the copy at once when a write is pending (before the program ends).
    void flush();

signals:
    // A copy could not be written (the reason in English, for the log); the
    // next change tries again.
    void writeFailed(const QString& reason);
    // The copy now holds the story as it was a moment ago.
    void copyWritten();

private:
    void writeCopy();

    RecoveryCopy& copy_;
    std::function<std::string()> storyBytes_;
    QTimer timer_;
};

} // namespace qor
