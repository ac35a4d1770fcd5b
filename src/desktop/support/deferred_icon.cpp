#include "desktop/support/deferred_icon.h"

#include <QIconEngine>
#include <QImage>
#include <QPainter>
#include <QPixmap>

namespace vrk {
namespace {

class DeferredIconEngine final : public QIconEngine {
public:
    explicit DeferredIconEngine(QList<IconFile> files) : files_(std::move(files)) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override {
        Loaded().paint(painter, rect, Qt::AlignCenter, mode, state);
    }

    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return Loaded().actualSize(size, mode, state);
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return Loaded().pixmap(size, mode, state);
    }

    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                         qreal scale) override {
        return Loaded().pixmap(size, scale, mode, state);
    }

    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
        if (mode != QIcon::Normal || state != QIcon::Off) {
            return Loaded().availableSizes(mode, state);
        }
        QList<QSize> sizes;
        for (const IconFile& file : files_) {
            sizes.append(file.Size);
        }
        return sizes;
    }

    bool isNull() override { return files_.isEmpty(); }

    QString key() const override { return QStringLiteral("vrk-deferred"); }

    QIconEngine* clone() const override {
        auto* copy = new DeferredIconEngine(files_);
        copy->icon_ = icon_;
        copy->read_ = read_;
        return copy;
    }

private:
    // Read once: a file that is missing or damaged is not tried at every request.
    const QIcon& Loaded() {
        if (!read_) {
            read_ = true;
            for (const IconFile& file : files_) {
                // The format named: guessing it would load every image plugin first.
                const QImage image(file.Path, "PNG");
                if (!image.isNull()) {
                    icon_.addPixmap(QPixmap::fromImage(image));
                }
            }
        }
        return icon_;
    }

    QList<IconFile> files_;
    QIcon icon_;
    bool read_ = false;
};

} // namespace

QIcon DeferredIcon(const QList<IconFile>& files) {
    return QIcon(new DeferredIconEngine(files));
}

QIcon ProgramIcon() {
    QList<IconFile> files;
    for (const int size : {16, 32, 48, 64, 128, 256}) {
        files.append({QStringLiteral(":/icons/vrk1920-%1.png").arg(size), QSize(size, size)});
    }
    return DeferredIcon(files);
}

} // namespace vrk
