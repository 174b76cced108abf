// Image files dropped onto the window: the message box gets an image tag,
// a link text box becomes the image. Drops over any child control reach the
// window's drop handler; only text drags stay with the edit boxes.
#include "app/main_window.h"

#include <algorithm>
#include <cstring>

#include <QDir>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QLineEdit>
#include <QMimeData>
#include <QTimer>

#include "app/file_names.h"
#include "app/interaction.h"
#include "app/message_edit.h"
#include "app/window_language.h"
#include "editor/error_text.h"
#include "editor/field_binding.h"
#include "editor/image_drop.h"
#include "encoding/sjis_text.h"
#include "platform/file_reading.h"
#include "story/confined_folder.h"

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

// Copying a dropped image into the story's folder, never over another file.
struct ImageCopy {
    enum Result {
        Copied,
        AlreadyThere,  // a file of that name with the same bytes: nothing to copy
        NameTaken,     // something else has the name
        Failed,
    };
    Result result = Failed;
    QString reason;  // for Failed, in the window's words
};

ImageCopy CopyImageInto(const QString& source, const QString& folder, const QString& name)
{
    ImageCopy copy;
    std::string bytes;
    ReadFailure failure;
    if (!ReadWholeFile(FileNameBytes(source), bytes, &failure)) {
        copy.reason = ReadFailureText(failure);
        return copy;
    }
    int error = 0;
    std::optional<ConfinedFolder> target = ConfinedFolder::Open(FileNameBytes(folder), error);
    if (!target) {
        copy.reason = QString::fromLocal8Bit(std::strerror(error));
        return copy;
    }
    try {
        if (target->CreateNew(FileNameBytes(name), bytes) == ConfinedFolder::Outcome::Written) {
            copy.result = ImageCopy::Copied;
            return copy;
        }
    } catch (const std::exception& e) {
        copy.reason = QString::fromStdString(ErrorText(e, WindowLanguage()));
        return copy;
    }
    std::string there;
    const bool same = ReadWholeFile(FileNameBytes(QDir(folder).filePath(name)), there) && there == bytes;
    copy.result = same ? ImageCopy::AlreadyThere : ImageCopy::NameTaken;
    return copy;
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
    if (!CarriesFiles(event->mimeData())) {
        QMainWindow::dragEnterEvent(event);
        return;
    }
    // Where it may be dropped the moves tell.
    const std::optional<QString> path = FirstDroppedFile(event->mimeData());
    if (path && IsDroppedImageName(BareFileName(EncodeSjis(*path))))
        AcceptAsCopy(event);
    else
        event->ignore();
}

void MainWindow::dragMoveEvent(QDragMoveEvent* event)
{
    if (!CarriesFiles(event->mimeData())) {
        QMainWindow::dragMoveEvent(event);
        return;
    }
    if (imageDropAt(event->mimeData(), event->position().toPoint()).kind != DropTarget::None)
        AcceptAsCopy(event);
    else
        event->ignore();
}

void MainWindow::dropEvent(QDropEvent* event)
{
    if (!CarriesFiles(event->mimeData())) {
        QMainWindow::dropEvent(event);
        return;
    }
    // A drop the window would not take is refused, so the source is never told it was.
    const DropTarget target = imageDropAt(event->mimeData(), event->position().toPoint());
    if (target.kind == DropTarget::None) {
        event->ignore();
        return;
    }
    AcceptAsCopy(event);
    if (!event->isAccepted())
        return;
    const QString path = *FirstDroppedFile(event->mimeData());
    // A question about the file waits until the drop has ended: the source
    // is not held in its drag meanwhile.
    if (asksAboutImage(path))
        QTimer::singleShot(0, this, [this, target, path] { placeImage(target, path, std::nullopt); });
    else
        placeImage(target, path, std::nullopt);
}

DropTarget MainWindow::imageDropAt(const QMimeData* mime, const QPoint& pos)
{
    const std::optional<QString> path = FirstDroppedFile(mime);
    if (!path || currentPage() < 0 || !IsDroppedImageName(BareFileName(EncodeSjis(*path))))
        return {};
    return dropTargets_.of(dropTargets_.widgetAt(this, pos));
}

QString MainWindow::storyFolder() const
{
    return document_->hasFileName() ? QFileInfo(FileNameText(document_->fileName())).absolutePath() : QString();
}

bool MainWindow::asksAboutImage(const QString& path) const
{
    const QFileInfo file(path);
    const QString folder = storyFolder();
    return !folder.isEmpty() && file.isFile() && file.absoluteDir().canonicalPath() != QDir(folder).canonicalPath();
}

namespace {

// A name of a file in a folder, not a path.
bool IsPlainFileName(const QString& name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") && !name.contains(u'/');
}

} // namespace

std::optional<std::string> MainWindow::imageNameInStoryFolder(const QString& path)
{
    const std::string bareName = BareFileName(EncodeSjis(path));
    if (!asksAboutImage(path))
        return bareName;
    Interaction& ask = *seams_.interaction;
    const int choice = ask.AskChoice(QStringLiteral("QOR Maker"), tr("ストーリーのフォルダにコピーしますか?"),
                                     {tr("コピー"), tr("名前だけ入れる"), tr("キャンセル")}, 0);
    if (choice == 1)
        return bareName;
    if (choice != 0)
        return std::nullopt;
    const QString folder = storyFolder();
    QString name = QFileInfo(path).fileName();
    for (;;) {
        const ImageCopy copy = CopyImageInto(path, folder, name);
        if (copy.result == ImageCopy::Copied || copy.result == ImageCopy::AlreadyThere)
            return EncodeSjis(name);
        if (copy.result == ImageCopy::Failed) {
            ask.ShowError(ErrorBoxText(tr("画像 %1 をストーリーのフォルダにコピーできません: %2").arg(name, copy.reason)));
            return std::nullopt;
        }
        // Another file has the name: it is never replaced.
        QString question = tr("ストーリーのフォルダには別のファイル %1 があります。コピーの名前:").arg(name);
        for (;;) {
            const std::optional<QString> other = ask.AskText(QStringLiteral("QOR Maker"), question, FreeImageName(folder, name));
            if (!other)
                return std::nullopt;
            const QString typed = other->trimmed();
            if (IsPlainFileName(typed) && IsDroppedImageName(EncodeSjis(typed))) {
                name = typed;
                break;
            }
            question = tr("%1 は画像のファイル名になりません (.jpg .gif .png .webp .svg)。コピーの名前:").arg(typed);
        }
    }
}

void MainWindow::placeImage(DropTarget target, const QString& path, std::optional<std::size_t> messageByte)
{
    if (target.kind == DropTarget::None || currentPage() < 0)
        return;
    // The name is cut and tested on the bytes the story holds.
    if (!IsDroppedImageName(BareFileName(EncodeSjis(path))))
        return;
    const std::optional<std::string> bareName = imageNameInStoryFolder(path);
    if (!bareName)
        return;
    // One step of the history each; the fields follow the document.
    if (target.kind == DropTarget::LinkText)
        document_->insertImageLink(currentPage(), target.slot - 1, *bareName);
    else
        document_->insertImageIntoMessage(currentPage(), *bareName, messageByte);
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
    // The window's handlers look for the target at the point in its own coordinates.
    const QPointF at = child->mapTo(this, drop->position());
    if (type == QEvent::DragEnter) {
        dragEnterEvent(static_cast<QDragEnterEvent*>(event));
    } else if (type == QEvent::DragMove) {
        QDragMoveEvent relayed(at.toPoint(), drop->possibleActions(), drop->mimeData(), drop->buttons(), drop->modifiers());
        dragMoveEvent(&relayed);
        drop->setDropAction(relayed.dropAction());
        drop->setAccepted(relayed.isAccepted());
    } else {
        QDropEvent relayed(at, drop->possibleActions(), drop->mimeData(), drop->buttons(), drop->modifiers());
        dropEvent(&relayed);
        drop->setDropAction(relayed.dropAction());
        drop->setAccepted(relayed.isAccepted());
    }
    return true;
}

} // namespace qor
