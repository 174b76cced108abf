/*
 * Tests the drop helpers of the editor. BareFileName cuts a dropped Shift_JIS path down to its
 * file name without taking the 5C trail byte of a two-byte character for a separator, and
 * IsImageName is then judged on that name alone. ImageTag wraps the name in an IMG tag, and
 * FirstDroppedFile picks the first local file out of drop data. DropTargets maps registered
 * widgets, or the registered widget under a point, to a target kind and slot.
 */
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QUrl>
#include <QWidget>

#include "editor/image_drop.h"

namespace {

struct NameCase {
    const char* name;
    std::string path;  // Shift_JIS bytes
    std::string bare;
    bool image;
};

// Lets gtest print a case by its name alone in failure messages.
void PrintTo(const NameCase& c, std::ostream* out)
{
    *out << c.name;
}

class BareFileNameTest : public testing::TestWithParam<NameCase> {};

// The image test runs on the cut name, so a folder called x.jpg cannot make notes.txt an image.
// Lower-case jpg or gif counts anywhere in the name, not only at its end, while upper or mixed
// case does not.
TEST_P(BareFileNameTest, cutsAfterTheLastSeparatorAndTestsOnlyTheName)
{
    EXPECT_EQ(qor::BareFileName(GetParam().path), GetParam().bare);
    EXPECT_EQ(qor::IsImageName(qor::BareFileName(GetParam().path)), GetParam().image);
}

// The hyou cases split their literals after \x5C because a hex escape runs on through following
// hex digits such as d, which would fold the first letter of door into the escape. The
// trailing-separator case gives an empty name, which is no image.
INSTANTIATE_TEST_SUITE_P(
    Cases, BareFileNameTest,
    testing::Values(
        NameCase{"windows path", "C:\\pics\\door.jpg", "door.jpg", true},
        NameCase{"desktop path", "/home/me/door.gif", "door.gif", true},
        NameCase{"drive only", "C:door.jpg", "door.jpg", true},
        NameCase{"no separator", "door.jpg", "door.jpg", true},
        NameCase{"upper case fails", "C:\\DOOR.JPG", "DOOR.JPG", false},
        NameCase{"mixed case fails", "/p/door.Gif", "door.Gif", false},
        NameCase{"jpg anywhere", "/p/door.jpg.txt", "door.jpg.txt", true},
        NameCase{"gif anywhere", "/p/my.gifts", "my.gifts", true},
        NameCase{"image folder, text file", "C:\\x.jpg\\notes.txt", "notes.txt", false},
        NameCase{"image folder, text file, slashes", "/x.jpg/notes.txt", "notes.txt", false},
        // 表 is 95 5C: its trail byte is no backslash
        NameCase{"folder holding hyou", "C:\\\x95\x5C\\door.jpg", "door.jpg", true},
        NameCase{"name starting with hyou", "C:\\a\\\x95\x5C" "door.jpg", "\x95\x5C" "door.jpg", true},
        NameCase{"trailing separator", "C:\\pics\\", "", false}),
    [](const auto& info) {
        // gtest accepts only letters, digits and underscores in parameter names, so every other
        // character of the case name becomes an underscore.
        std::string n = info.param.name;
        for (char& c : n)
            if (!isalnum(static_cast<unsigned char>(c)))
                c = '_';
        return n;
    });

TEST(ImageTagTest, wrapsTheBareNameWithoutQuotes)
{
    // The name goes in bare, with no quotes around the SRC value.
    EXPECT_EQ(qor::ImageTag("door.jpg"), "<IMG SRC=door.jpg border=0>");
}

TEST(FirstDroppedFileTest, takesOnlyTheFirstUrlWhenItIsALocalFile)
{
    // Only the first URL counts. A local text file listed first wins over a later image, and a
    // remote URL listed first gives nothing even with a local file behind it. Data holding only
    // text, or no data at all, also gives nothing.
    QMimeData several;
    several.setUrls({QUrl::fromLocalFile("/a/notes.txt"), QUrl::fromLocalFile("/a/door.jpg")});
    EXPECT_EQ(qor::FirstDroppedFile(&several), QStringLiteral("/a/notes.txt"));

    QMimeData remoteFirst;
    remoteFirst.setUrls({QUrl("https://example.org/door.jpg"), QUrl::fromLocalFile("/a/door.jpg")});
    EXPECT_EQ(qor::FirstDroppedFile(&remoteFirst), std::nullopt);

    QMimeData textOnly;
    textOnly.setText("/a/door.jpg");
    EXPECT_EQ(qor::FirstDroppedFile(&textOnly), std::nullopt);
    EXPECT_EQ(qor::FirstDroppedFile(nullptr), std::nullopt);
}

TEST(DropTargetTest, onlyRegisteredControlsTakeDropsWhateverTheirNames)
{
    QWidget window;
    auto* link = new QLineEdit(&window);
    auto* message = new QPlainTextEdit(&window);
    auto* title = new QLineEdit(&window);
    title->setObjectName("linkTextEdit1");  // a name alone makes no target
    // Registration alone decides: of() reports the kind and slot given to add(), and {None, 0} for
    // an unregistered widget or for null.
    qor::DropTargets targets;
    targets.add(link, {qor::DropTarget::LinkText, 5});
    targets.add(message, {qor::DropTarget::Message, 0});
    struct Case {
        const char* name;
        const QWidget* widget;
        qor::DropTarget::Kind kind;
        int slot;
    } cases[] = {
        {"link box", link, qor::DropTarget::LinkText, 5},
        {"message box", message, qor::DropTarget::Message, 0},
        {"unregistered box", title, qor::DropTarget::None, 0},
        {"no control", nullptr, qor::DropTarget::None, 0},
    };
    for (const Case& c : cases) {
        const qor::DropTarget target = targets.of(c.widget);
        EXPECT_EQ(target.kind, c.kind) << c.name;
        EXPECT_EQ(target.slot, c.slot) << c.name;
    }
}

TEST(DropTargetTest, findsTheBoxUnderAPointThroughItsViewport)
{
    QWidget window;
    window.resize(400, 300);
    auto* memo = new QPlainTextEdit(&window);
    memo->setGeometry(10, 10, 200, 100);
    auto* link = new QLineEdit(&window);
    link->setGeometry(10, 120, 200, 20);
    auto* title = new QLineEdit(&window);
    title->setGeometry(10, 150, 200, 20);
    qor::DropTargets targets;
    targets.add(memo, {qor::DropTarget::Message, 0});
    targets.add(link, {qor::DropTarget::LinkText, 3});
    window.show();

    // Points are in window coordinates. (100, 50) falls inside the memo at 10..210 by 10..110,
    // even though the memo's viewport is the child actually lying there. (100, 130) falls inside
    // the link box at y 120..140. (100, 160) hits the unregistered title and (300, 250) bare
    // window, and both give null.
    EXPECT_EQ(targets.widgetAt(&window, QPoint(100, 50)), memo);
    EXPECT_EQ(targets.widgetAt(&window, QPoint(100, 130)), link);
    EXPECT_EQ(targets.widgetAt(&window, QPoint(100, 160)), nullptr);
    EXPECT_EQ(targets.widgetAt(&window, QPoint(300, 250)), nullptr);
}

} // namespace
