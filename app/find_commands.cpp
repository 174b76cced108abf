// The Tools menu's find and replace: one non-modal find window for the whole
// run, bound to the editor through a FindHost.
#include "app/main_window.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>

#include "app/find_window.h"

namespace qor {

void MainWindow::FindReplaceClick()
{
    auto* finder = findChild<FindWindow*>(QStringLiteral("FindWindow"), Qt::FindDirectChildrenOnly);
    if (!finder) {
        FindHost host;
        host.story = [this] { return StorySnapshot(); };
        host.showMatch = [this](const TextMatch& match) { ShowMatch(match); };
        host.applyStory = [this](const Story& story, const QString&) { ApplyStory(story); };
        host.applyCanBeUndone = false;  // no undo of whole-story changes yet: replacing all asks first
        host.interaction = &interaction();
        finder = new FindWindow(std::move(host), this);
        connect(this, &MainWindow::storyEdited, finder, &FindWindow::scheduleSearch);
    }
    finder->show();
    finder->raise();
    finder->activateWindow();
}

void MainWindow::ShowMatch(const TextMatch& match)
{
    if (match.field.kind == FieldKind::Title) {
        Edit7->setFocus();
        Edit7->setSelection(static_cast<int>(match.start), static_cast<int>(match.length));
        return;
    }
    ShowPage(match.field.page - 1);
    if (match.field.kind == FieldKind::LinkText) {
        QLineEdit* box = LinkTextBoxes[static_cast<std::size_t>(match.field.link - 1)];
        box->setFocus();
        box->setSelection(static_cast<int>(match.start), static_cast<int>(match.length));
        return;
    }
    QTextCursor cursor(Memo1->document());
    cursor.setPosition(static_cast<int>(match.start));
    cursor.setPosition(static_cast<int>(match.start + match.length), QTextCursor::KeepAnchor);
    Memo1->setTextCursor(cursor);
    Memo1->ensureCursorVisible();
    Memo1->setFocus();
}

void MainWindow::ApplyStory(const Story& story)
{
    // The fields of the shown page take the new bytes as a page switch gives them.
    story_.pages = story.pages;
    SetEditBytes(Edit7, story.title);
    LoadPageIntoFields(CurrentPage);
    for (int p = 0; p < PageCount; ++p)
        ReplacePageEntry(p);
    markModified();
}

} // namespace qor
