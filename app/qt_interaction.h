#pragma once
// The real message boxes and file dialogs.
#include <memory>

#include <QCoreApplication>

#include "app/file_watch.h"
#include "app/interaction.h"

class QFileDialog;
class QWidget;

namespace qor {

// Whose file dialogs: the desktop's own where Qt's platform integration
// offers one (the portal, GTK, KDE), with Qt's as the fallback; or always
// Qt's, which tests drive.
enum class FileDialogs { Desktop, Qt };

class QtInteraction : public Interaction {
    Q_DECLARE_TR_FUNCTIONS(qor::QtInteraction)

public:
    explicit QtInteraction(QWidget* owner = nullptr, FileDialogs dialogs = FileDialogs::Qt)
        : owner_(owner), dialogs_(dialogs)
    {
    }
    void setOwner(QWidget* owner) { owner_ = owner; }

    void ShowError(const QString& text) override;
    void ShowMessage(const QString& text) override;
    bool AskOkCancel(const QString& text) override;
    Answer AskYesNoCancel(const QString& text) override;
    Answer AskYesNo(const QString& text) override;
    std::optional<QString> GetOpenFileName(const QString& filter, const QString& presetName) override;
    bool AskReplace(const QString& text) override;
    RecoveryPick PickRecovery(const std::vector<RecoveryOffer>& offers) override;
    int AskChoice(const QString& title, const QString& text, const QStringList& buttons, int defaultButton) override;
    std::optional<QString> AskText(const QString& title, const QString& label, const QString& preset) override;
    std::optional<QString> GetSaveFileName(const QString& filter, const QString& defaultSuffix,
                                           const QString& presetName, const QString& title) override;
    void WatchFile(const QString& path, std::function<void()> changed) override;

private:
    std::optional<QString> run(QFileDialog& dialog, const QString& presetName) const;

    QWidget* owner_;
    FileDialogs dialogs_;
    std::unique_ptr<FileWatch> watch_;  // made at the first watch
};

// "データファイル|*.qor" as a file dialog's name filter: "データファイル (*.qor)";
// a label that already ends with its pattern in brackets stays as it is.
QString DialogNameFilter(const QString& filter);

} // namespace qor
