/*
 * Builds the non-modal find and replace dialog, runs the search over the host's story and lists
 * the matches through a FindResultsModel. Typing restarts a single-shot timer, while option
 * toggles, the search button and showing the window search at once. Each search keeps the chosen
 * match chosen if an equal one is still found, then updates the status, the replace buttons and
 * the matched pages. The replace commands build their result from the host's current story and
 * hand it to host_.applyStory, then search again so the list follows the new text.
 * selectingByProgram_ is set while the code moves the current row, so that only the user's choices
 * call showMatch.
 */
#include "app/find_window.h"

#include <algorithm>

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

#include "app/find_results_model.h"
#include "app/interaction.h"
#include "app/status_label.h"
#include "app/window_scale.h"
#include "search/story_replace.h"

namespace qor {

namespace {

// Long enough for a few keystrokes to make one search.
constexpr int SearchDelayMs = 300;

// Returns the same pointer, so a widget is made and named in one expression.
template <typename Widget>
Widget* Named(Widget* widget, const char* name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

} // namespace

FindWindow::FindWindow(FindHost host, QWidget* parent)
    : QDialog(parent)
    , host_(std::move(host))
{
    setObjectName(QStringLiteral("FindWindow"));
    setWindowTitle(tr("検索と置換"));
    setModal(false);

    patternEdit_ = Named(new QLineEdit(this), "patternEdit");
    replacementEdit_ = Named(new QLineEdit(this), "replacementEdit");
    caseBox_ = Named(new QCheckBox(tr("大文字と小文字を区別する"), this), "caseBox");
    widthBox_ = Named(new QCheckBox(tr("全角と半角を区別する"), this), "widthBox");
    regexBox_ = Named(new QCheckBox(tr("正規表現"), this), "regexBox");
    // Both boxes start checked, so the first search is exact; currentSearch turns them into
    // ignoreCase and ignoreWidth by negation.
    caseBox_->setChecked(true);
    widthBox_->setChecked(true);
    searchButton_ = Named(new QPushButton(tr("検索"), this), "searchButton");
    replaceButton_ = Named(new QPushButton(tr("置換"), this), "replaceButton");
    replaceAllButton_ = Named(new QPushButton(tr("すべて置換"), this), "replaceAllButton");
    // Enter anywhere in the dialog presses the search button.
    searchButton_->setDefault(true);
    // The count is a status a screen reader announces when it changes.
    statusLabel_ = Named(new StatusLabel(this), "statusLabel");

    results_ = new FindResultsModel(this);
    resultList_ = Named(new QTreeView(this), "resultList");
    resultList_->setModel(results_);
    resultList_->setRootIsDecorated(false);
    resultList_->setUniformRowHeights(true);  // rows of one height: a long list lays out at once
    resultList_->setSelectionMode(QAbstractItemView::SingleSelection);
    resultList_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    resultList_->header()->setStretchLastSection(true);
    resultList_->setColumnWidth(FindResultsModel::PageColumn, 50);
    resultList_->setColumnWidth(FindResultsModel::FieldColumn, 80);

    // Alt+S and Alt+W reach the fields; a screen reader names them without the colon.
    patternEdit_->setAccessibleName(tr("検索する文字列"));
    replacementEdit_->setAccessibleName(tr("置換後の文字列"));
    auto* patternLabel = Named(new QLabel(tr("検索する文字列(&S):"), this), "patternLabel");
    auto* replacementLabel = Named(new QLabel(tr("置換後の文字列(&W):"), this), "replacementLabel");
    patternLabel->setBuddy(patternEdit_);
    replacementLabel->setBuddy(replacementEdit_);
    auto* fields = new QGridLayout;
    fields->addWidget(patternLabel, 0, 0);
    fields->addWidget(patternEdit_, 0, 1);
    fields->addWidget(searchButton_, 0, 2);
    fields->addWidget(replacementLabel, 1, 0);
    fields->addWidget(replacementEdit_, 1, 1);
    fields->addWidget(replaceButton_, 1, 2);
    fields->addWidget(replaceAllButton_, 2, 2);
    auto* options = new QHBoxLayout;
    for (QCheckBox* box : {caseBox_, widthBox_, regexBox_})
        options->addWidget(box);
    options->addStretch();
    // The options row spans the two left columns of the third row, beside the replace-all button
    // in column 2.
    fields->addLayout(options, 2, 0, 1, 2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    // Stretch factor 1: the list takes all the height the dialog grows by.
    layout->addWidget(resultList_, 1);
    layout->addWidget(statusLabel_);
    resize(Scaled(560), Scaled(420));

    searchTimer_ = new QTimer(this);
    searchTimer_->setSingleShot(true);
    searchTimer_->setInterval(SearchDelayMs);
    // Text changes reach search only through this timer: each change restarts the 300 ms wait, so
    // "abc" typed quickly is searched once, 300 ms after the "c".
    connect(searchTimer_, &QTimer::timeout, this, &FindWindow::search);
    connect(patternEdit_, &QLineEdit::textChanged, this, &FindWindow::scheduleSearch);
    for (QCheckBox* box : {caseBox_, widthBox_, regexBox_})
        connect(box, &QCheckBox::toggled, this, &FindWindow::search);
    connect(searchButton_, &QPushButton::clicked, this, &FindWindow::search);
    connect(replaceButton_, &QPushButton::clicked, this, &FindWindow::replaceSelected);
    connect(replaceAllButton_, &QPushButton::clicked, this, &FindWindow::replaceAll);
    // This also fires when selectRow moves the row, so the flag tells the user's choice from the
    // code's.
    connect(resultList_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
        if (!selectingByProgram_)
            showChosenMatch();
    });
    // A second click on the chosen row shows it again (the author may have moved away).
    connect(resultList_, &QTreeView::clicked, this, &FindWindow::showChosenMatch);
}

// The pattern is selected so typing replaces it, and the search runs now because scheduleSearch
// does nothing while the window is hidden.
void FindWindow::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    patternEdit_->setFocus();
    patternEdit_->selectAll();
    search();
}

void FindWindow::scheduleSearch()
{
    // A hidden window skips the search; showEvent searches when it opens again.
    if (isVisible())
        searchTimer_->start();
}

TextSearch FindWindow::currentSearch() const
{
    return TextSearch(patternEdit_->text().toStdU16String(), {.regex = regexBox_->isChecked(),
                                                              .ignoreCase = !caseBox_->isChecked(),
                                                              .ignoreWidth = !widthBox_->isChecked()});
}

QString FindWindow::problemText(const TextSearch& search) const
{
    // None and EmptyPattern give no text, so the status falls back to the count or to nothing.
    switch (search.problem()) {
    case TextSearch::Problem::None:
    case TextSearch::Problem::EmptyPattern:
        break;
    case TextSearch::Problem::BadRegex:
        return tr("正規表現が正しくありません: %1").arg(QString::fromStdString(search.errorText()));
    }
    return {};
}

void FindWindow::search()
{
    // Stops a pending timeout from repeating the search made here.
    searchTimer_->stop();
    const TextSearch search = currentSearch();
    const QModelIndex current = resultList_->currentIndex();
    const bool hadChosen = current.isValid();
    // Copied before setResults replaces the vector that the current row indexes.
    const TextMatch chosen = hadChosen ? results_->matches()[static_cast<std::size_t>(current.row())] : TextMatch{};
    FindResultsModel::Results found;
    QString gaveUp;
    // When the engine gives up, found stays empty: the list clears, the count is 0, the buttons
    // are disabled and the status shows the limit message.
    try {
        found = SearchStory(host_.story(), search);
    } catch (const SearchLimitError& e) {
        gaveUp = limitText(e);
    }
    const std::size_t count = found.matches.size();
    results_->setResults(std::move(found));
    // The chosen match stays chosen while it is still there.
    if (hadChosen) {
        const auto& matches = results_->matches();
        const auto same = std::find(matches.begin(), matches.end(), chosen);
        if (same != matches.end())
            selectRow(static_cast<int>(same - matches.begin()));
    }
    // Order of the status: the limit message, then the regex problem, then the count when the
    // search is valid, else nothing.
    const QString problem = !gaveUp.isEmpty() ? gaveUp : problemText(search);
    statusLabel_->setStatus(!problem.isEmpty() ? problem
                          : search.isValid() ? tr("%n 件", nullptr, count)
                                             : QString());
    replaceButton_->setEnabled(count > 0);
    replaceAllButton_->setEnabled(count > 0);
    QList<int> pages;
    // Only a repeat of the last page added is skipped, and numbers below 1 are left out: matches
    // on pages 2, 2, 5 give [2, 5].
    for (const TextMatch& match : results_->matches()) {
        if (match.field.page >= 1 && (pages.isEmpty() || pages.back() != match.field.page))
            pages.append(match.field.page);
    }
    emit matchedPagesChanged(pages);
}

void FindWindow::hideEvent(QHideEvent* event)
{
    QDialog::hideEvent(event);
    // An empty list tells listeners to stop marking pages while the window is hidden.
    emit matchedPagesChanged({});
}

void FindWindow::selectRow(int row)
{
    // The flag suppresses showMatch for this move; callers that want the match shown call
    // showChosenMatch themselves.
    selectingByProgram_ = true;
    resultList_->setCurrentIndex(results_->index(row, 0));
    resultList_->scrollTo(results_->index(row, 0));
    selectingByProgram_ = false;
}

void FindWindow::showChosenMatch()
{
    const QModelIndex current = resultList_->currentIndex();
    // showMatch may be unset, and a missing current row shows nothing.
    if (current.isValid() && host_.showMatch)
        host_.showMatch(results_->matches()[static_cast<std::size_t>(current.row())]);
}

void FindWindow::refuse(const FieldId& field)
{
    // The title by name, any other field as its page label and link number.
    const QString where = field.kind == FieldKind::Title ? tr("タイトル")
                                                         : tr("%1 ページのリンク%2")
                                                                   .arg(QString::fromStdString(PageLabel(field.page)))
                                                                   .arg(field.link);
    host_.interaction->ShowError(tr("%1に改行は入れられません。置換しませんでした。").arg(where));
}

QString FindWindow::limitText(const SearchLimitError& error) const
{
    // Falls back to the title unless the field is a message or a link text.
    const FieldId field = error.field();
    QString where = tr("タイトル");
    if (field.kind == FieldKind::Message)
        where = tr("%1 ページのメッセージ").arg(QString::fromStdString(PageLabel(field.page)));
    else if (field.kind == FieldKind::LinkText)
        where = tr("%1 ページのリンク%2").arg(QString::fromStdString(PageLabel(field.page))).arg(field.link);
    return tr("正規表現の照合が複雑すぎるため、%1で中断しました。正規表現を簡単にしてください。").arg(where);
}

void FindWindow::replaceSelected()
{
    const QModelIndex current = resultList_->currentIndex();
    // With no chosen row there is nothing to replace.
    if (!current.isValid())
        return;
    const int row = current.row();
    const TextSearch search = currentSearch();
    ReplaceResult result;
    try {
        // The match replaced is the chosen row's, under the options the boxes show now.
        result = ReplaceOne(host_.story(), search, replacementEdit_->text().toStdU16String(),
                            results_->matches()[static_cast<std::size_t>(row)]);
    } catch (const SearchLimitError& e) {
        host_.interaction->ShowError(limitText(e));
        return;
    }
    // A refused replacement shows which field refused and leaves the story as it was.
    if (!result.ok()) {
        refuse(*result.refusedField);
        return;
    }
    // The host gets a story only when something was replaced.
    if (result.count() > 0)
        host_.applyStory(result.story, tr("置換"));
    // On to the match that now takes the replaced one's row.
    resultList_->setCurrentIndex({});
    this->search();
    // After the last row is replaced, row equals the row count and nothing is chosen.
    if (row < results_->rowCount()) {
        selectRow(row);
        showChosenMatch();
    }
}

void FindWindow::replaceAll()
{
    const TextSearch search = currentSearch();
    // One copy of the story is both searched and replaced.
    const Story story = host_.story();
    ReplaceResult result;
    try {
        result = ReplaceAll(story, search, replacementEdit_->text().toStdU16String());
    } catch (const SearchLimitError& e) {
        host_.interaction->ShowError(limitText(e));
        return;
    }
    if (!result.ok()) {
        refuse(*result.refusedField);
        return;
    }
    // Nothing to replace: only the list is refreshed.
    if (result.count() == 0) {
        this->search();
        return;
    }
    // Confirmation is asked only when the host cannot undo the step; Cancel leaves the story
    // untouched.
    if (!host_.applyCanBeUndone
        && !host_.interaction->AskOkCancel(tr("%n 件を置換します。よろしいですか?", nullptr, result.count())))
        return;
    host_.applyStory(result.story, tr("すべて置換"));
    this->search();
    // Set after search, so it takes the place of the count search just wrote.
    statusLabel_->setStatus(tr("%n 件を置換しました", nullptr, result.count()));
}

} // namespace qor
