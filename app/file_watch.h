#pragma once
// The file system's notices of one file: written in place, replaced by a
// rename (the way careful programs save), removed and made again. Notices
// come in bursts while another program writes: they are gathered, and the
// one call comes once they have stopped for a moment.
#include <functional>

#include <QObject>
#include <QString>

class QFileSystemWatcher;
class QTimer;

namespace qor {

class FileWatch : public QObject {
    Q_OBJECT
public:
    explicit FileWatch(QObject* parent = nullptr);

    // Watches `path` (and its folder, where a replacement or a new file
    // shows); "" watches nothing. Ends the watch before.
    void watch(const QString& path, std::function<void()> changed);

    // How long the notices must have stopped before `changed` runs.
    static constexpr int QuietMs = 200;

private:
    void noticed();

    QFileSystemWatcher* watcher_;
    QTimer* quiet_;
    QString path_;
    std::function<void()> changed_;
};

} // namespace qor
