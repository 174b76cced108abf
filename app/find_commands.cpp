// The Tools menu's find and replace: one non-modal find window for the whole
// run, bound to the document through a FindHost.
#include "app/main_window.h"

#include <QLineEdit>
#include <QTextCursor>

#include "app/find_window.h"
#include "app/message_edit.h"

namespace qor {

void MainWindow::onFindReplace()
{
    auto* finder = findChild<FindWindow*>(QStringLiteral("FindWindow"), Qt::FindDirectChildrenOnly);
    if (!finder) {
        FindHost host;
        host.story = [this] { return document_->story(); };
        host.showMatch = [this](const TextMatch& match) { showMatch(match); };
        // Replacing all is one step of the history of page operations.
        host.applyStory = [this](const Story& story, const QString& stepName) {
            document_->replaceStory(story, stepName, currentPage_);
        };
        host.applyCanBeUndone = true;
        host.interaction = seams_.interaction;
        finder = new FindWindow(std::move(host), this);
        connect(document_, &StoryDocument::contentChanged, finder, &FindWindow::scheduleSearch);
    }
    finder->show();
    finder->raise();
    finder->activateWindow();
}

void MainWindow::showMatch(const TextMatch& match)
{
    if (match.field.kind == FieldKind::Title) {
        titleEdit->setFocus();
        titleEdit->setSelection(static_cast<int>(match.start), static_cast<int>(match.length));
        return;
    }
    showPage(match.field.page - 1);
    if (match.field.kind == FieldKind::LinkText) {
        QLineEdit* box = linkTextEdits[static_cast<std::size_t>(match.field.link - 1)];
        box->setFocus();
        box->setSelection(static_cast<int>(match.start), static_cast<int>(match.length));
        return;
    }
    QTextCursor cursor(messageEdit->document());
    cursor.setPosition(messageEdit->documentPosition(static_cast<qsizetype>(match.start), true));
    cursor.setPosition(messageEdit->documentPosition(static_cast<qsizetype>(match.start + match.length), false),
                       QTextCursor::KeepAnchor);
    messageEdit->setTextCursor(cursor);
    messageEdit->ensureCursorVisible();
    messageEdit->setFocus();
}

} // namespace qor
