#include "desktop/net/history_window.h"

#include "core/net/data_refresh.h"
#include "core/net/page_fetcher.h"
#include "core/net/protocol.h"
#include "core/net/version_history.h"
#include "core/support/messages.h"
#include "desktop/support/qt_text.h"
#include "desktop/support/twips.h"

#include <QPlainTextEdit>

namespace vrk {

frmHistory::frmHistory(QWidget* owner, PageFetcher& fetcher, Messages& messages)
    : SecondaryWindow(owner, "Historie", 6000, 4500), fetcher_(fetcher), messages_(messages) {
    setObjectName(QStringLiteral("frmHistory"));
    Text1 = new QPlainTextEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setReadOnly(true);
    Text1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    Text1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Text1->setGeometry(TwipsRect(120, 120, 5760, 4260));
    Form_Load();
}

void frmHistory::Form_Load() {
    // Offline there is nothing to ask and nothing to complain about.
    if (!fetcher_.IsOnline()) {
        SetText(BuiltInHistoryText());
        return;
    }
    const std::string answer = GetHistoryText(fetcher_);
    SetText(HistoryTextToShow(answer));
    if (answer == ConnectionFallback) {
        messages_.ShowMessage(ConnectionMessage(), MessageIcon::Exclamation);
    }
}

void frmHistory::SetText(const std::string& text) {
    // A Windows text box breaks lines at CR LF only, so the CR CR LF that an answer with
    // CR LF line ends turns into is one line break, not two.
    QString shown = ToQString(text);
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    shown.remove(QLatin1Char('\r'));
    Text1->setPlainText(shown);
}

} // namespace vrk
