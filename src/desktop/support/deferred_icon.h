#pragma once

#include <QIcon>
#include <QList>
#include <QSize>
#include <QString>

namespace vrk {

struct IconFile {
    QString Path;
    QSize Size;
};

// An icon whose PNG files are read when something first asks for a picture, not
// when it is made: decoding the program icon's six PNGs took 8 % of a start-up, and
// offscreen nobody ever asks. The sizes are known without reading the files.
QIcon DeferredIcon(const QList<IconFile>& files);

// The program's icon, from the compiled-in resources.
QIcon ProgramIcon();

} // namespace vrk
