/*
 * Starts the opener program with the path as its only argument and reports failures through
 * `failed`. Its input and output go to the null device. The process lives on the heap until one of
 * two handlers schedules its deletion: one reports a failed start, and the other reports a
 * non-zero or crashed exit, using the program's trimmed error output when there is any.
 */
#include "shell/desktop_opener.h"

#include <QProcess>
#include <QString>

namespace qor {

void DesktopOpener::Open(const std::string& path, Failure failed)
{
    // No parent: at the program's end a running opener is left alone, not killed.
    auto* process = new QProcess;
    process->setProgram(QString::fromStdString(program_));
    process->setArguments({QString::fromStdString(path)});
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    QObject::connect(process, &QProcess::errorOccurred, process, [process, failed](QProcess::ProcessError error) {
        // A crash is followed by finished, which reports it, while a failed start never emits
        // finished, so only that case is handled here.
        if (error != QProcess::FailedToStart)
            return;
        failed(process->program().toStdString() + ": " + process->errorString().toStdString());
        process->deleteLater();
    });
    QObject::connect(process, &QProcess::finished, process, [process, failed](int code, QProcess::ExitStatus status) {
        process->deleteLater();
        if (status == QProcess::NormalExit && code == 0)
            return;
        // Standard error was not redirected, so the opener's complaint can be read here;
        // deleteLater above only takes effect once control returns to the event loop.
        QString said = QString::fromLocal8Bit(process->readAllStandardError()).trimmed();
        // A long complaint is cut to its end, where the reason is.
        if (said.size() > 400)
            said = QStringLiteral("...") + said.right(400);
        const QString program = process->program();
        if (said.isEmpty())
            said = status == QProcess::NormalExit ? program + QStringLiteral(" exited with code %1").arg(code)
                                                  : program + QStringLiteral(" was killed");
        failed(said.toStdString());
    });
    process->start();
}

} // namespace qor
