#include "desktop/support/message_box.h"

#include "desktop/support/qt_text.h"

#include <QMessageBox>

namespace vrk {

void MessageBoxMessages::ShowMessage(std::string_view text, MessageIcon icon,
                                     std::string_view title) {
    QMessageBox::Icon boxIcon = QMessageBox::Information;
    switch (icon) {
    case MessageIcon::Information:
        boxIcon = QMessageBox::Information;
        break;
    case MessageIcon::Exclamation:
    case MessageIcon::Warning:
        boxIcon = QMessageBox::Warning;
        break;
    case MessageIcon::Critical:
        boxIcon = QMessageBox::Critical;
        break;
    }
    const QString caption = ToQString(title.empty() ? applicationTitle_ : title);
    QMessageBox box(boxIcon, caption, ToQString(text), QMessageBox::Ok, parent_);
    box.exec();
}

bool MessageBoxMessages::AskYesNo(std::string_view text, std::string_view title) {
    const QString caption = ToQString(title.empty() ? applicationTitle_ : title);
    // The information icon of the program's questions, not the question mark of
    // QMessageBox::question.
    QMessageBox box(QMessageBox::Information, caption, ToQString(text),
                    QMessageBox::Yes | QMessageBox::No, parent_);
    box.setDefaultButton(QMessageBox::Yes);
    return box.exec() == QMessageBox::Yes;
}

} // namespace vrk
