#include "core/support/product.h"

#include "core/season/cp1252.h"

#include <cctype>

namespace vrk {

std::string CopyrightNotice() {
    return Utf8ToCp1252("© 2019-2020 VRK-Projekt");
}

std::string ProductCaption() {
    return std::string(ProductName) + " v" + std::string(ProductVersion) + "  " + CopyrightNotice();
}

std::string WindowCaption(std::string_view title) {
    return std::string(title) + "  -  " + ProductCaption();
}

std::string ProductTitleLine() {
    return Utf8ToCp1252("VRK - die deutschen Fußball-Ligen der Saison 2019 / 2020!");
}

std::string HomepageAddress(std::string_view serverAddress) {
    while (serverAddress.ends_with('/')) {
        serverAddress.remove_suffix(1);
    }
    return std::string(serverAddress) + "/";
}

std::string ReportPageAddress(std::string_view serverAddress) {
    return HomepageAddress(serverAddress) + "?s=report";
}

std::string DownloadPageAddress(std::string_view serverAddress) {
    return HomepageAddress(serverAddress) + "?s=download";
}

std::string DonationPageAddress(std::string_view serverAddress) {
    return HomepageAddress(serverAddress) + "?s=donate";
}

std::string FanClubPageAddress(std::string_view serverAddress) {
    return HomepageAddress(serverAddress) + "?s=fanclub";
}

std::string ImageBaseAddress(std::string_view serverAddress) {
    return HomepageAddress(serverAddress) + "i/";
}

std::string LogoImageAddress(std::string_view serverAddress) {
    return ImageBaseAddress(serverAddress) + std::string(LogoImageName);
}

std::string ResolveServerAddress(std::string_view serverAddress, std::string_view address) {
    // A scheme is letters, digits, "+", "-", "." up to a ":" before any "/", "?" or "#".
    const std::size_t colon = address.find(':');
    if (colon != std::string_view::npos && colon > 0 && address.find_first_of("/?#") > colon &&
        std::isalpha(static_cast<unsigned char>(address.front())) != 0) {
        return std::string(address);
    }
    const std::string homepage = HomepageAddress(serverAddress);
    if (address.starts_with('/')) {
        // From the server's root: scheme and host of the base address, its path dropped.
        const std::size_t authority = homepage.find("//");
        const std::size_t root =
            authority == std::string::npos ? std::string::npos : homepage.find('/', authority + 2);
        return homepage.substr(0, root) + std::string(address);
    }
    return homepage + std::string(address);
}

} // namespace vrk
