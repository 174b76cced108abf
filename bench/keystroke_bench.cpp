// Cost of one keystroke in the message box: the key event, the change handler
// (story, page entry) and the repaint that follows. Two messages: 200 KB of
// short lines, and 6 MB of pasted text without a single line break (one
// paragraph), typed into at its end and in its middle.
// Run by hand: QT_QPA_PLATFORM=offscreen build/bench/keystroke_bench [CASE]
// [KEYS] (or under an X server); CASE 1, 2 or 3 runs that case alone (for a
// profiler), KEYS keystrokes instead of its own number.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

#include <time.h>

#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTemporaryDir>

#include "app/interaction.h"
#include "app/main_window.h"
#include "platform/file_writing.h"
#include "shell/document_opener.h"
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
    bool AskReplace(const QString&) override { return false; }
    RecoveryPick PickRecovery(const std::vector<qor::RecoveryOffer>&) override { return {}; }
    int AskChoice(const QString&, const QString&, const QStringList&, int) override { return -1; }
    std::optional<QString> AskText(const QString&, const QString&, const QString&) override { return std::nullopt; }
    std::optional<QString> GetSaveFileName(const QString&, const QString&, const QString&, const QString&) override
    {
        return std::nullopt;
    }
    void WatchFile(const QString&, std::function<void()>) override {}
};

class NoOpener : public qor::DocumentOpener {
public:
    void Open(const std::string&, Failure) override {}
};

const std::string Line = "\x82\xA0\x82\xA2\x82\xA4\x82\xA6\x82\xA8 <IMG SRC=door.jpg border=0> the door opens";

// Shift_JIS lines of kana and ASCII, joined by "::" or by nothing.
std::string LongMessage(std::size_t bytes, const std::string& separator)
{
    std::string message;
    while (message.size() < bytes)
        message += Line + separator;
    return message;
}

struct Case {
    const char* what;
    std::size_t bytes;
    const char* separator;
    int keys;
    bool withReturns;  // every 20th key a Return, which would split the one paragraph
    bool inMiddle;
    double barMillis;
};

using Clock = std::chrono::steady_clock;

double MillisSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// CPU time of the process: on a busy shared machine the wall time also counts other programs' turns.
double CpuMillis()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// Opens a story whose first page holds the message, types into it and prints the figures.
bool Measure(const Case& bench, int keysOverride)
{
    QTemporaryDir dir;
    qor::Story story;
    story.pages[0].message = LongMessage(bench.bytes, bench.separator);
    const std::string file = (dir.path() + QStringLiteral("/long.qor")).toStdString();
    qor::WriteFile(file, qor::WriteStory(story), qor::InPlace);

    SilentInteraction interaction;
    NoOpener opener;
    qor::WindowSeams seams;
    seams.interaction = &interaction;
    seams.opener = &opener;
    seams.programFolder = dir.path().toStdString();
    seams.arguments = {QString::fromStdString(file)};
    // Autosave on, as in the program: each keystroke also meets the autosaver.
    seams.recoveryFolder = dir.path() + QStringLiteral("/recovery");
    const Clock::time_point opening = Clock::now();
    qor::MainWindow window(seams);
    window.show();
    auto* messageEdit = window.findChild<QPlainTextEdit*>(QStringLiteral("messageEdit"));
    messageEdit->setFocus();
    messageEdit->moveCursor(QTextCursor::End);
    if (bench.inMiddle) {
        QTextCursor middle = messageEdit->textCursor();
        middle.setPosition(messageEdit->document()->characterCount() / 2);
        messageEdit->setTextCursor(middle);
    }
    QApplication::processEvents();
    const double openMillis = MillisSince(opening);

    const int keys = keysOverride > 0 ? keysOverride : bench.keys;
    std::vector<double> millis;
    std::vector<double> cpuMillis;
    for (int i = 0; i < keys; ++i) {
        const Qt::Key key = bench.withReturns && i % 20 == 19 ? Qt::Key_Return : Qt::Key_A;
        const QString text = key == Qt::Key_Return ? QStringLiteral("\r") : QStringLiteral("a");
        const Clock::time_point start = Clock::now();
        const double cpuStart = CpuMillis();
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
        QApplication::sendEvent(messageEdit, &press);
        QApplication::sendEvent(messageEdit, &release);
        QApplication::processEvents();  // the repaint of the box and the page list
        millis.push_back(MillisSince(start));
        cpuMillis.push_back(CpuMillis() - cpuStart);
    }
    std::sort(millis.begin(), millis.end());
    std::sort(cpuMillis.begin(), cpuMillis.end());
    const std::size_t bytes = window.document().story().pages[0].message.size();
    const double p90 = millis[millis.size() * 9 / 10];
    std::printf("%s: %zu bytes, opened in %.0f ms, %d keystrokes: median %.2f ms, p90 %.2f ms, max %.2f ms "
                "(CPU median %.2f ms, p90 %.2f ms) (bar: p90 under %.0f ms) -> %s\n",
                bench.what, bytes, openMillis, keys, millis[millis.size() / 2], p90, millis.back(),
                cpuMillis[cpuMillis.size() / 2], cpuMillis[cpuMillis.size() * 9 / 10], bench.barMillis,
                p90 < bench.barMillis ? "met" : "NOT met");
    std::fflush(stdout);
    window.document().reset();  // nothing to save on the way out
    return p90 < bench.barMillis;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const Case cases[] = {
        {"short lines", 200 * 1024, "::", 200, true, false, 5},
        {"one paragraph, typing at its end", 6 * 1024 * 1024, "", 40, false, false, 50},
        {"one paragraph, typing in its middle", 6 * 1024 * 1024, "", 40, false, true, 50},
    };
    const int only = argc > 1 ? std::atoi(argv[1]) : 0;
    const int keys = argc > 2 ? std::atoi(argv[2]) : 0;
    bool met = true;
    for (int i = 0; i < static_cast<int>(std::size(cases)); ++i)
        if (only == 0 || only == i + 1)
            met = Measure(cases[i], keys) && met;
    return met ? 0 : 1;
}
