#pragma once
// The Tools menu's story map: a dock beside the editor (F8 shows or hides
// it), built the first time it is shown and redrawn a moment after each edit;
// a clicked page is shown in the editor, and each edit made on the map is one
// named step of the story's history.
#include <QList>
#include <QObject>

class QAction;
class QDockWidget;
class QMainWindow;

namespace qor {

class DocumentController;
class Interaction;
class StoryDocument;
class StoryMapWindow;

class StoryMapController : public QObject {
    Q_OBJECT
public:
    // The map is a dock on the right of `window`, hidden until asked for; its
    // save dialog is the documents' one.
    StoryMapController(StoryDocument& document, Interaction& interaction, DocumentController& documents,
                       QMainWindow* window);

    // Checkable: checked while the dock is open.
    QAction* storyMapAction() const { return storyMapAction_; }

    // The map's smallest width, and the width it opens with beside the editor.
    static constexpr int MinimumMapWidth = 320;
    static constexpr int OpeningMapWidth = 560;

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
    // Makes the map the first time it is wanted; the dock is empty until then.
    void buildMap();
    void onMapToggled(bool shown);
    // A framed window `editorWidth` wide grows by the docked map (inside the
    // available screen) when it opens, and gives the room back when it closes.
    void makeRoomForMap(int editorWidth);
    void giveBackMapRoom();
    void connectMapEdits();

    StoryDocument& document_;
    Interaction& interaction_;
    DocumentController& documents_;
    QMainWindow* window_;
    QDockWidget* dock_;
    StoryMapWindow* map_ = nullptr;
    QAction* storyMapAction_;
    int currentPage_ = 0;
    QList<int> markedPages_;
};

} // namespace qor
