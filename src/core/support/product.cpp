#include "core/support/product.h"

#include "core/season/cp1252.h"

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

} // namespace vrk
