#pragma once

// What the program, its benchmarks and the start-up anchor set up alike, header-only so
// the bare anchor window links nothing of the program.

#include <QApplication>
#include <QEvent>
#include <QFont>
#include <QLibraryInfo>
#include <QLocale>
#include <QObject>
#include <QTimer>
#include <QTranslator>
#include <QWidget>

namespace vrk {

// The window's geometry is laid out for an 8-point sans-serif face: Liberation Sans on
// Linux, its metric twin Arial on Windows.
inline void UseProgramFont() {
#if defined(Q_OS_WIN)
    QFont font(QStringLiteral("Arial"));
    font.setFamilies({QStringLiteral("Arial"), QStringLiteral("Liberation Sans")});
#else
    QFont font(QStringLiteral("Liberation Sans"));
    font.setFamilies({QStringLiteral("Liberation Sans"), QStringLiteral("Arial")});
#endif
    font.setPointSize(8);
    QApplication::setFont(font);
}

// Qt's own texts (file, print and message dialogs, standard buttons, the context menus of
// text fields) in German whatever the system's language, since the whole program speaks
// German. The translations come with Qt (Debian: qt6-translations-l10n); without them the
// texts stay English. Removed again when `owner` goes.
inline bool UseGermanQtTexts(QObject* owner) {
    auto* translator = new QTranslator(owner);
    if (translator->load(QLocale(QLocale::German, QLocale::Germany), QStringLiteral("qtbase"),
                         QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)) &&
        QCoreApplication::installTranslator(translator)) {
        return true;
    }
    delete translator;
    return false;
}

// Made for a window with VRK_EXIT_AFTER_STARTUP=1: quits once anything in the window
// has painted, so a benchmark can time a start-up as a whole process. It watches every
// widget of the window, since a window already shown repaints only what changed.
class QuitAfterFirstPaint final : public QObject {
public:
    explicit QuitAfterFirstPaint(QWidget* window) : QObject(window), window_(window) {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !posted_ && watched->isWidgetType() &&
            static_cast<QWidget*>(watched)->window() == window_) {
            posted_ = true;
            // Queued: the paint in progress finishes and reaches the screen first.
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget* window_;
    bool posted_ = false;
};

} // namespace vrk
