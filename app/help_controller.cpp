// The Help menu: the help page shipped with the program, and the about box
// with the version and the licences.
#include "app/help_controller.h"

#include <exception>
#include <utility>

#include <QAction>
#include <QFileInfo>

#include "app/interaction.h"
#include "app/make_action.h"
#include "app/window_language.h"
#include "version.h"
#include "shell/document_opener.h"

namespace qor {

namespace {

// Beside the built program, or in the installed data folder next to its bin/.
QString FindHelpPage(const QString& programFolder, const QString& name)
{
    // Beside the program first, then in the installed share folder one level up.
    const QString candidates[] = {
            programFolder + QLatin1Char('/') + name,
            programFolder + QStringLiteral("/../share/qor-maker/") + name,
    };
    // The first candidate that is a regular file wins, with its ".." resolved by the canonical
    // path.
    for (const QString& candidate : candidates)
        if (QFileInfo(candidate).isFile())
            return QFileInfo(candidate).canonicalFilePath();
    // Empty when neither exists; onHelp reports the missing page.
    return QString();
}

} // namespace

QString AboutText()
{
    // Translated in HelpController's context; the version's bytes are read as UTF-8.
    return HelpController::tr("QOR Maker バージョン %1\n\n"
                          "ブラウザで遊ぶ分岐型ゲームブックを作るためのエディタです。\n\n"
                          "QOR Maker: © 2026 QOR Maker developers. All rights reserved.\n"
                          "使用しているライブラリ:\n"
                          "  Qt 6: GNU LGPL 3.0\n"
                          "  Graphviz: Eclipse Public License 1.0\n"
                          "  nlohmann-json: MIT License")
            .arg(QString::fromUtf8(ProgramVersion.data(), static_cast<qsizetype>(ProgramVersion.size())));
}

HelpController::HelpController(Interaction& interaction, DocumentOpener* opener, std::string programFolder,
                               QObject* parent)
    : QObject(parent),
      interaction_(interaction),
      opener_(opener),
      programFolder_(std::move(programFolder)),
      helpAction_(MakeAction(this, "helpAction", tr("ヘルプ"), QKeySequence(Qt::Key_F1))),
      aboutAction_(MakeAction(this, "aboutAction", tr("QOR Maker について")))
{
    // Lets the platform move the item to where its about entries belong.
    aboutAction_->setMenuRole(QAction::AboutRole);
    connect(helpAction_, &QAction::triggered, this, &HelpController::onHelp);
    connect(aboutAction_, &QAction::triggered, this, &HelpController::onAbout);
}

void HelpController::onAbout()
{
    interaction_.ShowMessage(AboutText());
}

void HelpController::onHelp()
{
    const QString folder = QString::fromStdString(programFolder_);
    // An English window gets help.en.html; any other language gets help.html.
    const QString name = WindowLanguage() == Language::English ? QStringLiteral("help.en.html")
                                                                 : QStringLiteral("help.html");
    const QString page = FindHelpPage(folder, name);
    if (page.isEmpty()) {
        // The message names both the file looked for and the program folder.
        interaction_.ShowMessage(tr("ヘルプのページ %1 が見つかりません:\n").arg(name) + folder);
        return;
    }
    // A failure arrives through the callback with its reason, and the page is captured by value so
    // the message can name it.
    opener_->Open(page.toStdString(), [this, page](const std::string& reason) {
        interaction_.ShowMessage(
                tr("ヘルプのページを開けませんでした。\n%1\n%2").arg(QString::fromStdString(reason), page));
    });
}

} // namespace qor
