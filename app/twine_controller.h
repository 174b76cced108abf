#pragma once
// Twine both ways: a Twee 3 or Twine 2 HTML file opened as a new story that
// was never saved (the File menu), and the story written as Twee 3 (the Tools menu).
#include <QObject>

class QAction;

namespace qor {

class DocumentController;
class Interaction;
class StoryDocument;

class TwineController : public QObject {
    Q_OBJECT
public:
    // The import asks the documents' close question first; the export's save
    // dialog is the documents' one.
    TwineController(StoryDocument& document, DocumentController& documents, Interaction& interaction,
                    QObject* parent);

    QAction* importTwineAction() const { return importTwineAction_; }
    QAction* exportTweeAction() const { return exportTweeAction_; }

private:
    void onImportTwine();
    void onExportTwee();

    StoryDocument& document_;
    DocumentController& documents_;
    Interaction& interaction_;
    QAction* importTwineAction_;
    QAction* exportTweeAction_;
};

} // namespace qor
