#pragma once
// The Tools menu's story map: one non-modal map window for the whole run,
// redrawn a moment after each edit; a clicked page is shown in the editor,
// and each edit made on the map is one named step of the story's history.
#include <QList>
#include <QObject>

class QAction;
class QWidget;

namespace qor {

class DocumentController;
class Interaction;
class StoryDocument;
class StoryMapWindow;

class StoryMapController : public QObject {
    Q_OBJECT
public:
    // The map window is a window of its own that belongs to `window`; its save
    // dialog is the documents' one.
    StoryMapController(StoryDocument& document, Interaction& interaction, DocumentController& documents,
                       QWidget* window);

    QAction* storyMapAction() const { return storyMapAction_; }

public slots:
    // The page shown in the editor, framed on the map.
    void setCurrentPage(int pageIndex);
    // The pages the find window matches (numbers), marked on the map.
    void setMarkedPages(const QList<int>& pageNumbers);

signals:
    void pageChosen(int pageIndex);
    // Delete on a page's box: the Edit menu's page delete, with its question.
    void deletePageRequested(int pageIndex);

private:
    void onStoryMap();
    void connectMapEdits();

    StoryDocument& document_;
    Interaction& interaction_;
    DocumentController& documents_;
    QWidget* window_;
    StoryMapWindow* map_ = nullptr;
    QAction* storyMapAction_;
    int currentPage_ = 0;
    QList<int> markedPages_;
};

} // namespace qor
