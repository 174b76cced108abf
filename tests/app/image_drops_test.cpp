// File drops on the real window, delivered as the toolkit delivers them: to
// the innermost control under the point that takes drops, else the window.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QDropEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QUndoStack>
#include <QUrl>

#include "app/main_window.h"
#include "encoding/sjis_text.h"
#include "window_fixture.h"

namespace qor::testing {
namespace {

// Drives file drops onto the main window the way the toolkit routes them, then checks what each
// control does with them. The fixture opens a one-page story whose message is "abc" and picks a
// point over a named control. It climbs from the widget under that point to the first one that
// accepts drops, and sends it enter, move and drop events carrying the paths both as URLs and as
// text. The parameterised cases check which controls take which file names and that only the first
// path counts. The copy cases answer the scripted interaction's questions in order, then check the
// memo and the files in the story's folder.
enum class Over { Memo1, Edit3, Edit7, Edit8, PageList, EmptySpace };

class ImageDropTest : public WindowTest {
protected:
    void SetUp() override
    {
        Story story;
        story.pages[0].message = "abc";
        // The story is written into the fixture's folder and opened from there, so it has a folder
        // to copy images into; "abc" is the message every case compares against.
        open({QString::fromStdString(writeStory(QStringLiteral("drops.qor"), story))});
        window->show();
        // Page 0 must be shown so the edit boxes hold its fields before anything is dropped on
        // them.
        window->showPage(0);
    }

    // Gives a point in window coordinates: the centre of the named control, mapped from the
    // control's own coordinates into the window's.
    QPoint pointOver(Over place) const
    {
        auto centreOf = [this](QWidget* w) { return w->mapTo(window.get(), w->rect().center()); };
        switch (place) {
        case Over::Memo1: return centreOf(messageEdit());
        case Over::Edit3: return centreOf(linkTextEdit(2));
        case Over::Edit7: return centreOf(titleEdit());
        case Over::Edit8: return centreOf(timerSecondsEdit());
        case Over::PageList: return centreOf(pageList());
        // EmptySpace has no control, so it leaves the switch for the fixed point below, which is
        // given in the central widget's coordinates.
        case Over::EmptySpace: break;
        }
        // Between the left and the middle column of frames.
        return window->centralWidget()->mapTo(window.get(), QPoint(338, 300));
    }

    // Enter, move and drop at the point, each sent to the control that takes
    // drops there; whether the window took the drop.
    bool drop(Over place, const QStringList& paths)
    {
        QMimeData mime;
        QList<QUrl> urls;
        for (const QString& p : paths)
            urls << QUrl::fromLocalFile(p);
        mime.setUrls(urls);
        // File managers offer the paths as text too; no edit box may take them as such.
        mime.setText(paths.join('\n'));
        const QPoint at = pointOver(place);
        // childAt gives the innermost widget under the point; the loop climbs through parents
        // until one accepts drops, and stops at the window itself.
        QWidget* receiver = window->childAt(at);
        while (receiver && receiver != window.get() && !receiver->acceptDrops())
            receiver = receiver->parentWidget();
        // When nothing lies under the point, the window gets the events.
        if (!receiver)
            receiver = window.get();
        // The events take a point in the receiver's coordinates, so the window point is mapped
        // back into them.
        const QPoint local = receiver->mapFrom(window.get(), at);
        // Each event offers both copy and move, as a file manager does, so the receiver has to
        // choose copy itself.
        QDragEnterEvent enter(local, Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(receiver, &enter);
        QDragMoveEvent move(local, Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(receiver, &move);
        QDropEvent dropped(local, Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(receiver, &dropped);
        // The drag is told before the drop what the drop will do, and never told
        // a drop was taken that puts nothing in.
        EXPECT_EQ(move.isAccepted(), dropped.isAccepted());
        // Enter and the chosen action are checked only for a drop that was taken; a refused drop
        // may already have been refused at enter.
        if (dropped.isAccepted()) {
            EXPECT_TRUE(enter.isAccepted());
            EXPECT_EQ(dropped.dropAction(), Qt::CopyAction) << "never a move: the source keeps its file";
        }
        return dropped.isAccepted();
    }

    // A snapshot of every editable field of the shown page, compared as a whole to show that a
    // refused drop left all of them alone.
    struct Fields {
        QString memo;
        QStringList links;
        QString title, timer;
        bool operator==(const Fields&) const = default;
    };

    Fields fields() const
    {
        // Link texts start empty and are appended in box order, so two snapshots are equal only if
        // every link box matches.
        Fields f{messageEdit()->toPlainText(), {}, titleEdit()->text(), timerSecondsEdit()->text()};
        for (QLineEdit* box : linkTextEdits())
            f.links << box->text();
        return f;
    }
};

// One drop on page 0: where it lands, which paths it carries in order, and the memo and third link
// text expected afterwards.
struct DropCase {
    const char* name;
    Over place;
    QStringList paths;
    QString memo;          // expected text of Memo1
    QString linkText3;     // expected text of Edit3
};

// gtest calls this to print a case by its name instead of dumping the struct's bytes.
void PrintTo(const DropCase& c, std::ostream* out)
{
    *out << c.name;
}

// The tag expected for door.jpg, appended after "abc" when it lands in Memo1.
const QString Tag = QStringLiteral("<IMG SRC=door.jpg border=0>");

class DropCaseTest : public ImageDropTest, public ::testing::WithParamInterface<DropCase> {};

TEST_P(DropCaseTest, setsTheTargetFromTheFirstFileOnly)
{
    const DropCase& c = GetParam();
    // A case changes the page exactly when the memo moves off "abc" or the third link gets text,
    // and the drop must be accepted in just those cases. For example, textFileRefused keeps "abc"
    // and "", so its drop must be refused.
    const bool changes = c.memo != "abc" || !c.linkText3.isEmpty();
    const Fields before = fields();
    EXPECT_EQ(drop(c.place, c.paths), changes);
    EXPECT_EQ(messageEdit()->toPlainText(), c.memo);
    EXPECT_EQ(linkTextEdit(2)->text(), c.linkText3);
    // A refused drop must leave the title, the timer and every link box as they were, not only the
    // two fields the case names.
    if (!changes) {
        EXPECT_TRUE(fields() == before) << "nothing else changes";
    }
    EXPECT_EQ(window->document().isModified(), changes);
    // The story follows through the change handlers.
    EXPECT_EQ(page(0).message, EncodeSjis(c.memo));
    // Index 2 is the third link, the one the Edit3 box shows.
    EXPECT_EQ(page(0).links[2].text, EncodeSjis(c.linkText3));
}

// Only the last part of the path decides: imageFolderTextFileRefused has ".jpg" only in a folder
// name, and firstNotAnImage is refused even though its second path is an image. The last lambda
// names each test after its case.
INSTANTIATE_TEST_SUITE_P(
    Cases, DropCaseTest,
    ::testing::Values(
        DropCase{"imageOntoMemo", Over::Memo1, {"/pics/door.jpg"}, "abc" + Tag, ""},
        DropCase{"gifOntoLink3", Over::Edit3, {"/pics/door.gif"}, "abc", "door.gif"},
        DropCase{"upperCaseNameTaken", Over::Memo1, {"/pics/DOOR.JPG"}, "abc<IMG SRC=DOOR.JPG border=0>", ""},
        DropCase{"pngOntoMemo", Over::Memo1, {"/pics/door.png"}, "abc<IMG SRC=door.png border=0>", ""},
        // The game shows a link text as its image only for ".jpg" and ".gif": others go in as a tag.
        DropCase{"pngOntoLink3", Over::Edit3, {"/pics/door.png"}, "abc", "<IMG SRC=door.png border=0>"},
        DropCase{"upperCaseOntoLink3", Over::Edit3, {"/pics/DOOR.GIF"}, "abc", "<IMG SRC=DOOR.GIF border=0>"},
        DropCase{"webpOntoMemo", Over::Memo1, {"/pics/a.webp"}, "abc<IMG SRC=a.webp border=0>", ""},
        DropCase{"svgOntoMemo", Over::Memo1, {"/pics/a.SVG"}, "abc<IMG SRC=a.SVG border=0>", ""},
        DropCase{"textFileRefused", Over::Memo1, {"/pics/notes.txt"}, "abc", ""},
        DropCase{"imageFolderTextFileRefused", Over::Edit3, {"/x.jpg/notes.txt"}, "abc", ""},
        DropCase{"onlyTheFirstFileCounts", Over::Memo1, {"/pics/door.jpg", "/pics/b.gif"}, "abc" + Tag, ""},
        DropCase{"firstNotAnImage", Over::Memo1, {"/pics/notes.txt", "/pics/door.jpg"}, "abc", ""},
        DropCase{"hyouInAFolderName", Over::Edit3, {QStringLiteral("/tmp/表/ソファ.gif")}, "abc",
                 QStringLiteral("ソファ.gif")},
        DropCase{"titleIsNoTarget", Over::Edit7, {"/pics/door.jpg"}, "abc", ""},
        DropCase{"timerIsNoTarget", Over::Edit8, {"/pics/door.jpg"}, "abc", ""},
        DropCase{"pageListIsNoTarget", Over::PageList, {"/pics/door.jpg"}, "abc", ""},
        DropCase{"emptySpaceIsNoTarget", Over::EmptySpace, {"/pics/door.jpg"}, "abc", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// A directory whose name ends like an image is taken the same as a file, so only the name is
// checked.
TEST_F(ImageDropTest, aFolderNamedLikeAnImageIsTaken)
{
    // The folder is made in the story's own folder, so no copy question comes up.
    QDir(dir.path()).mkdir("album.gif");
    drop(Over::Memo1, {dir.path() + "/album.gif"});
    EXPECT_EQ(messageEdit()->toPlainText(), "abc<IMG SRC=album.gif border=0>");
}

// A second drop whose name matches the current link text, even one from another folder, leaves the
// story and the undo stack unchanged.
TEST_F(ImageDropTest, theSameFileAgainChangesNothing)
{
    drop(Over::Edit3, {"/pics/door.gif"});
    ASSERT_EQ(page(0).links[2].text, "door.gif");
    const Story afterFirst = window->document().story();
    // The step count is taken after the first drop, so any step added by the second one would
    // show.
    const int steps = window->document().undoStack()->count();
    drop(Over::Edit3, {"/other/door.gif"});
    EXPECT_EQ(window->document().story(), afterFirst);
    EXPECT_EQ(window->document().undoStack()->count(), steps) << "no empty step in the history";
}

// A memo that ends in a line break gets the tag on the new line. The page stores that break as
// "::", and the page list entry shows it the same way.
TEST_F(ImageDropTest, aTagFollowsAFinalLineBreakOnANewLine)
{
    messageEdit()->setPlainText("abc\n");
    drop(Over::Memo1, {"/pics/door.jpg"});
    EXPECT_EQ(messageEdit()->toPlainText(), "abc\n" + Tag);
    EXPECT_EQ(page(0).message, "abc::" + Tag.toStdString());
    EXPECT_EQ(entries().at(0), "01>abc::" + Tag);
}

// Sent straight to the message edit's viewport, without drop(): a drag that allows only a move
// must be refused both at enter and at drop.
TEST_F(ImageDropTest, aDragOfferingOnlyAMoveIsRefused)
{
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile("/pics/door.jpg")});
    QWidget* viewport = messageEdit()->viewport();
    const QPoint local = viewport->rect().center();
    QDragEnterEvent enter(local, Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &enter);
    EXPECT_FALSE(enter.isAccepted());
    QDropEvent dropped(local, Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &dropped);
    EXPECT_FALSE(dropped.isAccepted()) << "the source would delete its file";
    EXPECT_EQ(messageEdit()->toPlainText(), "abc");
}

// An image from outside the story's folder: the window asks whether to copy
// it in, never replaces another file there, and puts in the name it has there.
struct CopyCase {
    const char* name;
    std::vector<int> choices;                   // answers to the copy question
    std::vector<std::optional<QString>> names;  // answers to "what name"
    std::string alreadyThere;                   // bytes of a door.jpg in the story's folder
    // The memo expected once every question has been answered.
    QString memo;
    QStringList copies;  // files of the story's folder with the image's bytes
};

void PrintTo(const CopyCase& c, std::ostream* out)
{
    *out << c.name;
}

class CopyQuestionTest : public ImageDropTest, public ::testing::WithParamInterface<CopyCase> {};

TEST_P(CopyQuestionTest, anImageFromElsewhereIsCopiedIntoTheStoryFolderWhenTheAuthorSaysSo)
{
    const CopyCase& c = GetParam();
    // These bytes only mark the image: a file in the story's folder counts as a copy when its
    // bytes equal them exactly.
    const std::string image = "\xFF\xD8\xFF image bytes";
    QDir(dir.path()).mkdir(QStringLiteral("elsewhere"));
    const std::string source = writeBytes(QStringLiteral("elsewhere/door.jpg"), image);
    // An empty alreadyThere means no door.jpg is waiting in the story's folder; otherwise one with
    // those bytes is written first.
    if (!c.alreadyThere.empty())
        writeBytes(QStringLiteral("door.jpg"), c.alreadyThere);
    // The scripted interaction uses its answers in order: choices for the copy question, then one
    // text for each name question, with nullopt standing for a cancelled name question.
    interaction.choiceAnswers.assign(c.choices.begin(), c.choices.end());
    interaction.textAnswers.assign(c.names.begin(), c.names.end());

    // The drop itself is always accepted, even when the questions later put nothing in, because
    // the questions come only after the drop.
    EXPECT_TRUE(drop(Over::Memo1, {QString::fromStdString(source)}));
    QCoreApplication::processEvents();  // the question comes once the drop has ended

    ASSERT_FALSE(interaction.calls.empty());
    EXPECT_EQ(interaction.calls[0].kind, "choice");
    EXPECT_EQ(interaction.calls[0].text, QStringLiteral("ストーリーのフォルダにコピーしますか?"));
    // The choices arrive as one string split by '|', in the order of answer indices 0, 1 and 2
    // that the cases use.
    EXPECT_EQ(interaction.calls[0].suffix, QStringLiteral("コピー|名前だけ入れる|キャンセル"));
    EXPECT_EQ(interaction.calls[0].preset, QStringLiteral("0")) << "コピー is the default";
    EXPECT_EQ(messageEdit()->toPlainText(), c.memo);
    EXPECT_EQ(window->document().isModified(), c.memo != QStringLiteral("abc"));
    QStringList copies;
    // Each file in the folder is matched by its bytes, so a copy under a new name is found, and a
    // door.jpg with other bytes is not listed.
    for (const QString& name : QDir(dir.path()).entryList(QDir::Files))
        if (readBytes(path(name)) == image)
            copies << name;
    EXPECT_EQ(copies, c.copies);
    if (!c.alreadyThere.empty()) {
        EXPECT_EQ(readBytes(path(QStringLiteral("door.jpg"))), c.alreadyThere) << "another file is never replaced";
    }
}

// closed answers -1. sameFileThere ends with one door.jpg holding the image's bytes. In
// nameTakenNoImageNameAskedAgain, a name outside the folder and a name that is not an image are
// both asked again, then a padded name ends up as hall.jpg.
INSTANTIATE_TEST_SUITE_P(
    Cases, CopyQuestionTest,
    ::testing::Values(
        CopyCase{"copied", {0}, {}, "", "abc" + Tag, {"door.jpg"}},
        CopyCase{"nameOnly", {1}, {}, "", "abc" + Tag, {}},
        CopyCase{"cancelled", {2}, {}, "", "abc", {}},
        CopyCase{"closed", {-1}, {}, "", "abc", {}},
        CopyCase{"sameFileThere", {0}, {}, "\xFF\xD8\xFF image bytes", "abc" + Tag, {"door.jpg"}},
        CopyCase{"nameTakenNewName", {0}, {QStringLiteral("door-2.jpg")}, "other", "abc<IMG SRC=door-2.jpg border=0>",
                 {"door-2.jpg"}},
        CopyCase{"nameTakenNoImageNameAskedAgain", {0}, {QStringLiteral("../up.jpg"), QStringLiteral("notes.txt"), QStringLiteral(" hall.jpg ")},
                 "other", "abc<IMG SRC=hall.jpg border=0>", {"hall.jpg"}},
        CopyCase{"nameTakenCancelled", {0}, {std::nullopt}, "other", "abc", {}}),
    [](const auto& info) { return std::string(info.param.name); });

// With door.jpg and door-2.jpg both taken, the name question offers door-3.jpg and its text
// mentions door.jpg.
TEST_F(ImageDropTest, theNameQuestionOffersAFreeName)
{
    QDir(dir.path()).mkdir(QStringLiteral("elsewhere"));
    const std::string source = writeBytes(QStringLiteral("elsewhere/door.jpg"), "new");
    writeBytes(QStringLiteral("door.jpg"), "old");
    writeBytes(QStringLiteral("door-2.jpg"), "older");
    interaction.choiceAnswers = {0};
    interaction.textAnswers = {std::nullopt};
    drop(Over::Edit3, {QString::fromStdString(source)});
    QCoreApplication::processEvents();
    ASSERT_EQ(interaction.kinds(), (std::vector<std::string>{"choice", "text"}));
    EXPECT_EQ(interaction.calls[1].preset, QStringLiteral("door-3.jpg"));
    EXPECT_TRUE(interaction.calls[1].text.contains(QStringLiteral("door.jpg")));
}

// An image already in the story's folder goes in without a question, and so does one from anywhere
// when the story has no file.
TEST_F(ImageDropTest, noQuestionForAnImageInTheStoryFolderOrAStoryNeverSaved)
{
    const std::string inside = writeBytes(QStringLiteral("hall.png"), "\x89PNG\r\n\x1A\n");
    EXPECT_TRUE(drop(Over::Memo1, {QString::fromStdString(inside)}));
    EXPECT_EQ(messageEdit()->toPlainText(), "abc<IMG SRC=hall.png border=0>");

    // open() with no arguments replaces the window with one holding a new story, so the next drop
    // has no folder to copy into.
    open();  // a new story, never saved: no folder to copy into
    window->show();
    window->showPage(0);
    QDir(dir.path()).mkdir(QStringLiteral("elsewhere"));
    const std::string outside = writeBytes(QStringLiteral("elsewhere/key.gif"), "GIF89a");
    EXPECT_TRUE(drop(Over::Edit3, {QString::fromStdString(outside)}));
    EXPECT_EQ(linkTextEdit(2)->text(), "key.gif");
    // No call was recorded for either drop.
    EXPECT_TRUE(interaction.calls.empty());
}

// A plain-text drag with no URLs is left to the line edit's own handling, which inserts the text.
TEST_F(ImageDropTest, textDragsStayWithTheEditBoxes)
{
    QMimeData mime;
    mime.setText("typed");
    const QPoint local = titleEdit()->rect().center();
    QDragEnterEvent enter(local, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(titleEdit(), &enter);
    QDropEvent dropped(local, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(titleEdit(), &dropped);
    EXPECT_EQ(titleEdit()->text(), "typed");
}

} // namespace
} // namespace qor::testing
