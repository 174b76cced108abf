/*
 * Builds the text of the page-target drop-down entries and keeps two item models of them current.
 * TargetEntry decodes only the opening bytes of a stored message, flattens them to one line, and
 * cuts the result at ShownCharacters characters. PageTargetLists fills one row per page in the
 * link model and one per page plus a closing row in the timer model. When a page's message
 * changes, its row in both models is rewritten; when rows change, every row is.
 */
#include "app/page_targets.h"

#include <algorithm>

#include <QCoreApplication>
#include <QStandardItemModel>

#include "editor/story_document.h"
#include "encoding/sjis_text.h"
#include "story/stored_form.h"
#include "story/story.h"

namespace qor {

namespace {

// Characters of the message an entry shows; a longer message ends in "…".
constexpr qsizetype ShownCharacters = 10;

} // namespace

QString TargetEntry(int pageNumber, const std::string& storedMessage)
{
    const QString label = QString::fromStdString(PageLabel(pageNumber));
    // Ten bytes at most per character (a character kept as a reference): the
    // rest of a long message is never decoded.
    const QString start =
            DecodeSjis(OneLineField(FromStoredForm(StoredOpening(storedMessage, 10 * (ShownCharacters + 1)))))
                    .simplified();
    if (start.isEmpty())
        return label;
    QString entry = label + QLatin1Char(' ');
    qsizetype characters = 0;
    // Counts characters rather than UTF-16 units. A message of exactly ten characters ends the
    // loop without "…"; an eleventh character returns at the check below.
    for (qsizetype i = 0; i < start.size(); ++characters) {
        if (characters == ShownCharacters)
            return entry + QChar(0x2026);
        // A surrogate pair is copied whole and counts as one character; a high surrogate at the
        // very end is taken alone.
        const qsizetype length = start.at(i).isHighSurrogate() && i + 1 < start.size() ? 2 : 1;
        entry += start.mid(i, length);
        i += length;
    }
    return entry;
}

PageTargetLists::PageTargetLists(const StoryDocument& document, QObject* parent)
    : QObject(parent),
      document_(document),
      linkTargets_(new QStandardItemModel(PageCount, 1, this)),
      timerTargets_(new QStandardItemModel(PageCount + 1, 1, this))
{
    // The row after the last page is the timer's closing entry, numbered PageCount + 1; showPage
    // never writes it.
    timerTargets_->setData(timerTargets_->index(PageCount, 0),
                           QStringLiteral("%1 %2").arg(PageCount + 1).arg(QCoreApplication::translate("qor::MainWindow", "閉じる")));
    showEveryPage();
    // Only message changes on a real page (index 0 or more) alter an entry; other fields are
    // ignored.
    connect(&document, &StoryDocument::fieldChanged, this, [this](int pageIndex, StoryField field, int) {
        if (field == StoryField::Message && pageIndex >= 0)
            showPage(pageIndex);
    });
    connect(&document, &StoryDocument::rowsChanged, this, &PageTargetLists::showEveryPage);
}

QAbstractItemModel* PageTargetLists::linkTargets() const
{
    return linkTargets_;
}

QAbstractItemModel* PageTargetLists::timerTargets() const
{
    return timerTargets_;
}

void PageTargetLists::showPage(int pageIndex)
{
    const QString entry = TargetEntry(pageIndex + 1, document_.page(pageIndex).message);
    // Typing changes the start of a message seldom: the boxes redraw only then.
    const QModelIndex row = linkTargets_->index(pageIndex, 0);
    // Both models get the same entry for a page, so checking the link model alone is enough.
    if (row.data().toString() == entry)
        return;
    linkTargets_->setData(row, entry);
    timerTargets_->setData(timerTargets_->index(pageIndex, 0), entry);
}

void PageTargetLists::showEveryPage()
{
    for (int p = 0; p < PageCount; ++p)
        showPage(p);
}

} // namespace qor
