#pragma once
// Message boxes and file dialogs of the main window, behind a small interface
// so that tests answer them from a script instead of a blocking box.
#include <functional>
#include <optional>
#include <vector>

#include <QDateTime>

#include <QString>
#include <QStringList>

namespace qor {

// A recovery copy in the list offered: the story file it is of (empty for a
// story never saved) and when it was written.
struct RecoveryOffer {
    QString story;
    QDateTime written;
};

class Interaction {
public:
    enum class Answer { Yes, No, Cancel };
    enum class RecoveryChoice { Restore, Discard, Close };
    struct RecoveryPick {
        RecoveryChoice choice = RecoveryChoice::Close;
        int index = -1;  // the offer restored or discarded
    };

    virtual ~Interaction() = default;

    // The general error box: error icon, one OK, caption "QOR Maker". The text
    // arrives finished (see ErrorBoxText).
    virtual void ShowError(const QString& text) = 0;
    // A notice: caption "QOR Maker", one OK.
    virtual void ShowMessage(const QString& text) = 0;
    // Warning "警告" with OK and "キャンセル"; true for OK.
    virtual bool AskOkCancel(const QString& text) = 0;
    // Warning "警告" with "はい(&Y)", "いいえ(&N)", "キャンセル"; Yes is the
    // default button, Escape and closing the box answer Cancel.
    virtual Answer AskYesNoCancel(const QString& text) = 0;
    // Question with caption "QOR Maker", "はい(&Y)" (the default) and
    // "いいえ(&N)"; Escape and closing the box answer Cancel, which decides nothing.
    virtual Answer AskYesNo(const QString& text) = 0;

    // Question with caption "QOR Maker", "はい(&Y)" and "いいえ(&N)" (the
    // default, also for Escape); true only for "はい(&Y)". Asked before a file is replaced.
    virtual bool AskReplace(const QString& text) = 0;

    // A box captioned `title` whose buttons are named for what they do: the
    // index of the button clicked, -1 when the box was closed without one
    // (Escape). `defaultButton` answers Return.
    virtual int AskChoice(const QString& title, const QString& text, const QStringList& buttons,
                          int defaultButton) = 0;

    // A box captioned `title` asking for one line of text, which starts as
    // `preset`, with OK and Cancel; nullopt when cancelled.
    virtual std::optional<QString> AskText(const QString& title, const QString& label, const QString& preset) = 0;

    // The list of recovery copies (file, time) with "復元", "破棄" and
    // "閉じる": one answer for one row; closing keeps every copy.
    virtual RecoveryPick PickRecovery(const std::vector<RecoveryOffer>& offers) = 0;

    // Filters are written "label|pattern". presetName is the file name the
    // dialog opens with. nullopt when cancelled.
    virtual std::optional<QString> GetOpenFileName(const QString& filter, const QString& presetName) = 0;
    // The default suffix ("qor", "htm") is added to a name typed without one;
    // the dialog asks nothing about an existing file (see AskReplace). `title`
    // is the dialog's caption, the command it saves for.
    virtual std::optional<QString> GetSaveFileName(const QString& filter, const QString& defaultSuffix,
                                                   const QString& presetName, const QString& title) = 0;

    // Watches the story's file while the window has it: `changed` runs from
    // the event loop, once the writes have settled, whenever the file may
    // have been written, replaced or removed (by another window, qor
    // replace, an editor). Watching another path, or "", ends the last watch.
    virtual void WatchFile(const QString& path, std::function<void()> changed) = 0;
};

// The error's text with a full stop appended when its last character sorts after ".".
QString ErrorBoxText(const QString& message);

} // namespace qor
