// Records the window's control rectangles at its default size, offscreen,
// and a picture of it: record_window_rects RECTS.txt PICTURE.png
#include <QApplication>
#include <QTemporaryDir>

#include "app/main_window.h"
#include "scripted_interaction.h"
#include "test_seams.h"
#include "window_rects.h"

int main(int argc, char** argv)
{
    // Offscreen is the default unless the caller picks a platform. It must be set before
    // QApplication is built, because the platform is chosen then.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc != 3) {
        qWarning("usage: record_window_rects RECTS.txt PICTURE.png");
        return 2;
    }
    QTemporaryDir home;
    qor::testing::ScriptedInteraction interaction;
    qor::testing::RecordingOpener opener;
    qor::testing::FakeRegistrar registrar;
    const qor::WindowSeams seams = qor::testing::SeamsIn(home, interaction, opener, registrar);
    qor::MainWindow window(seams);
    window.show();
    // Processing pending events lets the shown window lay out before its rectangles are read and
    // the picture is grabbed.
    QApplication::processEvents();
    const auto rects = qor::testing::ShownControlRects(window, *window.centralWidget());
    // Exit codes are 2 for wrong arguments, 1 when either file cannot be written, and 0 otherwise.
    if (!qor::testing::WriteControlRects(rects, QString::fromLocal8Bit(argv[1])) ||
        !window.grab().save(QString::fromLocal8Bit(argv[2]))) {
        qWarning("could not write the rectangles or the picture");
        return 1;
    }
    return 0;
}
