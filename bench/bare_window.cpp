// The anchors of the start-up and memory figures: a Qt Widgets program that shows one
// empty window of the main window's size, and with --text the same window showing one
// line in the program's font, which costs what any window showing text pays first:
// fontconfig's set-up, the font database and the first glyphs. With
// VRK_EXIT_AFTER_STARTUP=1 it quits after its first paint, as the program does.

#include "desktop/mainwindow/main_window_geometry.h"
#include "desktop/support/application_setup.h"
#include "desktop/support/twips.h"

#include <QApplication>
#include <QLabel>
#include <QWidget>
#include <cstring>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    const bool withText = argc > 1 && std::strcmp(argv[1], "--text") == 0;
    if (withText) {
        vrk::UseProgramFont();
    }
    QWidget window;
    window.setFixedSize(vrk::TwipsToPixels(vrk::geometry::ClientWidth),
                        vrk::TwipsToPixels(vrk::geometry::ClientHeight));
    if (withText) {
        auto* line =
            new QLabel(QStringLiteral("Tabelle wird aktualisiert, bitte warten..."), &window);
        line->move(10, 10);
    }
    if (qgetenv("VRK_EXIT_AFTER_STARTUP") == "1") {
        new vrk::QuitAfterFirstPaint(&window);
    }
    window.show();
    return QApplication::exec();
}
