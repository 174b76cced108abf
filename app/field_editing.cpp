// The page switch, the change handlers of the page fields and the empty new
// story: every edit of a page field lands in the story at once.
#include "app/main_window.h"

#include <QAction>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>

#include "app/up_down.h"
#include "encoding/sjis_text.h"
#include "story/stored_form.h"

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

QString MemoTextOf(const std::string& bytes)
{
    // The message box holds its line breaks as "\n".
    QString text = DecodeSjis(bytes);
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    return text;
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

MainWindow::RememberedText& MainWindow::remembered(const QObject* field) const
{
    std::size_t index = 6;  // Memo1
    for (std::size_t k = 0; k < LinkTextBoxes.size(); ++k)
        if (field == LinkTextBoxes[k])
            index = k;
    if (field == Edit7)
        index = 5;
    return remembered_[index];
}

template <typename SetText>
void MainWindow::SetWithBytes(const QObject* field, const std::string& bytes, SetText setText)
{
    // The change handler that the setting runs takes these very bytes.
    const QObject* outerField = fieldBeingSet_;
    const std::string* outerBytes = bytesBeingSet_;
    fieldBeingSet_ = field;
    bytesBeingSet_ = &bytes;
    setText();
    fieldBeingSet_ = outerField;
    bytesBeingSet_ = outerBytes;
}

void MainWindow::SetEditBytes(QLineEdit* edit, const std::string& bytes)
{
    const QString text = DecodeSjis(bytes);
    if (edit->text() != text)
        SetWithBytes(edit, bytes, [&] { edit->setText(text); });
    RememberedText& memory = remembered(edit);
    memory.bytes = bytes;
    memory.shown = edit->text();
}

void MainWindow::SetEditText(QLineEdit* edit, const QString& text)
{
    if (edit->text() != text)
        edit->setText(text);
}

void MainWindow::SetMemoBytes(const std::string& bytes)
{
    const QString text = MemoTextOf(bytes);
    if (Memo1->toPlainText() != text)
        SetWithBytes(Memo1, bytes, [&] { Memo1->setPlainText(text); });
    RememberedText& memory = remembered(Memo1);
    memory.bytes = bytes;
    memory.shown = Memo1->toPlainText();
    memoStored_ = ToStoredForm(bytes);
    memoBytesStale_ = false;
}

std::string MainWindow::FieldBytes(const QLineEdit* edit) const
{
    if (edit == fieldBeingSet_)
        return *bytesBeingSet_;
    RememberedText& memory = remembered(edit);
    const QString text = edit->text();
    if (text != memory.shown) {
        memory.bytes = EncodeSjis(text);
        memory.shown = text;
    }
    return memory.bytes;
}

std::string MainWindow::MemoBytes() const
{
    if (fieldBeingSet_ == Memo1)
        return *bytesBeingSet_;
    RememberedText& memory = remembered(Memo1);
    QString text = Memo1->toPlainText();
    if (text != memory.shown) {
        memory.bytes = EncodeSjis(text);
        memory.shown = std::move(text);
        memoStored_ = ToStoredForm(memory.bytes);
    } else if (memoBytesStale_) {
        memory.bytes = FromStoredForm(memoStored_);
    }
    memoBytesStale_ = false;
    return memory.bytes;
}

std::string MainWindow::MemoStoredMessage() const
{
    if (fieldBeingSet_ == Memo1)
        return ToStoredForm(*bytesBeingSet_);
    RememberedText& memory = remembered(Memo1);
    QString text = Memo1->toPlainText();
    if (text != memory.shown) {
        // The box holds its line breaks as "\n" alone, so writing them as "::"
        // before encoding gives what ToStoredForm of the encoded text gives,
        // in one pass over a long message.
        memoStored_ = EncodeSjis(QString(text).replace(QLatin1Char('\n'), QLatin1String("::")));
        memory.shown = std::move(text);
        memoBytesStale_ = true;
    }
    return memoStored_;
}

QString MainWindow::PageEntryText(int pageIndex) const
{
    const std::string& message = story_.pages[static_cast<std::size_t>(pageIndex)].message;
    // Two bytes at most per character shown: no need to decode the rest.
    const std::size_t bytesShown = static_cast<std::size_t>(EntryShownLength) * 2;
    return ShownEntry(DecodeSjis(PageEntry(pageIndex, message.substr(0, std::min(message.size(), bytesShown)))));
}

void MainWindow::ReplacePageEntry(int pageIndex)
{
    if (QListWidgetItem* item = ListBox1->item(pageIndex))
        item->setText(PageEntryText(pageIndex));
}

void MainWindow::RebuildPageList()
{
    listChangeByProgram_ = true;
    ListBox1->clear();
    QStringList entries;
    entries.reserve(PageCount);
    for (int p = 0; p < PageCount; ++p)
        entries.append(PageEntryText(p));
    ListBox1->addItems(entries);
    ListBox1->clearSelection();
    listChangeByProgram_ = false;
}

Story MainWindow::StorySnapshot() const
{
    Story story;
    story.pages = story_.pages;
    story.title = FieldBytes(Edit7);
    story.width = static_cast<std::int16_t>(UpDown2->position());
    story.height = static_cast<std::int16_t>(UpDown3->position());
    return story;
}

void MainWindow::markModified()
{
    Modified = true;
    emit storyEdited();
}

void MainWindow::ResetStory()
{
    EditorReady = false;
    FileName = NewFileName;
    setCaptionFromFileName();
    CurrentPage = 0;
    listChangeByProgram_ = true;
    ListBox1->clear();
    listChangeByProgram_ = false;
    SetMemoBytes({});
    QStringList labels;
    for (int n = 1; n <= PageCount; ++n)
        labels.append(QString::fromStdString(PageLabel(n)));
    for (int k = 0; k < LinkCount; ++k) {
        SetEditBytes(LinkTextBoxes[static_cast<std::size_t>(k)], {});
        QComboBox* list = LinkTargetLists[static_cast<std::size_t>(k)];
        if (list->count() == 0)
            list->addItems(labels);
    }
    SetEditBytes(Edit7, {});
    SetEditText(Edit8, {});
    SetEditText(Edit9, QStringLiteral("300"));
    SetEditText(Edit10, QStringLiteral("300"));
    for (QComboBox* list : LinkTargetLists)
        list->setCurrentIndex(0);
    ComboBox6->setCurrentIndex(0);
    story_.pages = Story{}.pages;
    RebuildPageList();
    EditorReady = true;
    Modified = false;
    emit storyEdited();
}

void MainWindow::WritePageFromFields(int pageIndex)
{
    Page& page = story_.pages[static_cast<std::size_t>(pageIndex)];
    page.message = MemoStoredMessage();
    for (std::size_t k = 0; k < LinkTextBoxes.size(); ++k) {
        page.links[k].text = FieldBytes(LinkTextBoxes[k]);
        page.links[k].target = LinkTargetLists[k]->currentIndex() + 1;
    }
    page.timerSeconds = FromSpinner(UpDown1->position());
    page.timerTarget = ComboBox6->currentIndex() + 1;
}

void MainWindow::LoadPageIntoFields(int pageIndex)
{
    // Copies, because the change handlers that run inside write into the same page.
    const Page page = story_.pages[static_cast<std::size_t>(pageIndex)];
    SetMemoBytes(FromStoredForm(page.message));
    for (std::size_t k = 0; k < LinkTextBoxes.size(); ++k) {
        SetEditBytes(LinkTextBoxes[k], page.links[k].text);
        LinkTargetLists[k]->setCurrentIndex(ItemOfTarget(LinkTargetLists[k], page.links[k].target));
    }
    UpDown1->setPosition(ToSpinner(page.timerSeconds));
    ComboBox6->setCurrentIndex(ItemOfTarget(ComboBox6, page.timerTarget));
}

void MainWindow::ListBox1Click()
{
    const QModelIndexList selected = ListBox1->selectionModel()->selectedRows();
    if (selected.isEmpty())
        return;  // a selection event without a selected entry switches nothing
    WritePageFromFields(CurrentPage);
    ReplacePageEntry(CurrentPage);
    CurrentPage = selected.first().row();
    LoadPageIntoFields(CurrentPage);
    for (QAction* command : {PageClr, PageIns, PageDel, PageCopy, PagePaste})
        command->setEnabled(true);
    Memo1->setFocus();
    emit storyEdited();
}

void MainWindow::ShowPage(int pageIndex)
{
    if (pageIndex < 0 || pageIndex >= ListBox1->count())
        return;
    listChangeByProgram_ = true;
    ListBox1->setCurrentRow(pageIndex, QItemSelectionModel::ClearAndSelect);
    listChangeByProgram_ = false;
    ListBox1Click();
}

void MainWindow::Memo1Change()
{
    if (!EditorReady)
        return;
    Modified = true;
    story_.pages[static_cast<std::size_t>(CurrentPage)].message = MemoStoredMessage();
    // The entry follows the typing; built from the box's own text, which is
    // what decoding the stored message gives, without decoding it again.
    if (QListWidgetItem* item = ListBox1->item(CurrentPage)) {
        QString entry = QString::fromStdString(PageLabel(CurrentPage + 1)) + QLatin1Char('>');
        const QString text = fieldBeingSet_ == Memo1 ? Memo1->toPlainText() : remembered(Memo1).shown;
        entry += text.left(EntryShownLength).replace(QLatin1Char('\n'), QLatin1String("::"));
        item->setText(ShownEntry(std::move(entry)));
    }
    emit storyEdited();
}

void MainWindow::LinkTextChange(int slot)
{
    story_.pages[static_cast<std::size_t>(CurrentPage)].links[static_cast<std::size_t>(slot)].text =
            FieldBytes(LinkTextBoxes[static_cast<std::size_t>(slot)]);
    markModified();
}

void MainWindow::LinkTargetChange(int slot)
{
    story_.pages[static_cast<std::size_t>(CurrentPage)].links[static_cast<std::size_t>(slot)].target =
            LinkTargetLists[static_cast<std::size_t>(slot)]->currentIndex() + 1;
    markModified();
}

void MainWindow::Edit1Change() { LinkTextChange(0); }
void MainWindow::Edit2Change() { LinkTextChange(1); }
void MainWindow::Edit3Change() { LinkTextChange(2); }
void MainWindow::Edit4Change() { LinkTextChange(3); }
void MainWindow::Edit5Change() { LinkTextChange(4); }
void MainWindow::ComboBox1Change() { LinkTargetChange(0); }
void MainWindow::ComboBox2Change() { LinkTargetChange(1); }
void MainWindow::ComboBox3Change() { LinkTargetChange(2); }
void MainWindow::ComboBox4Change() { LinkTargetChange(3); }
void MainWindow::ComboBox5Change() { LinkTargetChange(4); }

void MainWindow::Edit8Change()
{
    Modified = true;
    // A timer of 0 shows as an empty field; emptying it runs this handler once more, nested.
    if ((UpDown1->position() & 0xFFFF) == 0)
        SetEditText(Edit8, {});
    story_.pages[static_cast<std::size_t>(CurrentPage)].timerSeconds = FromSpinner(UpDown1->position());
    emit storyEdited();
}

void MainWindow::ComboBox6Change()
{
    story_.pages[static_cast<std::size_t>(CurrentPage)].timerTarget = ComboBox6->currentIndex() + 1;
    markModified();
}

void MainWindow::Edit7Change()
{
    // Title, width and height live only in their fields.
    markModified();
}

} // namespace qor
