#pragma once
// The Tools menu's find and replace: one non-modal find window for the whole
// run, searching the document and showing its matches in the page editor.
#include <QList>
#include <QObject>

class QAction;
class QWidget;

namespace qor {

class FindWindow;
class Interaction;
class PageEditor;
class StoryDocument;

class FindController : public QObject {
    Q_OBJECT
public:
    FindController(StoryDocument& document, PageEditor& editor, Interaction& interaction, QWidget* window);

    QAction* findReplaceAction() const { return findReplaceAction_; }

signals:
    // The pages the find window's matches are on, while it is open.
    void matchedPagesChanged(const QList<int>& pageNumbers);

private:
    void onFindReplace();

    StoryDocument& document_;
    PageEditor& editor_;
    Interaction& interaction_;
    QWidget* window_;
    FindWindow* finder_ = nullptr;
    QAction* findReplaceAction_;
};

} // namespace qor
