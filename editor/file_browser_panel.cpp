#include "editor/file_browser_panel.h"

#include <QAction>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QFileSystemWatcher>
#include <QKeyEvent>
#include <QListView>
#include <QSortFilterProxyModel>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>

#include "editor/file_list_view.h"
#include "editor/image_drop.h"
#include "encoding/sjis_text.h"
#include "story/image_files.h"

namespace qor {

namespace {

constexpr int FolderRole = Qt::UserRole;

QString CleanFolder(const QString& folder)
{
    return QDir::cleanPath(QDir(folder).absolutePath());
}

// Folders from the top down to `folder`: "/", "/home", "/home/me" ...
QStringList FolderChain(const QString& top, const QString& folder)
{
    QStringList chain;
    for (QString f = folder; !f.isEmpty(); ) {
        chain.prepend(f);
        if (f == top)
            break;
        const QString up = QFileInfo(f).path();
        if (up == f)
            break;
        f = up;
    }
    return chain;
}

} // namespace

// Passes every item of the folder model through the panel's image filter.
class ImageFilterModel : public QSortFilterProxyModel {
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

    Qt::DropActions supportedDragActions() const override
    {
        // Dragged files are copied or linked by whoever takes them, never moved
        // out from under the list.
        return Qt::CopyAction | Qt::LinkAction;
    }

    QVariant data(const QModelIndex& index, int role) const override
    {
        QVariant value = QSortFilterProxyModel::data(index, role);
        // Without a desktop icon theme the folder model gives no icons: every
        // item still shows the plain folder or file icon.
        if (role == Qt::DecorationRole && value.value<QIcon>().isNull()) {
            auto* files = static_cast<QFileSystemModel*>(sourceModel());
            if (folderIcon_.isNull()) {
                QFileIconProvider icons;
                folderIcon_ = icons.icon(QFileIconProvider::Folder);
                fileIcon_ = icons.icon(QFileIconProvider::File);
            }
            return files->isDir(mapToSource(index)) ? folderIcon_ : fileIcon_;
        }
        return value;
    }

    // Lists nothing under a folder that no longer exists.
    void setVanishedFolder(const QString& folder)
    {
        vanishedFolder_ = folder;
        invalidateFilter();
    }

protected:
    bool filterAcceptsRow(int row, const QModelIndex& parent) const override
    {
        auto* files = static_cast<QFileSystemModel*>(sourceModel());
        if (!vanishedFolder_.isEmpty() && files->filePath(parent) == vanishedFolder_)
            return false;
        const QModelIndex item = files->index(row, 0, parent);
        return FileBrowserPanel::IsListed(files->isDir(item), files->filePath(item));
    }

private:
    QString vanishedFolder_;
    mutable QIcon folderIcon_;
    mutable QIcon fileIcon_;
};

FileBrowserPanel::FileBrowserPanel(QWidget* parent, FileOpener opener, FolderChooser chooser)
    : QObject(parent), opener_(std::move(opener)), chooser_(std::move(chooser))
{
    if (!opener_)
        opener_ = [](const QString& path) { QDesktopServices::openUrl(QUrl::fromLocalFile(path)); };
    if (!chooser_)
        chooser_ = [](QWidget* owner, const QString& start) {
            return QFileDialog::getExistingDirectory(owner, QString(), start);
        };

    folderBox = new QComboBox(parent);
    folderBox->setObjectName(QStringLiteral("folderBox"));
    folderBox->setMaxVisibleItems(8);
    connect(folderBox, &QComboBox::activated, this, &FileBrowserPanel::onEntryPicked);

    fileList = new FileListView(parent);
    fileList->setObjectName(QStringLiteral("fileList"));
    fileList->setViewMode(QListView::ListMode);
    fileList->setFlow(QListView::TopToBottom);
    fileList->setWrapping(true);
    fileList->setResizeMode(QListView::Adjust);
    fileList->setIconSize(QSize(16, 16));
    fileList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    fileList->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    fileList->setDragEnabled(true);
    fileList->setDragDropMode(QAbstractItemView::DragOnly);
    fileList->setDefaultDropAction(Qt::CopyAction);
    connect(fileList, &QListView::activated, this, &FileBrowserPanel::onItemActivated);
    fileList->installEventFilter(this);

    insertImageAction = new QAction(tr("画像を挿入"), fileList);
    insertImageAction->setObjectName(QStringLiteral("insertImageAction"));
    insertImageAction->setEnabled(false);
    connect(insertImageAction, &QAction::triggered, this, [this] {
        const QString image = currentImage();
        if (!image.isEmpty())
            emit imageChosen(image);
    });
    fileList->addAction(insertImageAction);
    fileList->setContextMenuPolicy(Qt::ActionsContextMenu);
    parent->installEventFilter(this);

    // The icon theme is read once the window shows (see eventFilter).
    fillDropDown(DesktopFolder(), QIcon());
}

bool FileBrowserPanel::IsListed(bool isFolder, const QString& path)
{
    if (isFolder)
        return true;
    // The images a drop takes, by extension in any case.
    return HasImageExtension(path.toStdString());
}

QString FileBrowserPanel::DesktopFolder()
{
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    if (!desktop.isEmpty() && QFileInfo(desktop).isDir())
        return CleanFolder(desktop);
    return CleanFolder(QDir::homePath());
}

QString FileBrowserPanel::OtherFolderLabel()
{
    return tr("その他のフォルダ...");
}

QIcon FileBrowserPanel::folderIcon()
{
    if (folderIcon_.isNull())
        folderIcon_ = QFileIconProvider().icon(QFileIconProvider::Folder);
    return folderIcon_;
}

void FileBrowserPanel::showFolderIcons()
{
    const QIcon icon = folderIcon();
    for (int index = 0; index < folderBox->count(); ++index)
        if (!folderBox->itemData(index, FolderRole).toString().isEmpty())
            folderBox->setItemIcon(index, icon);
}

void FileBrowserPanel::fillDropDown(const QString& chosen, const QIcon& icon)
{
    // The desktop first, then the folders down to the chosen one, indented by
    // depth: below the desktop when the chosen folder lies inside it.
    const QString desktop = DesktopFolder();
    const QString folder = CleanFolder(chosen);

    folderBox->clear();
    folderBox->addItem(icon, QFileInfo(desktop).fileName().isEmpty() ? desktop : QFileInfo(desktop).fileName(),
                       desktop);
    int chosenIndex = 0;
    if (folder != desktop) {
        const bool insideDesktop = folder.startsWith(desktop + u'/');
        QStringList chain = FolderChain(insideDesktop ? desktop : QString(), folder);
        if (insideDesktop)
            chain.removeFirst();
        int depth = 1;
        for (const QString& f : chain) {
            const QString name = QFileInfo(f).fileName().isEmpty() ? f : QFileInfo(f).fileName();
            folderBox->addItem(icon, QString(depth * 2, u' ') + name, f);
            ++depth;
        }
        chosenIndex = folderBox->count() - 1;
    }
    folderBox->addItem(OtherFolderLabel());
    folderBox->setCurrentIndex(chosenIndex);
}

QString FileBrowserPanel::SelectedFolder() const
{
    const int index = folderBox->currentIndex();
    return index < 0 ? QString() : folderBox->itemData(index, FolderRole).toString();
}

void FileBrowserPanel::showChosenFolder()
{
    ShowFolder(SelectedFolder());
}

void FileBrowserPanel::ChooseFolder(const QString& folder)
{
    fillDropDown(folder, folderIcon());
    showChosenFolder();
}

void FileBrowserPanel::onEntryPicked(int index)
{
    QString folder = folderBox->itemData(index, FolderRole).toString();
    if (folder.isEmpty()) {
        // The entry that opens the folder dialog; a cancelled dialog keeps the shown folder chosen.
        folder = chooser_(folderBox->window(), shownFolder_);
        if (folder.isEmpty()) {
            fillDropDown(shownFolder_.isEmpty() ? DesktopFolder() : shownFolder_, folderIcon());
            return;
        }
    }
    ChooseFolder(folder);
}

void FileBrowserPanel::createListing()
{
    files_ = new QFileSystemModel(this);
    files_->setFilter(QDir::AllEntries | QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Hidden);
    files_->setReadOnly(false);  // names are edited in place
    filtered_ = new ImageFilterModel(this);
    filtered_->setSourceModel(files_);
    // The folder model keeps the rows of a folder that is removed; the list is emptied here instead.
    shownWatch_ = new QFileSystemWatcher(this);
    connect(shownWatch_, &QFileSystemWatcher::directoryChanged, this, [this](const QString& folder) {
        if (folder == shownFolder_ && !QFileInfo(folder).isDir()) {
            filtered_->setVanishedFolder(folder);
            shownFolder_.clear();  // choosing it again, once it is back, lists it
        }
    });
    fileList->setModel(filtered_);
    connect(fileList->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &FileBrowserPanel::updateInsertImageAction);
    connect(filtered_, &QAbstractItemModel::modelReset, this, &FileBrowserPanel::updateInsertImageAction);
}

bool FileBrowserPanel::ShowFolder(const QString& folder)
{
    if (folder.isEmpty())
        return false;
    const QString clean = CleanFolder(folder);
    if (clean == shownFolder_ || !QFileInfo(clean).isDir())
        return false;
    if (!files_)
        createListing();
    if (!shownFolder_.isEmpty())
        shownWatch_->removePath(shownFolder_);
    shownFolder_ = clean;
    started_ = true;
    shownWatch_->addPath(clean);
    filtered_->setVanishedFolder({});
    files_->setRootPath(clean);
    fileList->setRootIndex(filtered_->mapFromSource(files_->index(clean)));
    // A relative story file name is resolved against the folder the author last looked at.
    QDir::setCurrent(clean);
    return true;
}

void FileBrowserPanel::onItemActivated(const QModelIndex& index)
{
    const QModelIndex item = filtered_->mapToSource(index);
    const QString path = files_->filePath(item);
    if (files_->isDir(item))
        ShowFolder(path);
    else
        opener_(path);
}

QString FileBrowserPanel::currentImage() const
{
    if (!files_)
        return {};
    const QModelIndex item = filtered_->mapToSource(fileList->currentIndex());
    if (!item.isValid() || files_->isDir(item))
        return {};
    // The same test a drop makes, on the bytes the story would hold.
    const QString path = files_->filePath(item);
    return IsDroppedImageName(BareFileName(EncodeSjis(path))) ? path : QString();
}

void FileBrowserPanel::updateInsertImageAction()
{
    insertImageAction->setEnabled(!currentImage().isEmpty());
}

bool FileBrowserPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == fileList && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Enter puts an image into the page; a double click still opens it in
        // the desktop's program, and Enter on a folder still opens the folder.
        // (While a name is edited, Enter goes to the name's edit box, not here.)
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && !currentImage().isEmpty()) {
            insertImageAction->trigger();
            return true;
        }
        // Shift+F10 opens the context menu as the Menu key does.
        if (key->key() == Qt::Key_F10 && key->modifiers() == Qt::ShiftModifier) {
            const QRect item = fileList->visualRect(fileList->currentIndex());
            const QPoint at = item.isValid() ? item.center() : QPoint(0, 0);
            QContextMenuEvent menu(QContextMenuEvent::Keyboard, at, fileList->viewport()->mapToGlobal(at));
            QCoreApplication::sendEvent(fileList, &menu);
            return true;
        }
    }
    // The drop-down's icons follow right after the window first shows.
    if (folderIcon_.isNull() && watched == fileList->parentWidget() && event->type() == QEvent::Show)
        QTimer::singleShot(0, this, &FileBrowserPanel::showFolderIcons);
    // The desktop is listed when the list first comes into view, not at
    // creation, so a relative story file named on the command line is still
    // found where the program was started, and a window that keeps the panel
    // out of view lists nothing. The list is shown with the window, but is in
    // view only once its parent is wide enough.
    if (!started_
        && ((watched == fileList && event->type() == QEvent::Show)
            || (watched == fileList->parentWidget() && event->type() == QEvent::Resize))
        && !fileList->visibleRegion().isEmpty())
        ShowFolder(SelectedFolder());
    return QObject::eventFilter(watched, event);
}

} // namespace qor
