#pragma once

// The web host's pages, German and UTF-8: the homepage, the report page, the download
// page, the donation page and the fan-club page. Built once from the data folder's texts; every
// inserted text is escaped. All links are relative, so the pages work under whatever address the
// server is reached.

#include "core/support/deployment.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vrk {

// What the pages show from the data folder and the web folder, UTF-8.
struct PageTexts {
    std::optional<std::string> Version; // newest program version
    std::optional<std::string> History; // change history, LF line ends
    std::optional<std::string> News;    // the news line
    std::vector<std::string> Packages;  // paths of the Debian packages in the web folder
    std::string LiveSection;            // the homepage's section on live tables, HTML
    // Support mail address, donation and fan-club pages and bank account.
    Deployment Site = BuiltDeployment();
};

// The query value of the report and download pages ("/?s=report").
inline constexpr std::string_view PageKey = "s";
inline constexpr std::string_view ReportPageName = "report";
inline constexpr std::string_view DownloadPageName = "download";
inline constexpr std::string_view DonationPageName = "donate";
inline constexpr std::string_view FanClubPageName = "fanclub";

// Web folder paths the pages name.
inline constexpr std::string_view LogoPicture = "i/vrk1920.png";
inline constexpr std::string_view PackageFolder = "dl/";

// The pages' one style sheet, served as a file of the web host (so the pages' policy
// allows styles from the host only); the pages name it with a version that changes with
// its bytes, so browsers keep it a day and still see a new one at once.
inline constexpr std::string_view StyleSheetPath = "vrk1920.css";
std::string_view PageStyleSheet();

std::string HomepageHtml(const PageTexts& texts);
std::string ReportPageHtml(const PageTexts& texts);
std::string DownloadPageHtml(const PageTexts& texts);
// The deployment's bank account and donation page, or that this server names none.
std::string DonationPageHtml(const PageTexts& texts);
// The deployment's fan-club site, and the clubs of the eight leagues with their logos.
std::string FanClubPageHtml(const PageTexts& texts);

} // namespace vrk
