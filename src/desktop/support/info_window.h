#pragma once

// The info window: version and release date, copyright, the ways to support the
// program, and links to the support mail address (or the report page) and the homepage.
// The author, the support address, the donation page and the bank account are the
// deployment's.

#include "core/support/deployment.h"
#include "desktop/support/message_box.h"
#include "desktop/support/secondary_window.h"

#include <array>

class QLabel;

namespace vrk {

class LinkLabel;
class PaintedPicture;

class frmInfo final : public SecondaryWindow {
    Q_OBJECT

public:
    explicit frmInfo(QWidget* owner, const Deployment& deployment = BuiltDeployment());

    // Open the mail program (or the report page), the homepage, the donation page and,
    // without a bank account, the web host's donation page.
    void Label15_Click();
    void Label5_Click();
    void Label17_Click();
    void Picture1_Click();

    // (0) name, version and release date, (1) copyright notice.
    std::array<QLabel*, 2> Label1{};
    LinkLabel* Label15 = nullptr; // the author, a link to the support address
    // (0) empty, (1) the ways to donate, (2) what a donation is for.
    std::array<QLabel*, 3> Label3{};
    QLabel* Label2 = nullptr;
    PaintedPicture* Picture1 = nullptr;
    // (0) bank transfer, (1) homepage.
    std::array<QLabel*, 2> Label4{};
    // Holder, IBAN, BIC and bank; without an account (1) is a link to the donation page
    // (a LinkLabel) and the others are empty.
    std::array<QLabel*, 3> Label5{};
    LinkLabel* Label17 = nullptr; // the homepage
    PaintedPicture* Image1 = nullptr;

private:
    Deployment deployment_;
    MessageBoxMessages messages_;

    // Fills the labels that name the version, the author and the homepage.
    void Form_Load();
};

} // namespace vrk
