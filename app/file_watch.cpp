/*
 * Watches one file and its folder through a QFileSystemWatcher and gathers the notices with a
 * single-shot timer. Every notice restarts the timer, and the callback runs only after QuietMs
 * with no new notice. watch() replaces both the watched paths and the callback.
 */
#include "app/file_watch.h"

#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QTimer>

namespace qor {

FileWatch::FileWatch(QObject* parent)
    : QObject(parent), watcher_(new QFileSystemWatcher(this)), quiet_(new QTimer(this))
{
    quiet_->setSingleShot(true);
    quiet_->setInterval(QuietMs);
    connect(watcher_, &QFileSystemWatcher::fileChanged, this, &FileWatch::noticed);
    connect(watcher_, &QFileSystemWatcher::directoryChanged, this, &FileWatch::noticed);
    connect(quiet_, &QTimer::timeout, this, [this] {
        if (changed_)
            changed_();
    });
}

void FileWatch::watch(const QString& path, std::function<void()> changed)
{
    // A call still pending for the previous path is dropped.
    quiet_->stop();
    const QStringList watched = watcher_->files() + watcher_->directories();
    if (!watched.isEmpty())
        watcher_->removePaths(watched);
    path_ = path;
    changed_ = std::move(changed);
    if (path_.isEmpty())
        return;
    // The folder is watched so that a file created or renamed into place is noticed even when the
    // file itself is not in the watch list.
    watcher_->addPath(QFileInfo(path_).absolutePath());
    if (QFileInfo::exists(path_))
        watcher_->addPath(path_);
}

void FileWatch::noticed()
{
    // A file replaced by a rename is a new file: the watch moves to it.
    if (!path_.isEmpty() && !watcher_->files().contains(path_) && QFileInfo::exists(path_))
        watcher_->addPath(path_);
    quiet_->start();
}

} // namespace qor
