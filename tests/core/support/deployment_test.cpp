// What a deployment names reaches the program's links and bank lines, and what it leaves
// empty falls back to the web host's pages rather than to invented details.

#include "core/support/deployment.h"
#include "core/support/product.h"

#include <gtest/gtest.h>

namespace vrk {
namespace {

constexpr std::string_view Server = "https://liga.example.net/vrk";

TEST(Deployment, EmptyValuesLeadToTheWebHostsPages) {
    const Deployment none{};
    EXPECT_EQ(DonationAddress(none, Server), "https://liga.example.net/vrk/?s=donate");
    EXPECT_EQ(FanClubAddress(none, Server), "https://liga.example.net/vrk/?s=fanclub");
    EXPECT_EQ(SupportAddress(none, Server), "https://liga.example.net/vrk/?s=report");
    EXPECT_FALSE(none.Bank.Named());
    EXPECT_EQ(BankLines(none.Bank), (std::array<std::string, 3>{}));

    const Deployment named{"",
                           "hilfe@verein.example.net",
                           "Verein",
                           "https://spenden.example.net/",
                           "https://fans.example.net/",
                           {}};
    EXPECT_EQ(DonationAddress(named, Server), "https://spenden.example.net/");
    EXPECT_EQ(FanClubAddress(named, Server), "https://fans.example.net/");
    EXPECT_EQ(SupportAddress(named, Server), "mailto:hilfe@verein.example.net");
}

TEST(Deployment, TheBuiltValuesNameNoExampleDomainAndNoInventedAccount) {
    const Deployment& built = BuiltDeployment();
    for (const std::string_view value :
         {built.DataServer, built.SupportMail, built.Author, built.DonationPage, built.FanClubPage,
          built.Bank.Holder, built.Bank.Iban, built.Bank.Bic, built.Bank.BankName}) {
        EXPECT_EQ(value.find("example.org"), std::string_view::npos) << value;
        EXPECT_EQ(value.find("example.com"), std::string_view::npos) << value;
    }
    EXPECT_FALSE(built.DataServer.empty());
    EXPECT_FALSE(built.Author.empty());
    EXPECT_TRUE(built.Bank.Iban.empty() || IsValidIban(built.Bank.Iban));
}

TEST(Deployment, BankLinesInTheirModernForm) {
    struct Case {
        BankAccount Bank;
        std::array<std::string, 3> Lines;
    };
    for (const Case& c : std::vector<Case>{
             {{"VRK-Projekt e.V.", "de89370400440532013000", "COBADEFFXXX", "Commerzbank"},
              {"Empfänger: VRK-Projekt e.V.", "IBAN: DE89 3704 0044 0532 0130 00",
               "BIC: COBADEFFXXX (Commerzbank)"}},
             // Without a BIC (not needed within the SEPA area) the bank stands alone.
             {{"A. Muster", "DE89 3704 0044 0532 0130 00", "", "Commerzbank"},
              {"Empfänger: A. Muster", "IBAN: DE89 3704 0044 0532 0130 00", "Commerzbank"}},
             // Missing parts leave no gap.
             {{"", "DE89370400440532013000", "COBADEFFXXX", ""},
              {"IBAN: DE89 3704 0044 0532 0130 00", "BIC: COBADEFFXXX", ""}},
         }) {
        SCOPED_TRACE(c.Lines[0]);
        EXPECT_TRUE(c.Bank.Named());
        EXPECT_EQ(BankLines(c.Bank), c.Lines);
    }
}

TEST(Deployment, IbanCheckDigits) {
    static_assert(IsValidIban("DE89 3704 0044 0532 0130 00"));
    static_assert(!IsValidIban("DE88 3704 0044 0532 0130 00"));
    struct Case {
        std::string_view Iban;
        bool Valid;
    };
    for (const Case& c : std::vector<Case>{
             {"DE89370400440532013000", true},
             {"de89 3704 0044 0532 0130 00", true},
             {"GB82 WEST 1234 5698 7654 32", true},
             {"AT61 1904 3002 3457 3201", true},
             {"DE89 3704 0044 0532 0130 01", false}, // one digit wrong
             {"DE98 3704 0044 0532 0130 00", false}, // check digits swapped
             {"Konto: 1234567890", false},
             {"DE89", false},
             {"", false},
             {"DE89-3704-0044-0532-0130-00", false},
             {"1E89370400440532013000", false},
             {"DE89370400440532013000370400440532013000", false}, // longer than 34
         }) {
        EXPECT_EQ(IsValidIban(c.Iban), c.Valid) << c.Iban;
    }
    EXPECT_EQ(GroupedIban("gb82west12345698765432"), "GB82 WEST 1234 5698 7654 32");
}

} // namespace
} // namespace vrk

namespace vrk {
namespace {

TEST(Deployment, PackagesCarryTheProgramsVersionAndAnIdOfTheirOwn) {
    // The installer and the Debian package take the project's version: a program that
    // says another one would offer itself as an update forever.
    EXPECT_EQ(BuiltPackageVersion(), ProductVersion);
    EXPECT_FALSE(BuiltAppId().starts_with("org.example.")) << BuiltAppId();
    EXPECT_FALSE(BuiltAppId().starts_with("com.example.")) << BuiltAppId();
    EXPECT_NE(BuiltAppId().find('.'), std::string_view::npos);
}

} // namespace
} // namespace vrk
