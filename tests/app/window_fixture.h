#pragma once
// A main window built with scripted seams in a temporary program folder.
#include <memory>
#include <string>

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "app/main_window.h"
#include "scripted_interaction.h"
#include "story/file_io.h"
#include "story/story_file.h"

namespace qor::testing {

class WindowTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    ScriptedInteraction interaction;
    RecordingOpener opener;
    FakeRegistrar registrar;
    std::unique_ptr<MainWindow> window;
    QString recoveryFolder;  // empty: the window keeps no recovery copies


    void open(const QStringList& arguments = {})
    {
        WindowSeams seams;
        seams.interaction = &interaction;
        seams.opener = &opener;
        seams.registrar = &registrar;
        seams.programFolder = dir.path().toStdString();
        seams.appDataFolder = (dir.path() + QStringLiteral("/appdata")).toStdString();
        seams.arguments = arguments;
        seams.recoveryFolder = recoveryFolder;
        window = std::make_unique<MainWindow>(seams);
    }

    void TearDown() override
    {
        window.reset();
        EXPECT_TRUE(interaction.allAnswersUsed()) << "a scripted answer was never asked for";
    }

    std::string path(const QString& name) const { return (dir.path() + QLatin1Char('/') + name).toStdString(); }

    std::string writeStory(const QString& name, const Story& story) const
    {
        const std::string file = path(name);
        WriteWholeFile(file, WriteStory(story));
        return file;
    }

    std::string writeBytes(const QString& name, const std::string& bytes) const
    {
        const std::string file = path(name);
        WriteWholeFile(file, bytes);
        return file;
    }

    static std::string readBytes(const std::string& file)
    {
        std::string bytes;
        ReadWholeFile(file, bytes);
        return bytes;
    }

    QStringList entries() const
    {
        QStringList out;
        for (int i = 0; i < window->ListBox1->count(); ++i)
            out.append(window->ListBox1->item(i)->text());
        return out;
    }

    const Page& page(int index) const { return window->story_.pages[static_cast<std::size_t>(index)]; }
};

} // namespace qor::testing
