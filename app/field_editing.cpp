// The page switch and the binding of the page fields to the document: an
// author's edit goes into the document at once, and the fields follow the
// document's changes.
#include "app/main_window.h"

#include <QAction>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QListWidget>
#include <QScopedValueRollback>

#include "app/message_edit.h"
#include "app/number_stepper.h"
#include "encoding/sjis_text.h"

namespace qor {

namespace {

// The target list item of a stored target; -1 (no selection) when there is none.
int ItemOfTarget(const QComboBox* list, std::int32_t target)
{
    return target >= 1 && target <= list->count() ? target - 1 : -1;
}

// Timer seconds pass through the spinner as a signed 16-bit number.
std::int32_t FromSpinner(int position)
{
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(position));
}

int ToSpinner(std::int32_t seconds)
{
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(seconds));
}

// The page list shows the start of each entry: a few hundred characters fill
// any width, and laying out a whole long message on every keystroke would
// make typing in it slow.
constexpr qsizetype EntryShownLength = 400;

QString ShownEntry(QString entry)
{
    if (entry.size() > EntryShownLength) {
        qsizetype length = EntryShownLength;
        if (entry.at(length - 1).isHighSurrogate())
            --length;
        entry.truncate(length);
    }
    return entry;
}

} // namespace

void MainWindow::connectDocument()
{
    connect(document_, &StoryDocument::fieldChanged, this, &MainWindow::onFieldChanged);
    connect(document_, &StoryDocument::rowsChanged, this, &MainWindow::onRowsChanged);
    connect(document_, &StoryDocument::fileNameChanged, this, &MainWindow::onFileNameChanged);
    connect(document_, &StoryDocument::modifiedChanged, this, &MainWindow::showSaveState);
}

QString MainWindow::pageEntryText(int pageIndex) const
{
    const std::string& message = document_->page(pageIndex).message;
    // Two bytes at most per character shown: no need to decode the rest.
    const std::size_t bytesShown = static_cast<std::size_t>(EntryShownLength) * 2;
    return ShownEntry(DecodeSjis(PageEntry(pageIndex, message.substr(0, std::min(message.size(), bytesShown)))));
}

void MainWindow::replacePageEntry(int pageIndex)
{
    if (QListWidgetItem* item = pageList->item(pageIndex))
        item->setText(pageEntryText(pageIndex));
}

void MainWindow::rebuildPageList()
{
    QScopedValueRollback guard(showingDocument_, true);
    pageList->clear();
    QStringList entries;
    entries.reserve(PageCount);
    for (int p = 0; p < PageCount; ++p)
        entries.append(pageEntryText(p));
    pageList->addItems(entries);
    pageList->clearSelection();
}

int MainWindow::selectedPage() const
{
    const QModelIndexList selected = pageList->selectionModel()->selectedRows();
    return selected.isEmpty() ? -1 : selected.first().row();
}

void MainWindow::showLineBytes(QLineEdit* edit, FieldBinding& binding, const std::string& bytes)
{
    const QString text = binding.textFor(bytes);
    if (edit->text() != text) {
        QScopedValueRollback guard(showingDocument_, true);
        edit->setText(text);
    }
    binding.shownAs(edit->text());
}

void MainWindow::showMessageBytes(const std::string& storedMessage)
{
    const QString text = messageBinding_.textFor(storedMessage);
    if (messageEdit->messageText() != text) {
        QScopedValueRollback guard(showingDocument_, true);
        messageEdit->setMessageText(text);
    }
    messageBinding_.shownAs(messageEdit->messageText());
    messageEdit->followChanges();
}

void MainWindow::showTimerSeconds(std::int32_t seconds)
{
    QScopedValueRollback guard(showingDocument_, true);
    // A timer of 0 shows as an empty field.
    if ((ToSpinner(seconds) & 0xFFFF) == 0)
        timerSecondsEdit->clear();
    else
        timerSecondsSpinner->setPosition(ToSpinner(seconds));
}

void MainWindow::loadPageIntoFields(int pageIndex)
{
    const Page& page = document_->page(pageIndex);
    showMessageBytes(page.message);
    for (std::size_t k = 0; k < linkTextEdits.size(); ++k) {
        showLineBytes(linkTextEdits[k], linkTextBindings_[k], page.links[k].text);
        linkTargetBoxes[k]->setCurrentIndex(ItemOfTarget(linkTargetBoxes[k], page.links[k].target));
    }
    showTimerSeconds(page.timerSeconds);
    timerTargetBox->setCurrentIndex(ItemOfTarget(timerTargetBox, page.timerTarget));
}

void MainWindow::loadHeaderIntoFields()
{
    const Story& story = document_->story();
    showLineBytes(titleEdit, titleBinding_, story.title);
    QScopedValueRollback guard(showingDocument_, true);
    widthSpinner->setPosition(story.width);
    heightSpinner->setPosition(story.height);
}

void MainWindow::enablePageCommands()
{
    for (QAction* command : {clearPageAction, insertPageAction, deletePageAction, copyPageAction, pastePageAction})
        command->setEnabled(true);
}

void MainWindow::onPageSelected()
{
    const int selected = selectedPage();
    if (selected < 0)
        return;  // a selection event without a selected entry switches nothing
    // Typing on another page is another step.
    document_->closeTyping();
    currentPage_ = selected;
    loadPageIntoFields(currentPage_);
    enablePageCommands();
    messageEdit->setFocus();
}

void MainWindow::showPage(int pageIndex)
{
    if (pageIndex < 0 || pageIndex >= pageList->count())
        return;
    {
        QScopedValueRollback guard(showingDocument_, true);
        pageList->setCurrentRow(pageIndex, QItemSelectionModel::ClearAndSelect);
    }
    onPageSelected();
}

void MainWindow::onRowsChanged(int pageIndex, bool selectEntry)
{
    if (pageIndex < 0)
        pageIndex = currentPage_;  // a change of the header: the page shown stays
    rebuildPageList();
    loadHeaderIntoFields();
    currentPage_ = pageIndex;
    loadPageIntoFields(pageIndex);
    if (selectEntry) {
        QScopedValueRollback guard(showingDocument_, true);
        pageList->setCurrentRow(pageIndex, QItemSelectionModel::ClearAndSelect);
        enablePageCommands();
    }
}

void MainWindow::onFieldChanged(int pageIndex, StoryField field, int slot)
{
    if (field == StoryField::Message && pageIndex >= 0)
        replacePageEntry(pageIndex);
    // The author's own edit is already in its field.
    if (applyingEdit_)
        return;
    if (pageIndex < 0)
        loadHeaderIntoFields();
    else if (pageIndex == currentPage_)
        loadPageIntoFields(pageIndex);
    (void)slot;
}

void MainWindow::onMessageEdited()
{
    if (showingDocument_)
        return;
    // The change as the box saw it, else found by comparing the whole text.
    std::optional<FieldBinding::TextChange> change = messageEdit->takeChange();
    std::optional<FieldBinding::Patch> patch = change && messageBinding_.fits(*change)
                                                       ? messageBinding_.patchFor(std::move(*change))
                                                       : messageBinding_.patchFor(messageEdit->messageText());
    if (!patch)
        return;
    QScopedValueRollback guard(applyingEdit_, true);
    if (!document_->replaceInMessage(currentPage_, patch->offset, patch->removed, patch->inserted))
        document_->setMessage(currentPage_, messageBinding_.bytesFor(messageEdit->messageText()));
}

void MainWindow::onLinkTextEdited(int slot)
{
    if (showingDocument_)
        return;
    const auto k = static_cast<std::size_t>(slot);
    QScopedValueRollback guard(applyingEdit_, true);
    document_->setLinkText(currentPage_, slot, linkTextBindings_[k].bytesFor(linkTextEdits[k]->text()));
}

void MainWindow::onLinkTargetChosen(int slot)
{
    QScopedValueRollback guard(applyingEdit_, true);
    document_->setLinkTarget(currentPage_, slot, linkTargetBoxes[static_cast<std::size_t>(slot)]->currentIndex() + 1);
}

void MainWindow::onTimerSecondsEdited()
{
    if (showingDocument_)
        return;
    const int position = timerSecondsSpinner->position();
    // A timer of 0 shows as an empty field.
    if ((position & 0xFFFF) == 0 && !timerSecondsEdit->text().isEmpty()) {
        QScopedValueRollback guard(showingDocument_, true);
        timerSecondsEdit->clear();
    }
    QScopedValueRollback guard(applyingEdit_, true);
    document_->setTimerSeconds(currentPage_, FromSpinner(position));
}

void MainWindow::onTimerTargetChosen()
{
    QScopedValueRollback guard(applyingEdit_, true);
    document_->setTimerTarget(currentPage_, timerTargetBox->currentIndex() + 1);
}

void MainWindow::onTitleEdited()
{
    if (showingDocument_)
        return;
    QScopedValueRollback guard(applyingEdit_, true);
    document_->setTitle(titleBinding_.bytesFor(titleEdit->text()));
}

void MainWindow::onSizeEdited()
{
    if (showingDocument_)
        return;
    QScopedValueRollback guard(applyingEdit_, true);
    document_->setWidth(static_cast<std::int16_t>(widthSpinner->position()));
    document_->setHeight(static_cast<std::int16_t>(heightSpinner->position()));
}

} // namespace qor
