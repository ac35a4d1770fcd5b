// Writes generation after generation of five large values into a settings file until it
// is killed; the kill test checks that every kill leaves whole values behind.

#include "core/support/numbers.h"
#include "desktop/support/qt_settings_store.h"
#include "support/settings_generations.h"

#include <QCoreApplication>
#include <cstdio>
#include <string>

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        return 2;
    }
    vrk::QtSettingsStore store(nullptr, QString::fromLocal8Bit(argv[1]));
    int generation = vrk::test::GenerationOf(store.ReadSetting(vrk::SectionData, "k0"));
    std::fputs("writing\n", stdout);
    std::fflush(stdout);
    while (true) {
        ++generation;
        for (int k = 0; k < vrk::test::GenerationKeys; ++k) {
            if (!store.WriteSetting(vrk::test::GenerationSection(k), "k" + std::to_string(k),
                                    vrk::test::GenerationValue(generation))) {
                return 1;
            }
            // Tells the kill test a whole write went through, so it can kill the next
            // one however slow this build is.
            std::fputs("wrote\n", stdout);
            std::fflush(stdout);
        }
    }
}
