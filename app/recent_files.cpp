/*
 * Keeps the recent-file list as a string list under one settings key and rebuilds the menu from
 * that list each time the menu opens. Every read and write asks the settings source for a fresh
 * settings object, so add, removeMissing and fillMenu work on the stored list, not a cached copy.
 * add and removeMissing only write, and the menu shows their change the next time it opens.
 * Choosing an entry passes its full stored path on through openRequested.
 */
#include "app/recent_files.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QSettings>

#include "app/file_names.h"

namespace qor {

namespace {

const QString RecentFilesKey = QStringLiteral("recentFiles");

// The home folder as "~": the list shows where a story is in little room.
QString ShownPath(const QString& fileName)
{
    const QString home = QDir::homePath();
    // home.size() > 1 skips a home of "/", which every absolute path would match. The slash after
    // home keeps /home/u2/a.txt from matching home /home/u. With home /home/u, /home/u/s.txt shows
    // as ~/s.txt.
    if (home.size() > 1 && fileName.startsWith(home + QLatin1Char('/')))
        return QStringLiteral("~") + fileName.mid(home.size());
    return fileName;
}

} // namespace

RecentFiles::RecentFiles(SettingsSource settings, QWidget* parent)
    : QObject(parent), settings_(std::move(settings)), menu_(new QMenu(tr("最近使ったファイル"), parent))
{
    menu_->setObjectName(QStringLiteral("recentFilesMenu"));
    // Filled as it opens, so a file that went away meanwhile shows greyed.
    connect(menu_, &QMenu::aboutToShow, this, &RecentFiles::fillMenu);
    fillMenu();
}

QStringList RecentFiles::files() const
{
    QStringList files = settings_()->value(RecentFilesKey).toStringList();
    // Empty entries are dropped before the list is cut to Kept, so a stored ["", a] yields [a].
    files.removeAll(QString());
    if (files.size() > Kept)
        files.resize(Kept);
    return files;
}

void RecentFiles::add(const QString& fileName)
{
    // Stored as an absolute path, so the same file reached through a relative name becomes one
    // entry, not two.
    const QString path = QFileInfo(fileName).absoluteFilePath();
    QStringList list = files();
    list.removeAll(path);
    list.prepend(path);
    store(list);
}

void RecentFiles::store(const QStringList& files)
{
    // The menu is filled again as it next opens: an item may be running now.
    settings_()->setValue(RecentFilesKey, files.mid(0, Kept));
}

void RecentFiles::fillMenu()
{
    menu_->clear();
    const QStringList list = files();
    bool anyMissing = false;
    for (qsizetype i = 0; i < list.size(); ++i) {
        const QString& path = list.at(i);
        QString shown = VisibleBidiControls(ShownPath(path));
        // A lone & would be read as a mnemonic marker; doubling it shows the character. The
        // "&1".."&8" prefix gives each entry a number key.
        shown.replace(QLatin1Char('&'), QStringLiteral("&&"));
        QAction* item = menu_->addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(shown));
        item->setObjectName(QStringLiteral("recentFileAction%1").arg(i + 1));
        item->setData(path);
        const bool exists = QFileInfo(path).isFile();
        anyMissing = anyMissing || !exists;
        item->setEnabled(exists);
        // path is captured by value, so each item opens its own file after the loop has ended.
        connect(item, &QAction::triggered, this, [this, path] { emit openRequested(path); });
    }
    if (list.isEmpty()) {
        menu_->addAction(tr("(なし)"))->setEnabled(false);
        return;
    }
    menu_->addSeparator();
    QAction* remove = menu_->addAction(tr("見つからないファイルを一覧から消す"));
    remove->setObjectName(QStringLiteral("removeMissingRecentFilesAction"));
    remove->setEnabled(anyMissing);
    connect(remove, &QAction::triggered, this, &RecentFiles::removeMissing);
}

void RecentFiles::removeMissing()
{
    QStringList kept;
    for (const QString& path : files())
        if (QFileInfo(path).isFile())
            kept.append(path);
    store(kept);
}

} // namespace qor
