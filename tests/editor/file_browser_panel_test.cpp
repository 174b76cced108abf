/*
 * Tests the image browser panel: which paths it lists, how its list view, folder drop-down and
 * actions behave, and when it starts listing. The fixture fills a temporary folder with images in
 * mixed-case extensions, non-images, a hidden file and a folder named like an image. It then
 * builds a panel whose callbacks record opened files and answer the folder question. Listing fills
 * the view only as Qt events are processed, so checks poll through WaitUntil. Listing also makes
 * the shown folder current, so tests save and restore the current folder.
 */
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QListView>
#include <QMenu>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <QWidget>

#include <functional>

#include "editor/file_browser_panel.h"

// Readable failures: QString printed as its text.
static void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

using qor::FileBrowserPanel;

// One row of IsListed: the path, whether it names a folder, and whether the panel should show it.
struct FilterCase {
    const char* path;
    bool isFolder;
    bool shown;
};

TEST(IsListedTest, showsFoldersAndTheImagesADropTakesInAnyCase)
{
    // Only the last extension of the final name counts: "g.jpg.lnk" and "k.png.txt" are hidden,
    // "/x.jpg/notes" is hidden, while a folder such as "old.txt" is always shown and ".gif" alone
    // counts as an image.
    const FilterCase cases[] = {
        {"/p/a.jpg", false, true},     {"/p/b.JPG", false, true},    {"/p/c.Gif", false, true},
        {"/p/d.gif", false, true},     {"/p/e.jpeg", false, true},   {"/p/f.png", false, true},
        {"/p/g.jpg.lnk", false, false}, {"/p/h", false, false},      {"/p/old.txt", true, true},
        {"/x.jpg/notes", false, false}, {"", false, false},          {"/p/.gif", false, true},
        {"/p/i.WEBP", false, true},    {"/p/j.svg", false, true},    {"/p/k.png.txt", false, false},
    };
    for (const FilterCase& c : cases)
        EXPECT_EQ(FileBrowserPanel::IsListed(c.isFolder, c.path), c.shown) << c.path;
}

// Polls `done`, letting Qt handle events for up to 50 ms and then sleeping 10 ms each round; it
// gives up with false once more than `ms` (5000 by default) have passed.
bool WaitUntil(const std::function<bool()>& done, int ms = 5000)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(10);
    }
    return true;
}

// Creates an empty file; QFile closes it when it goes out of scope, and a failed ASSERT ends only
// this helper.
void Touch(const QString& path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
}

class FileBrowserPanelTest : public testing::Test {
protected:
    // Saving the current folder first lets TearDown undo the change that listing makes.
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        savedCurrent = QDir::currentPath();
        for (const char* name : {"a.jpg", "b.JPG", "c.Gif", "d.gif", "e.jpeg", "f.png", "g.jpg.lnk", "h", ".hidden.jpg"})
            Touch(folder.filePath(name));
        // A folder named old.png checks that folders are listed and opened, not inserted as
        // images.
        QDir(folder.path()).mkdir("old.png");
        window.resize(400, 600);
        // The first callback records each file handed on to be opened; the second answers any
        // folder question with `chosen`, where empty means the dialog was cancelled.
        panel = new FileBrowserPanel(&window, [this](const QString& path) { opened << path; },
                                     [this](QWidget*, const QString&) { return chosen; });
    }
    // Restores the current folder that listing changed, so later tests start from the same place.
    void TearDown() override { QDir::setCurrent(savedCurrent); }

    // Reads the names under the list view's root index; sorting makes comparisons independent of
    // the model's row order.
    QStringList Listed() const
    {
        QStringList names;
        const QAbstractItemModel* model = panel->fileList->model();
        const QModelIndex root = panel->fileList->rootIndex();
        for (int row = 0; row < model->rowCount(root); ++row)
            names << model->index(row, 0, root).data().toString();
        names.sort();
        return names;
    }

    // Returns an invalid index when no listed item has this name.
    QModelIndex ItemNamed(const QString& name) const
    {
        const QAbstractItemModel* model = panel->fileList->model();
        const QModelIndex root = panel->fileList->rootIndex();
        for (int row = 0; row < model->rowCount(root); ++row)
            if (model->index(row, 0, root).data().toString() == name)
                return model->index(row, 0, root);
        return QModelIndex();
    }

    bool WaitForListing(const QStringList& expected)
    {
        return WaitUntil([&] { return Listed() == expected; });
    }

    QTemporaryDir folder;
    QString savedCurrent;
    QWidget window;
    FileBrowserPanel* panel = nullptr;
    QStringList opened;
    QString chosen;
};

// The hidden file is listed; "g.jpg.lnk" and "h" are not. The current folder is compared through
// canonicalPath so that links in the temporary path do not matter.
TEST_F(FileBrowserPanelTest, listsFoldersAndImagesHiddenOnesIncluded)
{
    ASSERT_TRUE(panel->ShowFolder(folder.path()));
    EXPECT_TRUE(WaitForListing({".hidden.jpg", "a.jpg", "b.JPG", "c.Gif", "d.gif", "e.jpeg", "f.png", "old.png"}))
        << Listed().join(", ").toStdString();
    EXPECT_EQ(QDir::currentPath(), QDir(folder.path()).canonicalPath());
}

// new.txt is checked only after new.gif appears, so both have had the same chance to be listed.
TEST_F(FileBrowserPanelTest, followsFilesAddedToTheShownFolder)
{
    panel->ShowFolder(folder.path());
    ASSERT_TRUE(WaitUntil([&] { return Listed().contains("a.jpg"); }));
    Touch(folder.filePath("new.gif"));
    Touch(folder.filePath("new.txt"));
    EXPECT_TRUE(WaitUntil([&] { return Listed().contains("new.gif"); }));
    EXPECT_FALSE(Listed().contains("new.txt"));
}

TEST_F(FileBrowserPanelTest, choosingTheShownFolderAgainListsNothingAgain)
{
    panel->ChooseFolder(folder.path());
    ASSERT_EQ(panel->ShownFolder(), QDir(folder.path()).absolutePath());
    ASSERT_EQ(panel->SelectedFolder(), panel->ShownFolder());
    // Listing a folder makes it current, so an unchanged current folder shows nothing was listed.
    QDir::setCurrent(QDir::tempPath());
    // Showing the chosen folder or re-picking the current drop-down entry must not list again, so
    // the current folder stays the temporary one.
    panel->showChosenFolder();
    emit panel->folderBox->activated(panel->folderBox->currentIndex());
    EXPECT_EQ(QDir::currentPath(), QDir(QDir::tempPath()).canonicalPath());
}

// The drop-down runs from the desktop, through each parent, to the chosen folder (second to last
// and selected), with the other-folder entry last.
TEST_F(FileBrowserPanelTest, dropDownListsTheDesktopThenTheFoldersDownToTheChosenOne)
{
    QDir(folder.path()).mkpath("x/y");
    const QString chosenFolder = QDir(folder.filePath("x/y")).absolutePath();
    panel->ChooseFolder(chosenFolder);
    QComboBox* combo = panel->folderBox;
    EXPECT_EQ(combo->itemData(0).toString(), FileBrowserPanel::DesktopFolder());
    EXPECT_EQ(combo->itemText(combo->count() - 1), FileBrowserPanel::OtherFolderLabel());
    EXPECT_EQ(combo->itemData(combo->count() - 2).toString(), chosenFolder);
    EXPECT_EQ(combo->itemData(combo->count() - 3).toString(), QDir(folder.filePath("x")).absolutePath());
    EXPECT_EQ(combo->currentIndex(), combo->count() - 2);
    EXPECT_FALSE(combo->itemIcon(0).isNull());

    // Picking the desktop entry shows the desktop.
    emit combo->activated(0);
    EXPECT_EQ(panel->ShownFolder(), FileBrowserPanel::DesktopFolder());
}

TEST_F(FileBrowserPanelTest, otherFolderEntryAsksForAFolderAndShowsIt)
{
    panel->ChooseFolder(folder.path());
    QComboBox* combo = panel->folderBox;
    QDir(folder.path()).mkdir("picked");
    chosen = folder.filePath("picked");
    // The last entry asks for a folder through the callback and shows the answer.
    emit combo->activated(combo->count() - 1);
    EXPECT_EQ(panel->ShownFolder(), QDir(chosen).absolutePath());

    chosen.clear();  // a cancelled dialog keeps the folder
    emit combo->activated(panel->folderBox->count() - 1);
    EXPECT_EQ(panel->ShownFolder(), QDir(folder.filePath("picked")).absolutePath());
    EXPECT_EQ(panel->SelectedFolder(), panel->ShownFolder());
}

// A folder named like an image still opens as a folder rather than going to the open callback.
TEST_F(FileBrowserPanelTest, activatingAFolderListsItAndAFileOpensIt)
{
    Touch(folder.filePath("old.png/inside.gif"));
    panel->ChooseFolder(folder.path());
    ASSERT_TRUE(WaitUntil([&] { return Listed().contains("old.png"); }));
    QListView* list = panel->fileList;

    emit list->activated(ItemNamed("a.jpg"));
    EXPECT_EQ(opened, QStringList{QDir(folder.path()).absoluteFilePath("a.jpg")});

    emit list->activated(ItemNamed("old.png"));
    EXPECT_EQ(panel->ShownFolder(), QDir(folder.filePath("old.png")).absolutePath());
    EXPECT_TRUE(WaitForListing({"inside.gif"}));
    EXPECT_EQ(panel->SelectedFolder(), QDir(folder.path()).absolutePath()) << "the drop-down does not follow";
}

// An item to select, whether Return inserts it as an image, and whether Return opens it as a
// folder instead.
struct KeyCase {
    const char* item;
    bool chosen;      // Enter puts the item into the page
    bool opensFolder;
};

TEST_F(FileBrowserPanelTest, enterChoosesAnImageThatADropTakesAndStillOpensAFolder)
{
    panel->ShowFolder(folder.path());
    ASSERT_TRUE(WaitUntil([&] { return Listed().contains("old.png"); }));
    QStringList chosenImages;
    QObject::connect(panel, &FileBrowserPanel::imageChosen, [&](const QString& path) { chosenImages << path; });
    window.show();
    // Every image listed is one a drop takes, in any case; a folder opens.
    const KeyCase cases[] = {{"a.jpg", true, false}, {"d.gif", true, false}, {"b.JPG", true, false},
                             {"f.png", true, false}, {"old.png", false, true}};
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.item);
        chosenImages.clear();
        panel->fileList->setCurrentIndex(ItemNamed(c.item));
        // The insert action is enabled only while an image is selected.
        EXPECT_EQ(panel->insertImageAction->isEnabled(), c.chosen);
        QTest::keyClick(panel->fileList, Qt::Key_Return);
        EXPECT_EQ(chosenImages, c.chosen ? QStringList{QDir(folder.path()).absoluteFilePath(c.item)} : QStringList{});
        EXPECT_EQ(panel->ShownFolder() != QDir(folder.path()).absolutePath(), c.opensFolder);
    }
    // Return inserts images into the page; it never routes them through the open callback.
    EXPECT_TRUE(opened.isEmpty()) << "no image is handed to another program";
}

TEST_F(FileBrowserPanelTest, contextMenuFromTheKeyboardOffersInsertImage)
{
    panel->ShowFolder(folder.path());
    ASSERT_TRUE(WaitUntil([&] { return Listed().contains("a.jpg"); }));
    window.show();
    panel->fileList->setCurrentIndex(ItemNamed("a.jpg"));
    QStringList chosenImages;
    QObject::connect(panel, &FileBrowserPanel::imageChosen, [&](const QString& path) { chosenImages << path; });
    for (const QKeyCombination key : {QKeyCombination(Qt::Key_Menu), QKeyCombination(Qt::SHIFT | Qt::Key_F10)}) {
        SCOPED_TRACE(QKeySequence(key).toString().toStdString());
        QStringList offered;
        // The zero-delay timer fires inside the menu's own event loop. It records the offered
        // actions and closes the menu, so the blocking popup returns.
        QTimer::singleShot(0, [&] {
            if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                for (QAction* item : menu->actions())
                    offered << item->text();
                menu->close();
            }
        });
        // The Menu key reaches a widget as a context-menu event from its window.
        if (key.key() == Qt::Key_Menu) {
            // A keyboard-reason context-menu event at a point inside the list, as the window would
            // deliver it for the Menu key.
            QContextMenuEvent menu(QContextMenuEvent::Keyboard, QPoint(1, 1), panel->fileList->mapToGlobal(QPoint(1, 1)));
            QApplication::sendEvent(panel->fileList, &menu);
        } else {
            QTest::keyClick(panel->fileList, key.key(), key.keyboardModifiers());
        }
        EXPECT_EQ(offered, QStringList{"画像を挿入"});
    }
    panel->insertImageAction->trigger();
    EXPECT_EQ(chosenImages, QStringList{QDir(folder.path()).absoluteFilePath("a.jpg")});
}

// Each accessible child of the list is named by its file, so sorted names equal the listed ones.
TEST_F(FileBrowserPanelTest, eachItemIsNamedByItsFile)
{
    panel->ShowFolder(folder.path());
    ASSERT_TRUE(WaitForListing({".hidden.jpg", "a.jpg", "b.JPG", "c.Gif", "d.gif", "e.jpeg", "f.png", "old.png"}));
    window.show();
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(panel->fileList);
    ASSERT_NE(list, nullptr);
    QStringList names;
    for (int i = 0; i < list->childCount(); ++i)
        names << list->child(i)->text(QAccessible::Name);
    names.sort();
    EXPECT_EQ(names, Listed());
}

TEST_F(FileBrowserPanelTest, itemsAreRenamedInPlaceAndDraggedAsFileUrls)
{
    panel->ShowFolder(folder.path());
    ASSERT_TRUE(WaitUntil([&] { return Listed().contains("a.jpg"); }));
    QAbstractItemModel* model = panel->fileList->model();
    const QModelIndex root = panel->fileList->rootIndex();
    QModelIndex item;
    for (int row = 0; row < model->rowCount(root); ++row)
        if (model->index(row, 0, root).data().toString() == "d.gif")
            item = model->index(row, 0, root);
    ASSERT_TRUE(item.isValid());

    // A drag of one item carries exactly one file URL pointing at the file on disk.
    std::unique_ptr<QMimeData> drag(model->mimeData({item}));
    ASSERT_TRUE(drag);
    ASSERT_EQ(drag->urls().size(), 1);
    EXPECT_EQ(drag->urls().first().toLocalFile(), QDir(folder.path()).absoluteFilePath("d.gif"));
    EXPECT_TRUE(model->supportedDragActions() & Qt::CopyAction);

    EXPECT_TRUE(model->flags(item) & Qt::ItemIsEditable);
    // Renaming through the model renames the file on disk, as the two existence checks confirm.
    EXPECT_TRUE(model->setData(item, "door.gif"));
    EXPECT_TRUE(QFile::exists(folder.filePath("door.gif")));
    EXPECT_FALSE(QFile::exists(folder.filePath("d.gif")));
}

// HOME and XDG_CONFIG_HOME point at a fresh folder, so the desktop folder falls back to home until
// a Desktop folder exists there.
TEST(FileBrowserPanelStartTest, listsTheDesktopWhenFirstShownOrTheHomeFolderWithoutOne)
{
    QTemporaryDir home;
    const QByteArray savedHome = qgetenv("HOME"), savedConfig = qgetenv("XDG_CONFIG_HOME");
    const QString savedCurrent = QDir::currentPath();
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", home.filePath("config").toUtf8());

    EXPECT_EQ(FileBrowserPanel::DesktopFolder(), QDir(home.path()).absolutePath());
    QDir(home.path()).mkdir("Desktop");
    const QString desktop = QDir(home.filePath("Desktop")).absolutePath();
    EXPECT_EQ(FileBrowserPanel::DesktopFolder(), desktop);

    {
        QWidget window;
        FileBrowserPanel panel(&window, [](const QString&) {});
        EXPECT_EQ(panel.SelectedFolder(), desktop);
        // The panel picks the desktop at construction but lists it only once its window is shown.
        EXPECT_TRUE(panel.ShownFolder().isEmpty()) << "nothing is listed before the list is shown";
        window.show();
        EXPECT_EQ(panel.ShownFolder(), desktop);
        EXPECT_EQ(QDir::currentPath(), QDir(desktop).canonicalPath());
    }

    qputenv("HOME", savedHome);
    if (savedConfig.isNull())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", savedConfig);
    QDir::setCurrent(savedCurrent);
}

// The window keeps the panel beyond its right edge until the author widens it.
TEST(FileBrowserPanelStartTest, listsNothingWhileOutOfViewAndListsWhenWidened)
{
    const QString savedCurrent = QDir::currentPath();
    QWidget window;
    window.resize(300, 200);
    FileBrowserPanel panel(&window, [](const QString&) {});
    // Placing the list at x 320 puts it beyond the 300-wide window, so showing the window must not
    // list anything.
    panel.fileList->setGeometry(320, 10, 100, 100);
    window.show();
    EXPECT_TRUE(panel.ShownFolder().isEmpty()) << "listed while out of view";
    EXPECT_EQ(QDir::currentPath(), savedCurrent);

    // Widening to 500 brings the list into view; the loop waits up to about a second for listing
    // to start.
    window.resize(500, 200);
    for (int i = 0; i < 100 && panel.ShownFolder().isEmpty(); ++i) {
        QCoreApplication::processEvents();
        QThread::msleep(10);
    }
    EXPECT_EQ(panel.ShownFolder(), QDir(panel.SelectedFolder()).absolutePath());
    QDir::setCurrent(savedCurrent);
}

} // namespace

namespace {

// Once the shown folder is deleted, the listing empties rather than keeping stale entries.
TEST_F(FileBrowserPanelTest, clearsItselfWhenTheShownFolderIsRemoved)
{
    QDir(folder.path()).mkpath("gone/inner");
    Touch(folder.filePath("gone/x.jpg"));
    panel->ShowFolder(folder.filePath("gone"));
    ASSERT_TRUE(WaitForListing({"inner", "x.jpg"}));
    ASSERT_TRUE(QDir(folder.filePath("gone")).removeRecursively());
    EXPECT_TRUE(WaitForListing({})) << Listed().join(", ").toStdString();
}

} // namespace
