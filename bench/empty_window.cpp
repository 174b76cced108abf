// The floor of the start-up bench: a Qt Widgets program that shows an empty window.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Empty window"));
    window.resize(684, 590);
    window.show();
    return app.exec();
}
