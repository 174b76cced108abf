#pragma once
// The Help menu's commands: the help page shipped with the program, opened
// by the desktop, and the about box with the version and the licences.
#include <string>

#include <QObject>
#include <QString>

class QAction;
class QWidget;

namespace qor {

class DocumentOpener;
class Interaction;

// The text of the about box: version, what the program does, the licences.
QString AboutText();

class HelpController : public QObject {
    Q_OBJECT
public:
    HelpController(Interaction& interaction, DocumentOpener* opener, std::string programFolder, QObject* parent);

    QAction* helpAction() const { return helpAction_; }
    QAction* aboutAction() const { return aboutAction_; }

private:
    void onHelp();
    void onAbout();

    Interaction& interaction_;
    DocumentOpener* opener_;
    std::string programFolder_;
    QAction* helpAction_;
    QAction* aboutAction_;
};

} // namespace qor
