/*
 * Implements Interaction with Qt's modal message boxes, file dialogs, an input dialog and a
 * recovery list, each parented to owner_ and run with exec, so every call returns only after the
 * user answers. Most message text first goes through VisibleBidiControls. Both file dialogs share
 * run, which sets the dialog options and the preset name, and take filters in the "label|pattern"
 * form that DialogNameFilter converts. Boxes with several buttons map the clicked button back to
 * an answer, and a hidden Cancel button takes Escape in AskYesNo and AskChoice. File watching goes
 * to a FileWatch made on the first request.
 */
#include "app/qt_interaction.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QLabel>
#include <QLocale>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>

#include "app/file_names.h"
#include "app/window_scale.h"

namespace qor {

namespace {

const QString AppTitle = QStringLiteral("QOR Maker");
QString WarningCaption()
{
    // Translated at each call, so the caption follows the translator installed at that moment.
    return QCoreApplication::translate("qor::QtInteraction", "警告");
}

} // namespace

std::optional<QString> QtInteraction::run(QFileDialog& dialog, const QString& presetName) const
{
    // The window asks before replacing a file (one question of its own for
    // every save command).
    QFileDialog::Options options = QFileDialog::DontConfirmOverwrite;
    // FileDialogs::Desktop leaves the native dialog allowed; Qt forces Qt's own.
    if (dialogs_ == FileDialogs::Qt)
        options |= QFileDialog::DontUseNativeDialog;
    dialog.setOptions(options);
    dialog.setSizeGripEnabled(true);
    // A name with its folder opens the dialog in that folder.
    const QFileInfo preset(presetName);
    // An absolute preset is split: "/stories/Game.zip" opens in "/stories" with "Game.zip"
    // selected, while a relative name is only selected in the dialog's default folder.
    if (!presetName.isEmpty() && preset.isAbsolute()) {
        dialog.setDirectory(preset.absolutePath());
        dialog.selectFile(preset.fileName());
    } else if (!presetName.isEmpty()) {
        dialog.selectFile(presetName);
    }
    // A rejected dialog or an empty selection gives nullopt; otherwise only the first selected
    // file is returned.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().first();
}

QString DialogNameFilter(const QString& filter)
{
    QStringList filters;
    const QStringList parts = filter.split(QLatin1Char('|'));
    // Parts are taken in label and pattern pairs; a trailing label without a pattern is dropped.
    // "Webページ(*.htm)|*.htm" stays "Webページ(*.htm)", since the label already ends with its pattern
    // in brackets. Several pairs are joined with ";;".
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString& label = parts[i];
        const QString& pattern = parts[i + 1];
        if (label.endsWith(QLatin1Char('(') + pattern + QLatin1Char(')')))
            filters.append(label);
        else
            filters.append(label + QLatin1String(" (") + pattern + QLatin1Char(')'));
    }
    return filters.join(QLatin1String(";;"));
}

void QtInteraction::ShowError(const QString& text)
{
    // A critical icon and the program's title; ShowMessage below differs only by having no icon.
    QMessageBox box(QMessageBox::Critical, AppTitle, VisibleBidiControls(text), QMessageBox::Ok, owner_);
    box.exec();
}

void QtInteraction::ShowMessage(const QString& text)
{
    QMessageBox box(QMessageBox::NoIcon, AppTitle, VisibleBidiControls(text), QMessageBox::Ok, owner_);
    box.exec();
}

bool QtInteraction::AskOkCancel(const QString& text)
{
    QMessageBox box(QMessageBox::Warning, WarningCaption(), VisibleBidiControls(text), QMessageBox::NoButton, owner_);
    QPushButton* ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    QPushButton* cancel = box.addButton(tr("キャンセル"), QMessageBox::RejectRole);
    box.setDefaultButton(ok);
    box.setEscapeButton(cancel);
    box.exec();
    // Only a click on OK gives true; Escape, Cancel and closing the window all give false.
    return box.clickedButton() == ok;
}

Interaction::Answer QtInteraction::AskYesNoCancel(const QString& text)
{
    QMessageBox box(QMessageBox::Warning, WarningCaption(), VisibleBidiControls(text), QMessageBox::NoButton, owner_);
    QPushButton* yes = box.addButton(tr("はい(&Y)"), QMessageBox::YesRole);
    QPushButton* no = box.addButton(tr("いいえ(&N)"), QMessageBox::NoRole);
    QPushButton* cancel = box.addButton(tr("キャンセル"), QMessageBox::RejectRole);
    box.setDefaultButton(yes);
    // Escape and closing the box answer Cancel, so only the two explicit buttons give Yes or No.
    box.setEscapeButton(cancel);
    box.exec();
    if (box.clickedButton() == yes)
        return Answer::Yes;
    if (box.clickedButton() == no)
        return Answer::No;
    return Answer::Cancel;
}

Interaction::Answer QtInteraction::AskYesNo(const QString& text)
{
    QMessageBox box(QMessageBox::Question, AppTitle, VisibleBidiControls(text), QMessageBox::NoButton, owner_);
    QPushButton* yes = box.addButton(tr("はい(&Y)"), QMessageBox::YesRole);
    QPushButton* no = box.addButton(tr("いいえ(&N)"), QMessageBox::NoRole);
    // Without an escape button of its own the box would take "いいえ(&N)" for
    // Escape, and a key pressed to get rid of the box is no answer.
    QPushButton* dismiss = box.addButton(QMessageBox::Cancel);
    dismiss->hide();
    box.setDefaultButton(yes);
    box.setEscapeButton(dismiss);
    box.exec();
    if (box.clickedButton() == yes)
        return Answer::Yes;
    if (box.clickedButton() == no)
        return Answer::No;
    // The hidden dismiss button, taken by Escape, lands here.
    return Answer::Cancel;
}

std::optional<QString> QtInteraction::GetOpenFileName(const QString& filter, const QString& presetName)
{
    QFileDialog dialog(owner_);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // A name that does not exist is accepted; the load then fails.
    dialog.setFileMode(QFileDialog::AnyFile);
    // The filter goes through the same conversion as the save dialog's.
    dialog.setNameFilter(DialogNameFilter(filter));
    return run(dialog, presetName);
}

bool QtInteraction::AskReplace(const QString& text)
{
    QMessageBox box(QMessageBox::Question, AppTitle, VisibleBidiControls(text), QMessageBox::NoButton, owner_);
    QPushButton* yes = box.addButton(tr("はい(&Y)"), QMessageBox::YesRole);
    QPushButton* no = box.addButton(tr("いいえ(&N)"), QMessageBox::NoRole);
    // Return and Escape both keep the file.
    box.setDefaultButton(no);
    box.setEscapeButton(no);
    box.exec();
    // Only an explicit click on "はい(&Y)" gives true.
    return box.clickedButton() == yes;
}

Interaction::RecoveryPick QtInteraction::PickRecovery(const std::vector<RecoveryOffer>& offers)
{
    QDialog dialog(owner_);
    dialog.setWindowTitle(AppTitle);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(QCoreApplication::translate("qor::MainWindow",
                                                             "保存されていない変更のコピーがあります。"),
                                 &dialog));
    auto* list = new QTreeWidget(&dialog);
    list->setObjectName(QStringLiteral("recoveryList"));
    list->setRootIsDecorated(false);
    list->setHeaderLabels({QCoreApplication::translate("qor::MainWindow", "ファイル"),
                           QCoreApplication::translate("qor::MainWindow", "時刻")});
    // Rows are added in the offers' order, so the row index picked below is also the offer's
    // index; an unsaved story's empty name gets a label of its own.
    for (const RecoveryOffer& offer : offers)
        list->addTopLevelItem(new QTreeWidgetItem(
                {offer.story.isEmpty() ? QCoreApplication::translate("qor::MainWindow", "(保存していないストーリー)")
                                       : VisibleBidiControls(offer.story),
                 QLocale().toString(offer.written, QLocale::ShortFormat)}));
    // The first offer is preselected, so Return restores it.
    list->setCurrentItem(list->topLevelItem(0));
    list->resizeColumnToContents(0);
    layout->addWidget(list);
    auto* buttons = new QDialogButtonBox(&dialog);
    QPushButton* restore = buttons->addButton(QCoreApplication::translate("qor::MainWindow", "復元"),
                                              QDialogButtonBox::AcceptRole);
    buttons->addButton(QCoreApplication::translate("qor::MainWindow", "破棄"),
                       QDialogButtonBox::DestructiveRole);
    QPushButton* close = buttons->addButton(QCoreApplication::translate("qor::MainWindow", "閉じる"),
                                            QDialogButtonBox::RejectRole);
    restore->setDefault(true);
    layout->addWidget(buttons);
    RecoveryPick pick;
    // The lambda captures locals by reference, which live until exec returns within this function.
    // Close leaves pick as it was constructed; the other two buttons record the choice and the
    // current row.
    QObject::connect(buttons, &QDialogButtonBox::clicked, &dialog, [&](QAbstractButton* button) {
        if (button != close) {
            pick.choice = button == restore ? RecoveryChoice::Restore : RecoveryChoice::Discard;
            pick.index = list->indexOfTopLevelItem(list->currentItem());
        }
        // Every button ends the dialog with 0, so the answer is read from pick, not from exec's
        // return code.
        dialog.done(0);
    });
    // Scaled turns the base size into one suited to the window scale.
    dialog.resize(Scaled(560), Scaled(260));
    dialog.exec();
    return pick;
}

int QtInteraction::AskChoice(const QString& title, const QString& text, const QStringList& buttons,
                             int defaultButton)
{
    QMessageBox box(QMessageBox::Information, title, VisibleBidiControls(text), QMessageBox::NoButton, owner_);
    QList<QPushButton*> pushed;
    for (const QString& caption : buttons)
        pushed.append(box.addButton(caption, QMessageBox::ActionRole));
    // Escape answers no button: the hidden one takes it.
    QPushButton* dismiss = box.addButton(QMessageBox::Cancel);
    dismiss->hide();
    box.setEscapeButton(dismiss);
    // A default outside the list leaves the box without a default button.
    if (defaultButton >= 0 && defaultButton < pushed.size())
        box.setDefaultButton(pushed[defaultButton]);
    box.exec();
    // The index of the clicked caption in buttons: with {"A","B","C"}, clicking "B" gives 1; the
    // hidden dismiss is not in pushed, so Escape gives -1.
    return static_cast<int>(pushed.indexOf(static_cast<QPushButton*>(box.clickedButton())));
}

void QtInteraction::WatchFile(const QString& path, std::function<void()> changed)
{
    // The watcher is made at the first request and kept for all later ones.
    if (!watch_)
        watch_ = std::make_unique<FileWatch>();
    watch_->watch(path, std::move(changed));
}

std::optional<QString> QtInteraction::AskText(const QString& title, const QString& label, const QString& preset)
{
    bool ok = false;
    const QString text = QInputDialog::getText(owner_, title, label, QLineEdit::Normal, preset, &ok);
    // Cancel gives nullopt; an accepted empty field gives an empty string, which is not the same
    // answer.
    return ok ? std::optional<QString>(text) : std::nullopt;
}

std::optional<QString> QtInteraction::GetSaveFileName(const QString& filter, const QString& defaultSuffix,
                                                      const QString& presetName, const QString& title)
{
    QFileDialog dialog(owner_, title);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(DialogNameFilter(filter));
    // Qt adds the default suffix when the typed name has none, so "game" becomes "game.zip".
    dialog.setDefaultSuffix(defaultSuffix);
    return run(dialog, presetName);
}

} // namespace qor
