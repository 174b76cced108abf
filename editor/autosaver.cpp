/*
 * storyChanged arms a single-shot timer, flush and discard stop it, and writeCopy takes fresh
 * bytes from storyBytes_ and reports the outcome by signal.
 */
#include "editor/autosaver.h"

#include <exception>

#include "editor/recovery_copy.h"

namespace qor {

Autosaver::Autosaver(RecoveryCopy& copy, std::function<std::string()> storyBytes, QObject* parent)
    : QObject(parent), copy_(copy), storyBytes_(std::move(storyBytes))
{
    timer_.setSingleShot(true);
    timer_.setInterval(DefaultDelayMs);
    connect(&timer_, &QTimer::timeout, this, &Autosaver::writeCopy);
}

void Autosaver::storyChanged()
{
    // Not restarted while running, so steady typing cannot push the write past one delay.
    if (!timer_.isActive())
        timer_.start();
}

void Autosaver::discard()
{
    timer_.stop();
    copy_.remove();
}

void Autosaver::flush()
{
    // With nothing pending, flush writes nothing, so a copy removed by discard is not written
    // again.
    if (!timer_.isActive())
        return;
    timer_.stop();
    writeCopy();
}

void Autosaver::writeCopy()
{
    try {
        copy_.write(storyBytes_());
        emit copyWritten();
    } catch (const std::exception& error) {
        emit writeFailed(QString::fromStdString(error.what()));
    }
}

} // namespace qor
