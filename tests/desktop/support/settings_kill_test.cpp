// A process killed at any moment of a write leaves every key with its old or its new
// value, never a torn file.

#include "desktop/support/qt_settings_store.h"
#include "support/process_waits.h"
#include "support/settings_generations.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>
#include <random>

namespace vrk {
namespace {

TEST(SettingsKill, KilledWritesLeaveWholeValues) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.path() + QStringLiteral("/VRK1920.ini");
    std::mt19937 random(42);
    int last[test::GenerationKeys] = {};
    int kills = 0;

    for (int round = 0; round < 25; ++round) {
        QProcess writer;
        writer.start(QStringLiteral(VRK_SETTINGS_WRITER), {path});
        ASSERT_TRUE(test::Started(writer));
        // Kill at a random moment after a whole write, so every round makes progress
        // and the kill lands at varying points of the writes that follow, however slow
        // the build (a sanitizer build writes some forty times slower than a release one).
        bool wroteOnce = false;
        while (!wroteOnce) {
            ASSERT_TRUE(test::LineReady(writer));
            while (writer.canReadLine()) {
                wroteOnce = wroteOnce || writer.readLine().startsWith("wrote");
            }
        }
        QThread::msleep(random() % 60);
        if (writer.state() == QProcess::Running) {
            writer.kill();
            ++kills;
        }
        ASSERT_TRUE(test::Finished(writer));

        QtSettingsStore store(nullptr, path);
        int generations[test::GenerationKeys];
        for (int k = 0; k < test::GenerationKeys; ++k) {
            generations[k] = test::GenerationOf(
                store.ReadSetting(test::GenerationSection(k), "k" + std::to_string(k)));
            ASSERT_GE(generations[k], 0) << "round " << round << ": key k" << k << " is torn";
        }
        // Keys are written in order, so no key is ahead of the one before it, and no key
        // ever falls back behind a value it already held.
        for (int k = 0; k < test::GenerationKeys; ++k) {
            if (k > 0) {
                EXPECT_LE(generations[k], generations[k - 1]) << "round " << round;
            }
            EXPECT_GE(generations[k], last[k]) << "round " << round << ": a kill lost a write";
            last[k] = generations[k];
        }
    }
    EXPECT_EQ(kills, 25);
    EXPECT_GT(last[0], 1) << "the writer made progress across kills";
}

} // namespace
} // namespace vrk
