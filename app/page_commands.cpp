// The page commands of the Edit menu: clear, insert, delete, copy and paste
// of the page whose entry is selected. Each asks first where it destroys, then
// leaves the work to the document, whose history can take it back.
#include "app/main_window.h"

#include <QListWidget>

#include "app/interaction.h"
#include "editor/page_operations.h"

namespace qor {

namespace {

bool Confirmed(Interaction& interaction, int pageIndex, const char* what)
{
    const QString text = QString::number(pageIndex + 1) + QString::fromUtf8(what);
    return interaction.AskYesNoCancel(text) == Interaction::Answer::Yes;
}

} // namespace

void MainWindow::onClearPage()
{
    const int s = selectedPage();
    if (s < 0 || !Confirmed(*seams_.interaction, s, "ページのデータを消去します"))
        return;
    document_->clearPage(s);
}

void MainWindow::onInsertPage()
{
    const int s = selectedPage();
    if (InsertRefused(document_->story(), s)) {
        seams_.interaction->ShowMessage(QStringLiteral("最終ページにデータがあるのでページ挿入できません"));
        return;
    }
    if (s < 0 || !Confirmed(*seams_.interaction, s, "ページに空ページを挿入します"))
        return;
    document_->insertPage(s);
}

void MainWindow::onDeletePage()
{
    const int s = selectedPage();
    if (s < 0 || !Confirmed(*seams_.interaction, s, "ページのデータを削除します"))
        return;
    document_->deletePage(s);
}

void MainWindow::onCopyPage()
{
    const int s = selectedPage();
    if (s >= 0)
        document_->copyPage(s);
}

void MainWindow::onPastePage()
{
    const int s = selectedPage();
    if (s >= 0)
        document_->pastePage(s);
}

} // namespace qor
