/*
 * Builds a MainWindow for tests whose interaction, file opener and registrar seams are fakes, and
 * whose program folder, cache folder and settings file all lie inside a fresh temporary folder for
 * each test. A test sets recoveryFolder or finishStartWhenShown first, then calls open, then
 * reaches controls by their object names through child and its typed helpers. TearDown destroys
 * the window before checking that every scripted answer was asked for. The remaining helpers write
 * stories or raw bytes to paths under the temporary folder and read files back.
 */
#pragma once
// A main window built with scripted seams in a temporary program folder.
#include <memory>
#include <string>

#include <array>

#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "app/main_window.h"
#include "app/number_stepper.h"
#include "platform/file_reading.h"
#include "platform/file_writing.h"
#include "scripted_interaction.h"
#include "story/story_file.h"

namespace qor::testing {

class WindowTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    // Holds the queued answers and records each question the window asks; tests push answers
    // before the action that needs them.
    ScriptedInteraction interaction;
    RecordingOpener opener;
    FakeRegistrar registrar;
    // Empty until open; tests reset it before calling open again, so that two windows never share
    // the settings file at once.
    std::unique_ptr<MainWindow> window;
    QString recoveryFolder;  // empty: the window keeps no recovery copies
    bool finishStartWhenShown = false;  // as the program starts: part of the start waits for the window


    // Copies the fixture's fields at call time, so changes to recoveryFolder or
    // finishStartWhenShown made after this call do not reach the window; tests pass a story path
    // in arguments to open it at start.
    void open(const QStringList& arguments = {})
    {
        WindowSeams seams;
        seams.interaction = &interaction;
        seams.opener = &opener;
        seams.registrar = &registrar;
        seams.programFolder = dir.path().toStdString();
        seams.cacheFolder = (dir.path() + QStringLiteral("/cache")).toStdString();
        seams.arguments = arguments;
        seams.recoveryFolder = recoveryFolder;
        // Each test gets its own settings file, so a saved language or window state never carries
        // over to the next test.
        seams.settingsFile = dir.filePath(QStringLiteral("settings.ini"));
        seams.finishStartWhenShown = finishStartWhenShown;
        window = std::make_unique<MainWindow>(seams);
    }

    void TearDown() override
    {
        // The window goes first so that any question it asks while being destroyed still counts
        // before the answers are checked.
        window.reset();
        EXPECT_TRUE(interaction.allAnswersUsed()) << "a scripted answer was never asked for";
    }

    // Only joins the names and does not check that the file exists: "story.qor" gives "<temporary
    // folder>/story.qor".
    std::string path(const QString& name) const { return (dir.path() + QLatin1Char('/') + name).toStdString(); }

    std::string writeStory(const QString& name, const Story& story) const
    {
        const std::string file = path(name);
        WriteFile(file, WriteStory(story), InPlace);
        return file;
    }

    std::string writeBytes(const QString& name, const std::string& bytes) const
    {
        const std::string file = path(name);
        WriteFile(file, bytes, InPlace);
        return file;
    }

    static std::string readBytes(const std::string& file)
    {
        std::string bytes;
        ReadWholeFile(file, bytes);
        return bytes;
    }

    // The page list's row texts in display order, for comparing the whole list at once.
    QStringList entries() const
    {
        QStringList out;
        for (int i = 0; i < pageList()->count(); ++i)
            out.append(pageList()->item(i)->text());
        return out;
    }

    const Page& page(int index) const { return window->document().page(index); }

    // The window's controls, found by their names as a user finds them by their roles.
    template <typename T = QWidget>
    T* child(const QString& name) const
    {
        // EXPECT_NE rather than ASSERT: a missing control fails the test but the null pointer is
        // still returned, so the caller must not use it blindly.
        T* found = window->findChild<T*>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }
    QAction* action(const char* name) const { return child<QAction>(QLatin1String(name)); }
    QMenu* menu(const char* name) const { return child<QMenu>(QLatin1String(name)); }
    QPlainTextEdit* messageEdit() const { return child<QPlainTextEdit>(QStringLiteral("messageEdit")); }
    QListWidget* pageList() const { return child<QListWidget>(QStringLiteral("pageList")); }
    QLineEdit* titleEdit() const { return child<QLineEdit>(QStringLiteral("titleEdit")); }
    QLineEdit* widthEdit() const { return child<QLineEdit>(QStringLiteral("widthEdit")); }
    QLineEdit* heightEdit() const { return child<QLineEdit>(QStringLiteral("heightEdit")); }
    QLineEdit* timerSecondsEdit() const { return child<QLineEdit>(QStringLiteral("timerSecondsEdit")); }
    QComboBox* timerTargetBox() const { return child<QComboBox>(QStringLiteral("timerTargetBox")); }
    NumberStepper* timerSecondsSpinner() const { return child<NumberStepper>(QStringLiteral("timerSecondsSpinner")); }
    NumberStepper* widthSpinner() const { return child<NumberStepper>(QStringLiteral("widthSpinner")); }
    NumberStepper* heightSpinner() const { return child<NumberStepper>(QStringLiteral("heightSpinner")); }
    QPushButton* previewButton() const { return child<QPushButton>(QStringLiteral("previewButton")); }
    QPushButton* panelToggle() const { return child<QPushButton>(QStringLiteral("panelToggle")); }
    QRadioButton* linkStyleButton(int i) const
    {
        // The index is zero-based while the object names are one-based: i = 0 finds
        // "linkStyleButton1".
        return child<QRadioButton>(QStringLiteral("linkStyleButton%1").arg(i + 1));
    }
    // Link slot k, 0..4.
    QLineEdit* linkTextEdit(int k) const { return child<QLineEdit>(QStringLiteral("linkTextEdit%1").arg(k + 1)); }
    // k = 4 finds "linkTargetBox5", the last slot.
    QComboBox* linkTargetBox(int k) const { return child<QComboBox>(QStringLiteral("linkTargetBox%1").arg(k + 1)); }
    // Each of the LinkCount edits is looked up through child, so every missing one is reported
    // separately.
    std::array<QLineEdit*, LinkCount> linkTextEdits() const
    {
        std::array<QLineEdit*, LinkCount> edits{};
        for (int k = 0; k < LinkCount; ++k)
            edits[static_cast<std::size_t>(k)] = linkTextEdit(k);
        return edits;
    }
};

} // namespace qor::testing
