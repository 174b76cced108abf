/*
 * Turns a twine::Problem into one sentence in the window's language. Sentence picks a translatable
 * template by the problem's kind and fills it from the fields that kind uses. Small helpers format
 * sizes, name lists and places. TwineProblemText puts the file's name in front when the problem
 * carries a path. Every text shares one translation context through Words.
 */
#include "app/twine_problem_text.h"

#include <algorithm>
#include <climits>

#include <QCoreApplication>
#include <QStringList>

#include "app/file_names.h"
#include "editor/error_text.h"

namespace qor {

namespace {

// Gives the texts below one context in the translation.
class Words {
    // Exists only to give tr() the qor::TwineProblemText context.
    Q_DECLARE_TR_FUNCTIONS(qor::TwineProblemText)
};

QString Text(const std::string& utf8)
{
    return QString::fromStdString(utf8);
}

// Going through qulonglong lets QString::number take any size_t without narrowing.
QString Number(std::size_t number)
{
    return QString::number(static_cast<qulonglong>(number));
}

// Both the quote marks and the separator are translatable. {"A","B"} gives each name in quotes,
// joined by the separator.
QString NameList(const std::vector<std::string>& names)
{
    QStringList quoted;
    for (const std::string& name : names)
        quoted << Words::tr("「%1」").arg(Text(name));
    return quoted.join(Words::tr("、"));
}

// Title falls out of the switch to the shared return, as does any unlisted place. Message uses the
// page, and LinkText uses the page and the link.
QString PlaceText(const twine::Problem& problem)
{
    switch (problem.place) {
    case twine::Problem::Place::Title:
        break;
    case twine::Problem::Place::Message:
        return Words::tr("%1 ページのメッセージ").arg(problem.page);
    case twine::Problem::Place::LinkText:
        return Words::tr("%1 ページのリンク%2").arg(problem.page).arg(problem.link);
    }
    return Words::tr("タイトル");
}

// tr()'s %n takes an int, so larger counts are clamped, for example 5,000,000,000 to INT_MAX.
int Count(std::size_t count)
{
    return static_cast<int>(std::min<std::size_t>(count, INT_MAX));
}

QString Sentence(const twine::Problem& problem)
{
    using Kind = twine::Problem::Kind;
    switch (problem.kind) {
    case Kind::CannotRead:
        return Words::tr("ファイルを読めません: %1").arg(ReadFailureText(problem.readFailure));
    case Kind::NotUtf8:
        return Words::tr("%1 行目: UTF-8 のテキストではありません").arg(problem.line);
    case Kind::NestedTooDeep:
        return Words::tr("%1 行目: 要素の入れ子が %2 段より深くなっています").arg(problem.line).arg(Number(problem.limit));
    case Kind::TooManyAttributes:
        return Words::tr("%1 行目: 属性が %2 個より多い要素があります").arg(problem.line).arg(Number(problem.limit));
    case Kind::TooLarge:
        // Shifting right by 20 gives whole MiB, rounded down: 3,670,016 bytes (3.5 MiB) shows as
        // 3.
        return Words::tr("%1 MiB あり、Twine 2 の HTML ファイルとして読める上限の %2 MiB を超えています")
                .arg(Number(problem.count >> 20), Number(problem.limit >> 20));
    case Kind::OutOfMemory:
        return Words::tr("メモリが足りません");
    case Kind::HeaderWithoutName:
        return Words::tr("%1 行目: パッセージの見出しに名前がありません").arg(problem.line);
    case Kind::NoPassage:
        return Words::tr("パッセージがありません (「::」で始まる行がパッセージの始まりです)");
    case Kind::NoTwineStory:
        return Words::tr("Twine 2 のストーリーがありません (<tw-storydata> 要素がありません)");
    case Kind::NoStoryNamed:
        return Words::tr("「%1」という名前のストーリーはありません。入っているのは %2 です")
                .arg(Text(problem.name), NameList(problem.names));
    case Kind::SeveralStories:
        return Words::tr("複数のストーリーが入っています: %1").arg(NameList(problem.names));
    case Kind::TooManyPassages:
        return Words::tr("ページになるパッセージが %n 個あります。1 つのストーリーに入るのは %1 ページまでです",
                         nullptr, Count(problem.count))
                .arg(Number(problem.limit));
    case Kind::TooManyLinks:
        return Words::tr("パッセージ「%1」にリンクが %n 個あります。1 ページに入るリンクは %2 個までです", nullptr,
                         Count(problem.count))
                .arg(Text(problem.passage), Number(problem.limit));
    case Kind::TooManyPages:
        return Words::tr("パッセージと、リンク先にあってファイルにないパッセージを合わせると %n ページになります。"
                  "1 つのストーリーに入るのは %1 ページまでです",
                         nullptr, Count(problem.count))
                .arg(Number(problem.limit));
    case Kind::ActiveContent:
        return Words::tr("パッセージ「%1」に %2 があります。従来のページでは動き、1 ファイルのゲームでは止められます")
                .arg(Text(problem.passage), Text([&] {
                    std::string list;
                    for (const std::string& item : problem.names)
                        list += (list.empty() ? "" : ", ") + item;
                    return list;
                }()));
    case Kind::MissingPassage:
        return Words::tr("パッセージ「%1」のリンク先「%2」がありません。空の %3 ページにつなぎました")
                .arg(Text(problem.passage), Text(problem.name), QString::number(problem.page));
    case Kind::NotShiftJis:
        return Words::tr("%1に Shift_JIS の文字でないバイトがあります。Twee には最も近い Unicode の文字を書きました")
                .arg(PlaceText(problem));
    }
    // A kind not listed above gives an empty sentence.
    return {};
}

} // namespace

QString TwineProblemText(const twine::Problem& problem)
{
    const QString sentence = Sentence(problem);
    // With a path: "a.twee: " followed by the sentence; without one, the sentence alone.
    return problem.path.empty() ? sentence : FileNameText(problem.path) + QStringLiteral(": ") + sentence;
}

} // namespace qor
