#include "core/program_state.h"

#include <QApplication>
#include <QWidget>
#include <memory>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("VRK1920"));

    auto state = std::make_unique<vrk::ProgramState>();

    QWidget window;
    window.setWindowTitle(QStringLiteral("VRK 19/20"));
    window.show();
    return QApplication::exec();
}
