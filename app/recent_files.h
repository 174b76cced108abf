#pragma once
// The "最近使ったファイル" submenu: the last stories opened or saved, newest
// first, kept in the program's settings. A story whose file is gone shows
// greyed; one item takes the missing ones off the list.
#include <functional>
#include <memory>

#include <QObject>
#include <QString>
#include <QStringList>

class QMenu;
class QSettings;
class QWidget;

namespace qor {

class RecentFiles : public QObject {
    Q_OBJECT
public:
    static constexpr int Kept = 8;
    using SettingsSource = std::function<std::unique_ptr<QSettings>()>;

    RecentFiles(SettingsSource settings, QWidget* parent);

    QMenu* menu() const { return menu_; }
    QStringList files() const;
    // Puts the file first; an older mention of it goes.
    void add(const QString& fileName);

signals:
    void openRequested(const QString& fileName);

private:
    void store(const QStringList& files);
    void fillMenu();
    void removeMissing();

    SettingsSource settings_;
    QMenu* menu_;
};

} // namespace qor
