// The page commands of the Edit menu: clear, insert, delete, copy and paste
// of the page whose entry is selected. Each asks first where it destroys, then
// leaves the work to the document, whose history can take it back.
#include "app/main_window.h"

#include <QListWidget>

#include "app/interaction.h"
#include "editor/page_operations.h"

namespace qor {

namespace {

bool Confirmed(Interaction& interaction, int pageIndex, const char* what, const QString& more = {})
{
    const QString text = MainWindow::tr(what).arg(pageIndex + 1) + more;
    return interaction.AskYesNoCancel(text) == Interaction::Answer::Yes;
}

// "\nこのページへのリンク: 4 ページ リンク2, 9 ページのタイマー": after the delete
// they lead to the page before, so the author hears of them first.
QString ReferencesText(const std::vector<PageReference>& references)
{
    if (references.empty())
        return {};
    QStringList names;
    for (const PageReference& reference : references)
        names.append(reference.slot < 0
                             ? MainWindow::tr("%1 ページのタイマー").arg(reference.pageNumber)
                             : MainWindow::tr("%1 ページ リンク%2").arg(reference.pageNumber).arg(reference.slot + 1));
    return QLatin1Char('\n') + MainWindow::tr("このページへのリンク: ") + names.join(QStringLiteral(", "));
}

} // namespace

void MainWindow::onClearPage()
{
    const int s = pageEditor->selectedPage();
    if (s < 0
        || !Confirmed(*seams_.interaction, s, QT_TRANSLATE_NOOP("qor::MainWindow", "%1ページのデータを消去します")))
        return;
    document_->clearPage(s);
}

void MainWindow::onInsertPage()
{
    const int s = pageEditor->selectedPage();
    if (InsertRefused(document_->story(), s)) {
        seams_.interaction->ShowMessage(tr("最終ページにデータがあるのでページ挿入できません"));
        return;
    }
    if (s < 0
        || !Confirmed(*seams_.interaction, s, QT_TRANSLATE_NOOP("qor::MainWindow", "%1ページに空ページを挿入します")))
        return;
    document_->insertPage(s);
}

void MainWindow::onDeletePage()
{
    const int s = pageEditor->selectedPage();
    if (s < 0
        || !Confirmed(*seams_.interaction, s, QT_TRANSLATE_NOOP("qor::MainWindow", "%1ページのデータを削除します"),
                      ReferencesText(ReferencesTo(document_->story(), s + 1))))
        return;
    document_->deletePage(s);
}

void MainWindow::onCopyPage()
{
    const int s = pageEditor->selectedPage();
    if (s >= 0)
        document_->copyPage(s);
}

void MainWindow::onPastePage()
{
    const int s = pageEditor->selectedPage();
    if (s >= 0)
        document_->pastePage(s);
}

} // namespace qor
