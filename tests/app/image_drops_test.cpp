// File drops on the real window, delivered as the toolkit delivers them: to
// the innermost control under the point that takes drops, else the window.
#include <gtest/gtest.h>

#include <QApplication>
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

enum class Over { Memo1, Edit3, Edit7, Edit8, PageList, EmptySpace };

class ImageDropTest : public WindowTest {
protected:
    void SetUp() override
    {
        Story story;
        story.pages[0].message = "abc";
        open({QString::fromStdString(writeStory(QStringLiteral("drops.qor"), story))});
        window->show();
        window->showPage(0);
    }

    QPoint pointOver(Over place) const
    {
        auto centreOf = [this](QWidget* w) { return w->mapTo(window.get(), w->rect().center()); };
        switch (place) {
        case Over::Memo1: return centreOf(messageEdit());
        case Over::Edit3: return centreOf(linkTextEdit(2));
        case Over::Edit7: return centreOf(titleEdit());
        case Over::Edit8: return centreOf(timerSecondsEdit());
        case Over::PageList: return centreOf(pageList());
        case Over::EmptySpace: break;
        }
        // Between the left and the middle column of frames.
        return window->centralWidget()->mapTo(window.get(), QPoint(338, 300));
    }

    // Enter, move and drop at the point, each sent to the control that takes drops there.
    void drop(Over place, const QStringList& paths)
    {
        QMimeData mime;
        QList<QUrl> urls;
        for (const QString& p : paths)
            urls << QUrl::fromLocalFile(p);
        mime.setUrls(urls);
        // File managers offer the paths as text too; no edit box may take them as such.
        mime.setText(paths.join('\n'));
        const QPoint at = pointOver(place);
        QWidget* receiver = window->childAt(at);
        while (receiver && receiver != window.get() && !receiver->acceptDrops())
            receiver = receiver->parentWidget();
        if (!receiver)
            receiver = window.get();
        const QPoint local = receiver->mapFrom(window.get(), at);
        QDragEnterEvent enter(local, Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(receiver, &enter);
        ASSERT_TRUE(enter.isAccepted()) << "file drags are taken anywhere over the window";
        QDragMoveEvent move(local, Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(receiver, &move);
        QDropEvent dropped(local, Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(receiver, &dropped);
        EXPECT_EQ(dropped.dropAction(), Qt::CopyAction) << "never a move: the source keeps its file";
    }

    struct Fields {
        QString memo;
        QStringList links;
        QString title, timer;
        bool operator==(const Fields&) const = default;
    };

    Fields fields() const
    {
        Fields f{messageEdit()->toPlainText(), {}, titleEdit()->text(), timerSecondsEdit()->text()};
        for (QLineEdit* box : linkTextEdits())
            f.links << box->text();
        return f;
    }
};

struct DropCase {
    const char* name;
    Over place;
    QStringList paths;
    QString memo;          // expected text of Memo1
    QString linkText3;     // expected text of Edit3
};

void PrintTo(const DropCase& c, std::ostream* out)
{
    *out << c.name;
}

const QString Tag = QStringLiteral("<IMG SRC=door.jpg border=0>");

class DropCaseTest : public ImageDropTest, public ::testing::WithParamInterface<DropCase> {};

TEST_P(DropCaseTest, setsTheTargetFromTheFirstFileOnly)
{
    const DropCase& c = GetParam();
    const bool changes = c.memo != "abc" || !c.linkText3.isEmpty();
    const Fields before = fields();
    drop(c.place, c.paths);
    EXPECT_EQ(messageEdit()->toPlainText(), c.memo);
    EXPECT_EQ(linkTextEdit(2)->text(), c.linkText3);
    if (!changes) {
        EXPECT_TRUE(fields() == before) << "nothing else changes";
    }
    EXPECT_EQ(window->document().isModified(), changes);
    // The story follows through the change handlers.
    EXPECT_EQ(page(0).message, EncodeSjis(c.memo));
    EXPECT_EQ(page(0).links[2].text, EncodeSjis(c.linkText3));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DropCaseTest,
    ::testing::Values(
        DropCase{"imageOntoMemo", Over::Memo1, {"/pics/door.jpg"}, "abc" + Tag, ""},
        DropCase{"gifOntoLink3", Over::Edit3, {"/pics/door.gif"}, "abc", "door.gif"},
        DropCase{"upperCaseNameIgnored", Over::Memo1, {"/pics/DOOR.JPG"}, "abc", ""},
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

TEST_F(ImageDropTest, aFolderNamedLikeAnImageIsTaken)
{
    QDir(dir.path()).mkdir("album.gif");
    drop(Over::Memo1, {dir.path() + "/album.gif"});
    EXPECT_EQ(messageEdit()->toPlainText(), "abc<IMG SRC=album.gif border=0>");
}

TEST_F(ImageDropTest, theSameFileAgainChangesNothing)
{
    drop(Over::Edit3, {"/pics/door.gif"});
    ASSERT_EQ(page(0).links[2].text, "door.gif");
    const Story afterFirst = window->document().story();
    const int steps = window->document().undoStack()->count();
    drop(Over::Edit3, {"/other/door.gif"});
    EXPECT_EQ(window->document().story(), afterFirst);
    EXPECT_EQ(window->document().undoStack()->count(), steps) << "no empty step in the history";
}

TEST_F(ImageDropTest, aTagFollowsAFinalLineBreakOnANewLine)
{
    messageEdit()->setPlainText("abc\n");
    drop(Over::Memo1, {"/pics/door.jpg"});
    EXPECT_EQ(messageEdit()->toPlainText(), "abc\n" + Tag);
    EXPECT_EQ(page(0).message, "abc::" + Tag.toStdString());
    EXPECT_EQ(entries().at(0), "01>abc::" + Tag);
}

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
