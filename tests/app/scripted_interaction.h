#pragma once
// Test doubles of the window's seams: scripted answers for the boxes and
// dialogs (a question nobody scripted fails the test), a recorder for opened
// documents and a registrar that can be told to fail.
#include <deque>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/interaction.h"
#include "shell/document_opener.h"
#include "shell/file_type_registration.h"

namespace qor::testing {

class ScriptedInteraction : public Interaction {
public:
    struct Call {
        std::string kind;  // "error", "message", "okcancel", "yesnocancel", "yesno", "replace", "choice", "text", "recovery", "open", "save"
        QString text;      // box text, or the dialog's filter
        QString suffix;  // a choice's buttons, joined by "|"
        QString preset;  // a choice's default button, a text question's first text
        QString title;  // a save dialog's caption
    };

    std::vector<Call> calls;
    std::deque<bool> okCancelAnswers;
    std::deque<Answer> yesNoCancelAnswers;
    std::deque<Answer> yesNoAnswers;
    std::deque<std::optional<QString>> fileAnswers;
    std::deque<bool> replaceAnswers;
    std::deque<int> choiceAnswers;  // the index of the button clicked, -1 for none
    std::deque<std::optional<QString>> textAnswers;  // a line typed, none for Cancel
    std::deque<RecoveryPick> recoveryPicks;
    std::vector<std::vector<RecoveryOffer>> recoveryLists;  // what each list showed

    // The story's file the window watches ("" for none).
    QString watchedFile;
    // What the watch does when another program writes the watched file.
    void fileChanged()
    {
        if (watched_)
            watched_();
    }
    void WatchFile(const QString& path, std::function<void()> changed) override
    {
        watchedFile = path;
        watched_ = std::move(changed);
    }

    void ShowError(const QString& text) override { calls.push_back({"error", text, {}, {}, {}}); }
    void ShowMessage(const QString& text) override { calls.push_back({"message", text, {}, {}, {}}); }

    bool AskOkCancel(const QString& text) override
    {
        calls.push_back({"okcancel", text, {}, {}, {}});
        if (okCancelAnswers.empty()) {
            ADD_FAILURE() << "unexpected OK/Cancel question: " << text.toStdString();
            return false;
        }
        const bool answer = okCancelAnswers.front();
        okCancelAnswers.pop_front();
        return answer;
    }

    Answer AskYesNoCancel(const QString& text) override
    {
        calls.push_back({"yesnocancel", text, {}, {}, {}});
        if (yesNoCancelAnswers.empty()) {
            ADD_FAILURE() << "unexpected Yes/No/Cancel question: " << text.toStdString();
            return Answer::Cancel;
        }
        const Answer answer = yesNoCancelAnswers.front();
        yesNoCancelAnswers.pop_front();
        return answer;
    }

    std::optional<QString> GetOpenFileName(const QString& filter, const QString& presetName) override
    {
        calls.push_back({"open", filter, {}, presetName, {}});
        return nextFile();
    }

    int AskChoice(const QString& title, const QString& text, const QStringList& buttons, int defaultButton) override
    {
        calls.push_back({"choice", text, buttons.join(QLatin1Char('|')), QString::number(defaultButton), title});
        if (choiceAnswers.empty()) {
            ADD_FAILURE() << "unexpected choice: " << text.toStdString();
            return -1;
        }
        const int answer = choiceAnswers.front();
        choiceAnswers.pop_front();
        return answer;
    }

    std::optional<QString> AskText(const QString& title, const QString& label, const QString& preset) override
    {
        calls.push_back({"text", label, {}, preset, title});
        if (textAnswers.empty()) {
            ADD_FAILURE() << "unexpected text question: " << label.toStdString();
            return std::nullopt;
        }
        const std::optional<QString> answer = textAnswers.front();
        textAnswers.pop_front();
        return answer;
    }

    RecoveryPick PickRecovery(const std::vector<RecoveryOffer>& offers) override
    {
        calls.push_back({"recovery", {}, {}, {}, {}});
        recoveryLists.push_back(offers);
        if (recoveryPicks.empty()) {
            ADD_FAILURE() << "unexpected recovery list";
            return {};
        }
        const RecoveryPick pick = recoveryPicks.front();
        recoveryPicks.pop_front();
        return pick;
    }

    bool AskReplace(const QString& text) override
    {
        calls.push_back({"replace", text, {}, {}, {}});
        if (replaceAnswers.empty()) {
            ADD_FAILURE() << "unexpected replace question: " << text.toStdString();
            return false;
        }
        const bool answer = replaceAnswers.front();
        replaceAnswers.pop_front();
        return answer;
    }

    std::optional<QString> GetSaveFileName(const QString& filter, const QString& defaultSuffix,
                                           const QString& presetName, const QString& title) override
    {
        calls.push_back({"save", filter, defaultSuffix, presetName, title});
        return nextFile();
    }

    Answer AskYesNo(const QString& text) override
    {
        calls.push_back({"yesno", text, {}, {}, {}});
        if (yesNoAnswers.empty()) {
            ADD_FAILURE() << "unexpected Yes/No question: " << text.toStdString();
            return Answer::Cancel;
        }
        const Answer answer = yesNoAnswers.front();
        yesNoAnswers.pop_front();
        return answer;
    }

    std::vector<std::string> kinds() const
    {
        std::vector<std::string> out;
        for (const Call& call : calls)
            out.push_back(call.kind);
        return out;
    }

    bool allAnswersUsed() const
    {
        return okCancelAnswers.empty() && yesNoCancelAnswers.empty() && yesNoAnswers.empty() && fileAnswers.empty()
               && replaceAnswers.empty() && choiceAnswers.empty() && textAnswers.empty() && recoveryPicks.empty();
    }

private:
    std::function<void()> watched_;

    std::optional<QString> nextFile()
    {
        if (fileAnswers.empty()) {
            ADD_FAILURE() << "unexpected file dialog";
            return std::nullopt;
        }
        // A cancelled dialog is an answer without a name.
        const bool named = fileAnswers.front().has_value();
        const QString name = named ? *fileAnswers.front() : QString();
        fileAnswers.pop_front();
        return named ? std::optional<QString>(name) : std::nullopt;
    }
};

class RecordingOpener : public DocumentOpener {
public:
    std::vector<std::string> opened;
    bool fail = false;       // as a desktop with no browser
    std::string failReason;  // what the opener says when it fails
    void Open(const std::string& path, Failure failed) override
    {
        if (fail) {
            failed(failReason.empty() ? "no program opens " + path : failReason);
            return;
        }
        opened.push_back(path);
    }
};

class FakeRegistrar : public FileTypeRegistrar {
public:
    std::vector<std::string> registered;
    bool fail = false;
    std::string failedValueName;  // of the step that fails
    void RegisterFileType(const std::string& extension) override
    {
        if (fail)
            throw RegistrationError(failedValueName);
        registered.push_back(extension);
    }
};

} // namespace qor::testing
