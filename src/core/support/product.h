#pragma once

// The program's name, version and web addresses.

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

inline constexpr std::string_view HomepageAddress = "https://vrk1920.example.org/";
inline constexpr std::string_view FanClubAddress = "https://fanclub.vrk1920.example.org/";
inline constexpr std::string_view SupportMailAddress = "support@vrk1920.example.org";
inline constexpr std::string_view DonationAddress = "https://vrk1920.example.org/spenden/";

// The HTML export's pictures live below the homepage's "i/" folder: the program logo in
// the footer bar, the rank-change arrows and the team logos.
inline constexpr std::string_view ImageBaseAddress = "https://vrk1920.example.org/i/";
static_assert(ImageBaseAddress.starts_with(HomepageAddress));
inline constexpr std::string_view LogoImageAddress = "https://vrk1920.example.org/i/vrk1920.png";
static_assert(LogoImageAddress.starts_with(ImageBaseAddress));
// The title of the footer's link to the homepage: short name, hyphen, long name
// (Windows-1252).
inline constexpr std::string_view ProductTitle = "VRK 19/20 - Die deutschen Fu\xDF"
                                                 "ball-Ligen 2019/2020";

} // namespace vrk
