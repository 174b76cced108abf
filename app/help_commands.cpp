// The Help menu: the help page shipped with the program, and the about box
// with the version and the licences.
#include "app/main_window.h"

#include <exception>

#include <QFileInfo>

#include "app/interaction.h"
#include "version.h"
#include "shell/document_opener.h"

namespace qor {

namespace {

// Beside the built program, or in the installed data folder next to its bin/.
QString FindHelpPage(const QString& programFolder)
{
    const QString candidates[] = {
            programFolder + QStringLiteral("/help.html"),
            programFolder + QStringLiteral("/../share/qor-maker/help.html"),
    };
    for (const QString& candidate : candidates)
        if (QFileInfo(candidate).isFile())
            return QFileInfo(candidate).canonicalFilePath();
    return QString();
}

} // namespace

QString AboutText()
{
    return QStringLiteral("QOR Maker バージョン %1\n\n"
                          "ブラウザで遊ぶ分岐型ゲームブックを作るためのエディタです。\n\n"
                          "QOR Maker: © 2026 QOR Maker developers. All rights reserved.\n"
                          "使用しているライブラリ:\n"
                          "  Qt 6: GNU LGPL 3.0\n"
                          "  Graphviz: Eclipse Public License 1.0\n"
                          "  nlohmann-json: MIT License")
            .arg(QString::fromUtf8(ProgramVersion.data(), static_cast<qsizetype>(ProgramVersion.size())));
}

void MainWindow::onAbout()
{
    seams_.interaction->ShowMessage(AboutText());
}

void MainWindow::onHelp()
{
    const QString folder = QString::fromStdString(seams_.programFolder);
    const QString page = FindHelpPage(folder);
    if (page.isEmpty()) {
        seams_.interaction->ShowMessage(QStringLiteral("ヘルプのページ help.html が見つかりません:\n") + folder);
        return;
    }
    seams_.opener->Open(page.toStdString(), [this, page](const std::string& reason) {
        seams_.interaction->ShowMessage(
                tr("ヘルプのページを開けませんでした。\n%1\n%2").arg(QString::fromStdString(reason), page));
    });
}

} // namespace qor
