// The floor of a user's start: the least a Qt Widgets program does to put a
// window on the screen (the libraries of the widgets loaded, the application
// object made, one empty window shown), started as the program is.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.resize(1024, 700);
    window.show();
    return app.exec();
}
