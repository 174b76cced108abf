// Cost of one keystroke in the message box with a 200 KB message: the key
// event, the change handler (story, page entry) and the repaint that follows.
// Run by hand: QT_QPA_PLATFORM=offscreen build/bench/keystroke_bench [--no-autosave]
// (or under xvfb-run -a for a real X server).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTemporaryDir>

#include "app/interaction.h"
#include "app/main_window.h"
#include "shell/document_opener.h"
#include "story/file_io.h"
#include "story/story_file.h"

namespace {

class SilentInteraction : public qor::Interaction {
public:
    void ShowError(const QString& text) override { std::fprintf(stderr, "error: %s\n", qPrintable(text)); }
    void ShowMessage(const QString& text) override { std::fprintf(stderr, "message: %s\n", qPrintable(text)); }
    bool AskOkCancel(const QString&) override { return false; }
    Answer AskYesNoCancel(const QString&) override { return Answer::No; }
    Answer AskYesNo(const QString&) override { return Answer::No; }
    std::optional<QString> GetOpenFileName(const QString&, const QString&) override { return std::nullopt; }
    std::optional<QString> GetSaveFileName(const QString&, const QString&, const QString&) override
    {
        return std::nullopt;
    }
};

class NoOpener : public qor::DocumentOpener {
public:
    void Open(const std::string&) override {}
};

// About 200 KB of Shift_JIS: lines of kana and ASCII joined by "::".
std::string LongMessage()
{
    const std::string line = "\x82\xA0\x82\xA2\x82\xA4\x82\xA6\x82\xA8 <IMG SRC=door.jpg border=0> the door opens";
    std::string message;
    while (message.size() < 200 * 1024)
        message += line + "::";
    return message;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QTemporaryDir dir;
    qor::Story story;
    story.pages[0].message = LongMessage();
    const std::string file = (dir.path() + QStringLiteral("/long.qor")).toStdString();
    qor::WriteWholeFile(file, qor::WriteStory(story));

    SilentInteraction interaction;
    NoOpener opener;
    qor::WindowSeams seams;
    seams.interaction = &interaction;
    seams.opener = &opener;
    seams.programFolder = dir.path().toStdString();
    seams.arguments = {QString::fromStdString(file)};
    // Autosave on, as in the program: each keystroke also meets the autosaver.
    const bool autosave = !(argc > 1 && std::strcmp(argv[1], "--no-autosave") == 0);
    if (autosave)
        seams.recoveryFolder = dir.path() + QStringLiteral("/recovery");
    qor::MainWindow window(seams);
    window.show();
    window.Memo1->setFocus();
    window.Memo1->moveCursor(QTextCursor::End);
    QApplication::processEvents();

    using Clock = std::chrono::steady_clock;
    const int keys = 200;
    std::vector<double> millis;
    for (int i = 0; i < keys; ++i) {
        const Qt::Key key = i % 20 == 19 ? Qt::Key_Return : Qt::Key_A;
        const QString text = key == Qt::Key_Return ? QStringLiteral("\r") : QStringLiteral("a");
        const Clock::time_point start = Clock::now();
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
        QApplication::sendEvent(window.Memo1, &press);
        QApplication::sendEvent(window.Memo1, &release);
        QApplication::processEvents();  // the repaint of the box and the page list
        millis.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    std::sort(millis.begin(), millis.end());
    const std::size_t bytes = window.StorySnapshot().pages[0].message.size();
    std::printf("message %zu bytes, %d keystrokes, autosave %s: median %.2f ms, p90 %.2f ms, max %.2f ms "
                "(bar: p90 under 5 ms) -> %s\n",
                bytes, keys, autosave ? "on" : "off", millis[millis.size() / 2], millis[millis.size() * 9 / 10], millis.back(),
                millis[millis.size() * 9 / 10] < 5.0 ? "met" : "NOT met");
    window.Modified = false;  // nothing to save on the way out
    return 0;
}
