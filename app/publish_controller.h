#pragma once
// Publishing the story: as one player file or a ZIP for web game hosts (the
// Tools menu, with the remembered choice to keep links in their order), and
// as the classic pages of the File menu's HTML export.
#include <functional>
#include <string>

#include <QObject>
#include <QString>

#include "generate/game_pages.h"

class QAction;

namespace qor {

class DocumentController;
class DocumentOpener;
class Interaction;
class StoryDocument;
enum class PublishFormat;

class PublishController : public QObject {
    Q_OBJECT
public:
    // The save dialogs are the documents' ones; `linkStyle` is the editor's
    // choice; the link order is kept in the settings file (empty for the
    // user's). `opener` may be null when nothing is ever published (benchmarks).
    PublishController(StoryDocument& document, DocumentController& documents, Interaction& interaction,
                      DocumentOpener* opener, std::function<LinkStyle()> linkStyle, QString settingsFile,
                      QObject* parent);

    QAction* publishPlayerFileAction() const { return publishPlayerFileAction_; }
    QAction* publishZipAction() const { return publishZipAction_; }
    // Checkable and remembered: the player file keeps each page's links in their order.
    QAction* keepLinkOrderAction() const { return keepLinkOrderAction_; }
    // The File menu's "HTML書き出し".
    QAction* exportAction() const { return exportAction_; }

    bool keepsLinkOrder() const;

private:
    void publish(PublishFormat format);
    void onExport();
    void onKeepLinkOrderToggled(bool keep);
    // Opens what was written; says why when the desktop cannot.
    void openPublished(const std::string& path);

    StoryDocument& document_;
    DocumentController& documents_;
    Interaction& interaction_;
    DocumentOpener* opener_;
    std::function<LinkStyle()> linkStyle_;
    QString settingsFile_;
    QAction* publishPlayerFileAction_;
    QAction* publishZipAction_;
    QAction* keepLinkOrderAction_;
    QAction* exportAction_;
};

} // namespace qor
