// The page commands of the Edit menu: clear, insert, delete, copy and paste.
// They change the story's rows directly, then show the page through the
// page fields, whose change handlers write the shown values back.
#include "app/main_window.h"

#include <QComboBox>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>

#include "app/interaction.h"
#include "editor/page_operations.h"

namespace qor {

namespace {

// The selected page index, or -1 with no entry selected.
int SelectedPage(const QListWidget* list)
{
    const QModelIndexList selected = list->selectionModel()->selectedRows();
    return selected.isEmpty() ? -1 : selected.first().row();
}

bool Confirmed(Interaction& interaction, int pageIndex, const char* what)
{
    const QString text = QString::number(pageIndex + 1) + QString::fromUtf8(what);
    return interaction.AskYesNoCancel(text) == Interaction::Answer::Yes;
}

// Empties the page fields; each field that changes runs its change handler,
// which writes the emptied value into the shown page.
void ShowBlankPage(MainWindow& window)
{
    if (!window.Memo1->toPlainText().isEmpty())
        window.Memo1->clear();
    for (std::size_t k = 0; k < window.LinkTextBoxes.size(); ++k) {
        if (!window.LinkTextBoxes[k]->text().isEmpty())
            window.LinkTextBoxes[k]->clear();
        window.LinkTargetLists[k]->setCurrentIndex(0);
    }
    if (!window.Edit8->text().isEmpty())
        window.Edit8->clear();
    window.ComboBox6->setCurrentIndex(0);
}

} // namespace

void MainWindow::PageClrClick()
{
    const int s = SelectedPage(ListBox1);
    if (s < 0 || !Confirmed(interaction(), s, "ページのデータを消去します"))
        return;
    ShowBlankPage(*this);
    // The message is left to the message box's handler, which stores nothing while the editor is not ready.
    BlankPageExceptMessage(story_.pages[static_cast<std::size_t>(s)]);
    if (QListWidgetItem* entry = ListBox1->item(s))
        entry->setText(QString::fromStdString(PageLabel(s + 1)) + QLatin1Char('>'));
    emit storyEdited();
}

void MainWindow::PageInsClick()
{
    const int s = SelectedPage(ListBox1);
    if (InsertRefused(story_, s)) {
        interaction().ShowMessage(QStringLiteral("最終ページにデータがあるのでページ挿入できません"));
        return;
    }
    if (s < 0 || !Confirmed(interaction(), s, "ページに空ページを挿入します"))
        return;
    RenumberForInsert(story_, s + 1);
    MoveRowsForInsert(story_, s);
    ShowBlankPage(*this);
    BlankPageExceptMessage(story_.pages[static_cast<std::size_t>(s)]);
    RebuildPageList();
    emit storyEdited();
}

void MainWindow::PageDelClick()
{
    const int s = SelectedPage(ListBox1);
    if (s < 0 || !Confirmed(interaction(), s, "ページのデータを削除します"))
        return;
    RenumberForDelete(story_, s + 1);
    MoveRowsForDelete(story_, s);
    LoadPageIntoFields(s);
    RebuildPageList();
    emit storyEdited();
}

void MainWindow::PageCopyClick()
{
    const int s = SelectedPage(ListBox1);
    if (s >= 0)
        CopiedPage = s;
}

void MainWindow::PagePasteClick()
{
    const int s = SelectedPage(ListBox1);
    if (s < 0)
        return;
    PasteRow(story_, s, CopiedPage);
    LoadPageIntoFields(s);
    RebuildPageList();
    emit storyEdited();
}

} // namespace qor
