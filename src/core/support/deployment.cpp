#include "core/support/deployment.h"

#include "core/support/product.h"
#include "deployment_values.h"

#include <vector>

namespace vrk {

static_assert(std::string_view(VRK_DEPLOYMENT_BANK_IBAN).empty() ||
                  IsValidIban(VRK_DEPLOYMENT_BANK_IBAN),
              "VRK_BANK_IBAN in deployment.cmake is no IBAN: its check digits do not match");

const Deployment& BuiltDeployment() {
    static constexpr Deployment built{
        VRK_DEPLOYMENT_DATA_SERVER,
        VRK_DEPLOYMENT_SUPPORT_MAIL,
        VRK_DEPLOYMENT_AUTHOR,
        VRK_DEPLOYMENT_DONATION_PAGE,
        VRK_DEPLOYMENT_FANCLUB_PAGE,
        {VRK_DEPLOYMENT_BANK_HOLDER, VRK_DEPLOYMENT_BANK_IBAN, VRK_DEPLOYMENT_BANK_BIC,
         VRK_DEPLOYMENT_BANK_NAME},
    };
    return built;
}

std::string_view BuiltAppId() {
    return VRK_DEPLOYMENT_APP_ID;
}

std::string_view BuiltPackageVersion() {
    return VRK_PROJECT_VERSION;
}

std::string DonationAddress(const Deployment& deployment, std::string_view serverAddress) {
    return deployment.DonationPage.empty() ? DonationPageAddress(serverAddress)
                                           : std::string(deployment.DonationPage);
}

std::string FanClubAddress(const Deployment& deployment, std::string_view serverAddress) {
    return deployment.FanClubPage.empty() ? FanClubPageAddress(serverAddress)
                                          : std::string(deployment.FanClubPage);
}

std::string SupportAddress(const Deployment& deployment, std::string_view serverAddress) {
    return deployment.SupportMail.empty() ? ReportPageAddress(serverAddress)
                                          : "mailto:" + std::string(deployment.SupportMail);
}

std::array<std::string, 3> BankLines(const BankAccount& bank) {
    std::vector<std::string> lines;
    if (!bank.Holder.empty()) {
        lines.push_back("Empfänger: " + std::string(bank.Holder));
    }
    if (!bank.Iban.empty()) {
        lines.push_back("IBAN: " + GroupedIban(bank.Iban));
    }
    if (!bank.Bic.empty() && !bank.BankName.empty()) {
        lines.push_back("BIC: " + std::string(bank.Bic) + " (" + std::string(bank.BankName) + ")");
    } else if (!bank.Bic.empty()) {
        lines.push_back("BIC: " + std::string(bank.Bic));
    } else if (!bank.BankName.empty()) {
        lines.push_back(std::string(bank.BankName));
    }
    std::array<std::string, 3> shown;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        shown[i] = lines[i];
    }
    return shown;
}

std::string GroupedIban(std::string_view iban) {
    std::string grouped;
    int inGroup = 0;
    for (const char c : iban) {
        if (c == ' ') {
            continue;
        }
        if (inGroup == 4) {
            grouped += ' ';
            inGroup = 0;
        }
        grouped += c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
        ++inGroup;
    }
    return grouped;
}

} // namespace vrk
