// The main window's keyboard order: the right-hand column top to bottom, then the matchday
// panel (its result boxes match by match, then its lists and buttons). Controls are made
// in another order and the panel's lists are moved into it, so the order is set here
// instead of following creation.

#include "desktop/mainwindow/main_window.h"
#include "desktop/mainwindow/result_box.h"
#include "desktop/support/caption_button.h"

#include <QComboBox>
#include <vector>

namespace vrk {

void frmMain::SetTabOrder() {
    std::vector<QWidget*> order = {
        cmdInfo,          cmdReportBug,       cmdPreferences, cmdExport,
        cmdUpdateProgram, cmdHTMLExport,      cmbLiga[1],     cmbDays[1],
        cmdShowCurTable,  cmdDownloadDays[0], cmdPrintTable,  cmdStatistics,
    };
    // The result boxes once made; set again then.
    if (matchdayLinesMade_) {
        order.insert(order.end(), txtResults.Made().begin(), txtResults.Made().end());
    }
    order.insert(order.end(), {cmbLiga[0], cmbDays[0], cmdDownloadDays[1], cmdUpdateTable,
                               cmdPrintDay, cmdPrintTableDay});
    for (QWidget* control : order) {
        // Buttons and lists take focus by Tab and by click on every style.
        control->setFocusPolicy(Qt::StrongFocus);
    }
    for (std::size_t k = 1; k < order.size(); ++k) {
        QWidget::setTabOrder(order[k - 1], order[k]);
    }
}

} // namespace vrk
