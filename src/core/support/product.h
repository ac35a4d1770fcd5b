#pragma once

// The program's name, version and web addresses. What a deployment names (support mail
// address, donation and fan-club pages, bank account) is in deployment.h.

#include <string>
#include <string_view>

namespace vrk {

inline constexpr std::string_view ProductName = "VRK 19/20";
inline constexpr std::string_view ProductVersion = "2.5.0";
inline constexpr std::string_view ReleaseDate = "10.08.2019";

// "© 2019-2020 VRK-Projekt" (Windows-1252).
std::string CopyrightNotice();

// "VRK 19/20 v2.5.0" and the copyright notice: the main window's caption and the suffix
// of every other window's caption (Windows-1252).
std::string ProductCaption();

// Caption of a secondary window: its title, "  -  " and ProductCaption.
std::string WindowCaption(std::string_view title);

// The long title shown in the news line when there is no news (Windows-1252).
std::string ProductTitleLine();

// The message box caption.
inline constexpr std::string_view ApplicationTitle = "VRK 19/20";

// The data server is the program's web host: its one base address (VRK_DATA_SERVER, or
// the address the program was built with, e.g. "http://127.0.0.1:8019", possibly with a
// path) names the homepage and everything below it.

// The base address with one trailing slash: "http://127.0.0.1:8019/".
std::string HomepageAddress(std::string_view serverAddress);
// The homepage followed by "?s=report".
std::string ReportPageAddress(std::string_view serverAddress);
// The homepage followed by "?s=download".
std::string DownloadPageAddress(std::string_view serverAddress);
// The web host's donation and fan-club pages: the homepage followed by "?s=donate" and
// "?s=fanclub".
std::string DonationPageAddress(std::string_view serverAddress);
std::string FanClubPageAddress(std::string_view serverAddress);
// The HTML export's pictures live below the homepage's "i/" folder: the rank-change
// arrows, the team logos and the program logo in the footer bar.
std::string ImageBaseAddress(std::string_view serverAddress);
inline constexpr std::string_view LogoImageName = "vrk1920.png";
std::string LogoImageAddress(std::string_view serverAddress);

// An address the server names (the download address): a full address as it is, one
// without a scheme relative to the homepage ("?s=download", "/x", "dl/x.deb").
std::string ResolveServerAddress(std::string_view serverAddress, std::string_view address);

// The title of the footer's link to the homepage: short name, hyphen, long name
// (Windows-1252).
inline constexpr std::string_view ProductTitle = "VRK 19/20 - Die deutschen Fu\xDF"
                                                 "ball-Ligen 2019/2020";

} // namespace vrk
