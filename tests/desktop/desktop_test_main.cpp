// Desktop tests run offscreen with a configuration folder of their own, so they never
// touch a real user's settings.

#include <QApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir config;
    if (!config.isValid()) {
        return 2;
    }
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("VRK1920"));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
