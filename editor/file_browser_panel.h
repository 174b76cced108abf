#pragma once
// The file-browser panel beside the editor: a folder drop-down and a list of
// the chosen folder's folders and ".JPG"/".GIF" files, from which images are
// dragged onto the message or a link text box, or put there from the keyboard
// (Enter on an image, or the list's context menu item "画像を挿入").
#include <functional>

#include <QIcon>
#include <QObject>
#include <QString>
#include <QStringList>

class QAction;
class QComboBox;
class QFileSystemModel;
class QFileSystemWatcher;
class QListView;
class QModelIndex;
class QWidget;

namespace qor {

class ImageFilterModel;

class FileBrowserPanel : public QObject {
    Q_OBJECT
public:
    // Seams for what leaves the process or blocks: the window passes none and
    // gets the desktop's opener and the folder dialog; tests pass recorders.
    using FileOpener = std::function<void(const QString& path)>;
    using FolderChooser = std::function<QString(QWidget* parent, const QString& startFolder)>;

    // Creates both controls as children of `parent`; the list shows the
    // desktop folder once it first comes into view.
    explicit FileBrowserPanel(QWidget* parent, FileOpener opener = {}, FolderChooser chooser = {});

    QComboBox* folderBox = nullptr;
    QListView* fileList = nullptr;
    // The file list's context menu item; enabled while the current item is an image.
    QAction* insertImageAction = nullptr;

    // Folders always; other items when the extension of their path, in any
    // case, is one a drop takes as an image (.jpg, .jpeg, .gif, .png, .webp,
    // .svg, ...). The extension starts at the last full stop after the last slash.
    static bool IsListed(bool isFolder, const QString& path);

    // The desktop folder when it exists, else the home folder.
    static QString DesktopFolder();

    // Shows the drop-down's chosen folder in the list.
    void showChosenFolder();

    // The folder of the drop-down's chosen entry; empty with none chosen.
    QString SelectedFolder() const;

    // Makes `folder` the drop-down's chosen entry, as when the author picks it.
    void ChooseFolder(const QString& folder);

    // Lists `folder` unless it is already listed; the listed folder becomes
    // the process's current folder. Returns whether it listed anything.
    bool ShowFolder(const QString& folder);

    QString ShownFolder() const { return shownFolder_; }

    // The label of the drop-down's entry that opens the folder dialog.
    static QString OtherFolderLabel();

signals:
    // The author chose the image file `path` to go into the page (Enter or the context menu).
    void imageChosen(const QString& path);

private:
    // The folder model, its filter and the watch of the shown folder: made
    // when a folder is first listed, so a window that keeps the panel out of
    // view never makes them.
    void createListing();
    void fillDropDown(const QString& chosen, const QIcon& icon);
    // The desktop's folder icon, read from its icon theme on first use.
    QIcon folderIcon();
    void showFolderIcons();
    void onEntryPicked(int index);
    void onItemActivated(const QModelIndex& index);
    // The current item's path when it is an image file that a drop would take; empty otherwise.
    QString currentImage() const;
    void updateInsertImageAction();
    bool eventFilter(QObject* watched, QEvent* event) override;

    FileOpener opener_;
    FolderChooser chooser_;
    QFileSystemModel* files_ = nullptr;
    ImageFilterModel* filtered_ = nullptr;
    QFileSystemWatcher* shownWatch_ = nullptr;
    QString shownFolder_;
    QIcon folderIcon_;
    bool started_ = false;
};

} // namespace qor
