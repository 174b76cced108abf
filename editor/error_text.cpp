/*
 * Turns an error into the window's text. File errors at the create or write step get translated
 * wording, and a read failure is worded by its kind. Any other error keeps its own description.
 */
#include "editor/error_text.h"

#include <QCoreApplication>

#include "platform/file_error.h"

namespace qor {

std::string ErrorText(const std::exception& error, Language language)
{
    const auto* file = dynamic_cast<const FileError*>(&error);
    if (file == nullptr)
        return error.what();
    switch (file->step()) {
    case FileError::Step::Create:
        return QCoreApplication::translate("qor::ErrorText", "ファイル %1 を作成できません")
                .arg(QString::fromStdString(file->path()))
                .toStdString();
    case FileError::Step::Write:
        return QCoreApplication::translate("qor::ErrorText", "ストリームへの書き込みエラー").toStdString();
    case FileError::Step::Other:
        break;
    }
    // An Other-step file error shows Describe() in English and text() in any other language.
    return language == Language::English ? file->Describe() : file->text();
}

QString ReadFailureText(const ReadFailure& failure)
{
    switch (failure.kind) {
    case ReadFailure::Kind::System:
        break;
    case ReadFailure::Kind::Folder:
        return QCoreApplication::translate("qor::ErrorText", "ファイルではなくフォルダです");
    case ReadFailure::Kind::NotRegularFile:
        return QCoreApplication::translate("qor::ErrorText", "普通のファイルではありません");
    case ReadFailure::Kind::TooLarge:
        // Shifting right by 20 divides by 1,048,576, so the limit shows as whole MiB rounded down.
        return QCoreApplication::translate("qor::ErrorText", "%1 MiB より大きいファイルです")
                .arg(static_cast<qulonglong>(MaxReadBytes >> 20));
    }
    // The System kind breaks out of the switch and reaches this line, showing the failure's own
    // Describe() text.
    return QString::fromStdString(failure.Describe());
}

} // namespace qor
