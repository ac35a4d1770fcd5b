// The anchor of the start-up and memory figures: a Qt Widgets program that shows one
// empty window of the main window's size. With VRK_EXIT_AFTER_STARTUP=1 it quits after
// its first paint, as the program does.

#include "desktop/mainwindow/main_window_geometry.h"
#include "desktop/support/application_setup.h"
#include "desktop/support/twips.h"

#include <QApplication>
#include <QWidget>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QWidget window;
    window.setFixedSize(vrk::TwipsToPixels(vrk::geometry::ClientWidth),
                        vrk::TwipsToPixels(vrk::geometry::ClientHeight));
    if (qgetenv("VRK_EXIT_AFTER_STARTUP") == "1") {
        window.installEventFilter(new vrk::QuitAfterFirstPaint(&window));
    }
    window.show();
    return QApplication::exec();
}
