// Image files dropped onto the window: the message box gets an image tag,
// a link text box becomes the image. Drops over any child control reach the
// window's drop handler; only text drags stay with the edit boxes.
#include "app/main_window.h"

#include <algorithm>

#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>

#include "app/message_edit.h"
#include "editor/field_binding.h"
#include "editor/image_drop.h"
#include "encoding/sjis_text.h"

namespace qor {

namespace {

bool CarriesFiles(const QMimeData* mime)
{
    return mime && mime->hasUrls();
}

// Files are taken as a copy (or a link): the source of the drag (a file
// manager, the panel) must never delete what it dragged. A drag that offers
// only a move is refused.
void AcceptAsCopy(QDropEvent* event)
{
    if (event->possibleActions() & Qt::CopyAction)
        event->setDropAction(Qt::CopyAction);
    else if (event->possibleActions() & Qt::LinkAction)
        event->setDropAction(Qt::LinkAction);
    else {
        event->ignore();
        return;
    }
    event->accept();
}

} // namespace

void MainWindow::installDropHandling()
{
    MessageEdit* messageEdit = pageEditor->messageBox();
    dropTargets_.add(messageEdit, {DropTarget::Message, 0});
    for (int k = 0; k < LinkCount; ++k)
        dropTargets_.add(pageEditor->linkTextBoxes()[static_cast<std::size_t>(k)], {DropTarget::LinkText, k + 1});
    // Every control that would take a drop itself (the edit boxes, the
    // message box's viewport) hands file drops on to the window.
    for (QWidget* child : findChildren<QWidget*>())
        if (child->acceptDrops())
            child->installEventFilter(this);
    messageEdit->viewport()->installEventFilter(this);
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event)
{
    if (CarriesFiles(event->mimeData()))
        AcceptAsCopy(event);
    else
        QMainWindow::dragEnterEvent(event);
}

void MainWindow::dragMoveEvent(QDragMoveEvent* event)
{
    if (CarriesFiles(event->mimeData()))
        AcceptAsCopy(event);
    else
        QMainWindow::dragMoveEvent(event);
}

void MainWindow::dropEvent(QDropEvent* event)
{
    if (!CarriesFiles(event->mimeData())) {
        QMainWindow::dropEvent(event);
        return;
    }
    AcceptAsCopy(event);
    const std::optional<QString> path = FirstDroppedFile(event->mimeData());
    if (!event->isAccepted() || !path)
        return;
    placeImage(dropTargets_.of(dropTargets_.widgetAt(this, event->position().toPoint())), *path, std::nullopt);
}

void MainWindow::placeImage(DropTarget target, const QString& path, std::optional<std::size_t> messageByte)
{
    if (target.kind == DropTarget::None || currentPage() < 0)
        return;
    // The name is cut and tested on the bytes the story holds.
    const std::string bareName = BareFileName(EncodeSjis(path));
    if (!IsImageName(bareName))
        return;
    // One step of the history each; the fields follow the document.
    if (target.kind == DropTarget::LinkText)
        document_->insertImageLink(currentPage(), target.slot - 1, bareName);
    else
        document_->insertImageIntoMessage(currentPage(), bareName, messageByte);
}

void MainWindow::insertChosenImage(const QString& path)
{
    MessageEdit* messageEdit = pageEditor->messageBox();
    const DropTarget target = lastTextBox_ ? dropTargets_.of(lastTextBox_) : DropTarget{DropTarget::Message, 0};
    if (target.kind != DropTarget::Message) {
        placeImage(target, path, std::nullopt);
        return;
    }
    // The cursor's place in the stored message; at its end when the text
    // before the cursor has no exact bytes of its own.
    FieldBinding message = FieldBinding::Message();
    message.textFor(document_->story().pages[static_cast<std::size_t>(std::max(currentPage(), 0))].message);
    const qsizetype cursor = messageEdit->messageOffset(messageEdit->textCursor().position());
    placeImage(target, path, message.byteOffsetOf(cursor));
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop)
        return QMainWindow::eventFilter(watched, event);
    auto* drop = static_cast<QDropEvent*>(event);
    auto* child = qobject_cast<QWidget*>(watched);
    if (!child || !CarriesFiles(drop->mimeData()))
        return QMainWindow::eventFilter(watched, event);
    if (type == QEvent::Drop) {
        // The window's handler looks for the target at the point in its own coordinates.
        QDropEvent relayed(child->mapTo(this, drop->position()), drop->possibleActions(), drop->mimeData(),
                           drop->buttons(), drop->modifiers());
        dropEvent(&relayed);
    }
    AcceptAsCopy(drop);
    return true;
}

} // namespace qor
