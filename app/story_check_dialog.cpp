/*
 * Lists what the check callback returns, one icon-and-text row per finding, with severity counts
 * beside the buttons. Refresh reruns the callback and rebuilds every row, and each row stores its
 * page as a zero-based index under PageRole. A click or activation on a row emits pageChosen with
 * that index. The placeholder row shown when there are no findings carries no index, so choosing
 * it emits nothing.
 */
#include "app/story_check_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "app/window_language.h"
#include "app/window_scale.h"

namespace qor {

namespace {

constexpr int PageRole = Qt::UserRole;

QString SeverityLabel(Severity severity)
{
    switch (severity) {
    case Severity::Error: return StoryCheckDialog::tr("エラー");
    case Severity::Warning: return StoryCheckDialog::tr("警告");
    case Severity::Note: return StoryCheckDialog::tr("メモ");
    }
    // Reached only if severity holds a value outside the three listed.
    return {};
}

QStyle::StandardPixmap SeverityIcon(Severity severity)
{
    switch (severity) {
    case Severity::Error: return QStyle::SP_MessageBoxCritical;
    case Severity::Warning: return QStyle::SP_MessageBoxWarning;
    case Severity::Note: return QStyle::SP_MessageBoxInformation;
    }
    return QStyle::SP_MessageBoxInformation;
}

} // namespace

StoryCheckDialog::StoryCheckDialog(RunCheck runCheck, QWidget* parent)
    : QDialog(parent), runCheck_(std::move(runCheck))
{
    setObjectName(QStringLiteral("StoryCheckDialog"));
    setWindowTitle(tr("ストーリーの検査"));
    setModal(false);
    resize(Scaled(640), Scaled(320));

    FindingList = new QListWidget(this);
    FindingList->setObjectName(QStringLiteral("FindingList"));
    FindingList->setIconSize(QSize(16, 16));
    CountsLabel = new QLabel(this);
    CountsLabel->setObjectName(QStringLiteral("CountsLabel"));
    RefreshButton = new QPushButton(tr("再検査(&R)"), this);
    RefreshButton->setObjectName(QStringLiteral("RefreshButton"));
    CloseButton = new QPushButton(tr("閉じる"), this);
    CloseButton->setObjectName(QStringLiteral("CloseButton"));
    // Enter in the list chooses a finding; it must not close the window.
    RefreshButton->setAutoDefault(false);
    CloseButton->setAutoDefault(false);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(CountsLabel, 1);
    buttons->addWidget(RefreshButton);
    buttons->addWidget(CloseButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(FindingList, 1);
    layout->addLayout(buttons);

    connect(RefreshButton, &QPushButton::clicked, this, &StoryCheckDialog::Refresh);
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::close);
    connect(FindingList, &QListWidget::itemClicked, this, &StoryCheckDialog::chooseItem);
    connect(FindingList, &QListWidget::itemActivated, this, &StoryCheckDialog::chooseItem);
}

QString StoryCheckDialog::FindingLine(const Finding& finding)
{
    // The English text is used only when the window language is English; otherwise the Japanese
    // text is shown. Filling %2 and %3 in a single arg call keeps a "%" inside the finding text
    // from being taken as another placeholder.
    return tr("%1 ページ  %2  %3")
            .arg(finding.page)
            .arg(SeverityLabel(finding.severity),
                 QString::fromStdString(WindowLanguage() == Language::English ? finding.english : finding.text));
}

void StoryCheckDialog::Refresh()
{
    const std::vector<Finding> findings = runCheck_();
    FindingList->clear();
    for (const Finding& finding : findings) {
        auto* item = new QListWidgetItem(style()->standardIcon(SeverityIcon(finding.severity)),
                                         FindingLine(finding), FindingList);
        // Findings number pages from 1, so page 12 is stored as index 11, the form pageChosen
        // sends.
        item->setData(PageRole, finding.page - 1);
        // The tooltip repeats the line, so text cut off by the list's width can still be read.
        item->setToolTip(item->text());
    }
    if (findings.empty()) {
        auto* item = new QListWidgetItem(tr("見つかった問題はありません"), FindingList);
        // Enabled but not selectable, and without PageRole data.
        item->setFlags(Qt::ItemIsEnabled);
    }
    const FindingCounts counts = CountFindings(findings);
    // Each %n picks the plural form for its count; counts 2, 0 and 1 read エラー 2 件、警告 0 件、メモ 1 件.
    CountsLabel->setText(tr("%1、%2、%3")
                                 .arg(tr("エラー %n 件", nullptr, counts.errors),
                                      tr("警告 %n 件", nullptr, counts.warnings),
                                      tr("メモ %n 件", nullptr, counts.notes)));
}

void StoryCheckDialog::chooseItem(QListWidgetItem* item)
{
    // A null item, or the placeholder row without page data, gives an invalid QVariant and no
    // signal.
    const QVariant page = item ? item->data(PageRole) : QVariant();
    if (page.isValid())
        emit pageChosen(page.toInt());
}

} // namespace qor
