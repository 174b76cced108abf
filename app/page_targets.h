#pragma once
// The entries of the link-target and timer-target drop-downs: each page's
// number with the first characters of its message ("05 川を渡りきり、宝箱を…"),
// an empty page's number alone, and the timer's "100 閉じる". Typing a number
// still finds its entry, and a choice stores the number only.
#include <string>

#include <QObject>
#include <QString>

class QStandardItemModel;
class QAbstractItemModel;

namespace qor {

class StoryDocument;

// The entry of page `pageNumber` (1..99) whose message is `storedMessage`.
QString TargetEntry(int pageNumber, const std::string& storedMessage);

// The two lists of entries, kept current as the document's messages change;
// the five link-target boxes share one, the timer-target box has the other.
class PageTargetLists : public QObject {
    Q_OBJECT
public:
    PageTargetLists(const StoryDocument& document, QObject* parent);

    QAbstractItemModel* linkTargets() const;
    QAbstractItemModel* timerTargets() const;

private:
    void showPage(int pageIndex);
    void showEveryPage();

    const StoryDocument& document_;
    QStandardItemModel* linkTargets_;
    QStandardItemModel* timerTargets_;
};

} // namespace qor
