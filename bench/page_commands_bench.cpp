// Page commands on a full story in the real window (offscreen), and the
// file-browser panel listing a large folder. Plain timing, run by hand:
//   build/bench/page_commands_bench [rounds] [files]
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileSystemModel>
#include <QListView>
#include <QListWidget>
#include <QTemporaryDir>
#include <QThread>
#include <QUndoStack>

#include "app/interaction.h"
#include "app/main_window.h"
#include "editor/file_browser_panel.h"
#include "story/story_file.h"

namespace {

// Every question gets yes or OK, so page commands that ask before acting go ahead without a
// dialog; file dialogs return nothing, AskReplace says no, and ShowMessage is counted rather than
// shown.
class AlwaysYes : public qor::Interaction {
public:
    void ShowError(const QString&) override {}
    // Counts every ShowMessage call over all rounds, never reset; the page command bench prints it
    // as the number of refused inserts.
    int refusals = 0;
    void ShowMessage(const QString&) override { ++refusals; }
    bool AskOkCancel(const QString&) override { return true; }
    Answer AskYesNoCancel(const QString&) override { return Answer::Yes; }
    Answer AskYesNo(const QString&) override { return Answer::Yes; }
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

// Fills every page but the last, which stays empty; each page gets a 4000-byte message ending in
// "::" and its index, and each link and timer points to a page from 1 to PageCount. With PageCount
// above 7, page 0 links to page 8 and times out to page 4.
qor::Story FullStory()
{
    qor::Story story;
    for (int p = 0; p < qor::PageCount - 1; ++p) {
        auto& page = story.pages[static_cast<std::size_t>(p)];
        page.message = std::string(4000, 'a') + "::" + std::to_string(p);
        for (auto& link : page.links)
            link = {"<IMG SRC=door" + std::to_string(p) + ".jpg border=0>", (p + 7) % qor::PageCount + 1};
        page.timerSeconds = 30;
        page.timerTarget = (p + 3) % qor::PageCount + 1;
    }
    return story;
}

// Fractional milliseconds of a steady_clock span.
double Millis(std::chrono::steady_clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

// Saves the full story in dir and opens it in the real window through seams.arguments. Each
// command is timed alone and summed over rounds, then printed as a mean per command.
void BenchPageCommands(int rounds, const QTemporaryDir& dir)
{
    const std::string path = dir.filePath("full.qor").toStdString();
    qor::SaveStoryFile(path, FullStory());
    AlwaysYes yes;
    qor::WindowSeams seams;
    seams.interaction = &yes;
    seams.programFolder = dir.path().toStdString();
    seams.arguments = {QString::fromStdString(path)};
    qor::MainWindow window(seams);
    // Finds the action by its object name and triggers it, so the command runs as it would from a
    // menu.
    auto command = [&window](const char* name) { window.findChild<QAction*>(QLatin1String(name))->trigger(); };
    // The document's undo stack, driven directly for the timed undo and redo of the delete.
    QUndoStack& history = *window.document().undoStack();

    double insertMs = 0, deleteMs = 0, pasteMs = 0, clearMs = 0, undoDeleteMs = 0, redoDeleteMs = 0;
    for (int r = 0; r < rounds; ++r) {
        // The page is chosen before each timed span, so showPage's cost stays outside the figures.
        window.showPage(0);
        auto t0 = std::chrono::steady_clock::now();
        command("insertPageAction");
        auto t1 = std::chrono::steady_clock::now();
        window.showPage(0);
        auto t2 = std::chrono::steady_clock::now();
        command("deletePageAction");
        auto t3 = std::chrono::steady_clock::now();
        window.showPage(50);
        auto t4 = std::chrono::steady_clock::now();
        command("pastePageAction");
        auto t5 = std::chrono::steady_clock::now();
        window.showPage(50);
        auto t6 = std::chrono::steady_clock::now();
        command("clearPageAction");
        auto t7 = std::chrono::steady_clock::now();
        // Back to before the paste and the clear, then the delete taken back and done again.
        history.undo();
        history.undo();
        auto t8 = std::chrono::steady_clock::now();
        history.undo();
        auto t9 = std::chrono::steady_clock::now();
        history.redo();
        auto t10 = std::chrono::steady_clock::now();
        // Only the third undo, the one that takes back the delete, and the redo after it are
        // timed.
        undoDeleteMs += Millis(t9 - t8);
        redoDeleteMs += Millis(t10 - t9);
        insertMs += Millis(t1 - t0);
        deleteMs += Millis(t3 - t2);
        pasteMs += Millis(t5 - t4);
        clearMs += Millis(t7 - t6);
    }
    std::printf("page commands on 98 pages of 4 KB, %d rounds (ms per command):\n", rounds);
    std::printf("  (%d inserts refused)\n", yes.refusals);
    std::printf("  insert %.2f  delete %.2f  paste %.2f  clear %.2f\n", insertMs / rounds, deleteMs / rounds,
                pasteMs / rounds, clearMs / rounds);
    // Only the undo of a delete is held to the bar, as a mean over rounds; the redo is printed but
    // not judged.
    std::printf("  undo of a delete %.2f  redo %.2f (bar: 5 ms) -> %s\n", undoDeleteMs / rounds,
                redoDeleteMs / rounds, undoDeleteMs / rounds < 5.0 ? "met" : "NOT met");
}

// Creates `files` empty files, every tenth one a .jpg, so expected is the count of .jpg files
// rounded up: 20000 gives 2000, 25 gives 3 (f0, f10, f20). The clock covers ShowFolder and the
// wait until the list shows that many rows.
void BenchPanelListing(int files, const QTemporaryDir& dir)
{
    const QString folder = dir.filePath("pictures");
    QDir().mkpath(folder);
    for (int i = 0; i < files; ++i) {
        // Names run f0.jpg, f1.txt, f2.txt, and so on; opening for writing creates the file empty,
        // and QFile closes it at the end of each pass.
        QFile f(folder + QStringLiteral("/f%1.%2").arg(i).arg(i % 10 == 0 ? "jpg" : "txt"));
        f.open(QIODevice::WriteOnly);
    }
    QWidget window;
    qor::FileBrowserPanel panel(&window, [](const QString&) {});
    const int expected = (files + 9) / 10;
    QElapsedTimer clock;
    clock.start();
    panel.ShowFolder(folder);
    QListView* list = panel.fileList;
    // The row count only grows while events are processed, so the loop runs the event loop in 5 ms
    // slices. The 60-second cap ends the wait if the count never reaches expected.
    while (list->model()->rowCount(list->rootIndex()) < expected && clock.elapsed() < 60000) {
        QApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::usleep(200);
    }
    // Prints the rows actually listed, which can be fewer than expected after a timeout.
    std::printf("panel lists %d images of a folder of %d files in %lld ms\n",
                list->model()->rowCount(list->rootIndex()), files, static_cast<long long>(clock.elapsed()));
}

} // namespace

int main(int argc, char** argv)
{
    // Runs offscreen unless a platform is already set.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Defaults are 50 rounds and 20000 files.
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 50;
    const int files = argc > 2 ? std::atoi(argv[2]) : 20000;
    // One temporary folder serves both benches and is removed when main returns.
    QTemporaryDir dir;
    BenchPageCommands(rounds, dir);
    BenchPanelListing(files, dir);
    return 0;
}
