#pragma once

// Helpers of the data server tests: temporary data folders and requests as the program
// builds them.

#include "answers/answers.h"
#include "core/net/protocol.h"
#include "core/season/text_coding.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

namespace vrk::test {

inline std::filesystem::path ShippedDataFolder() {
    return std::filesystem::path(VRK_SOURCE_DIR) / "data" / "season-2019-20";
}

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempFolder {
public:
    TempFolder() {
        // A name nobody else holds: create_directory fails on an existing one.
        std::random_device random;
        const std::filesystem::path base = std::filesystem::temp_directory_path();
        for (int attempt = 0; attempt < 100; ++attempt) {
            const std::filesystem::path candidate =
                base / ("vrk-server-test-" + std::to_string(random()));
            if (std::filesystem::create_directory(candidate)) {
                path_ = candidate;
                return;
            }
        }
        throw std::runtime_error("no temporary folder");
    }
    ~TempFolder() {
        std::error_code error;
        std::filesystem::remove_all(path_, error);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Path() const { return path_; }

    // Writes the bytes as they are.
    void Write(std::string_view name, std::string_view bytes) const {
        std::ofstream out(path_ / name, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    void Remove(std::string_view name) const { std::filesystem::remove(path_ / name); }

    // A copy of the shipped data folder in a subfolder "data".
    std::filesystem::path CopyShippedData() const {
        const std::filesystem::path data = path_ / "data";
        std::filesystem::copy(ShippedDataFolder(), data);
        return data;
    }

private:
    std::filesystem::path path_;
};

inline std::string FileBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The agent header of a client installation, coded as the program sends it.
inline std::string ClientAgent() {
    return ToggleHighBit(PlainAgentText(1593264000, 10, "00-1A-2B-3C-4D-5E", "SPIELBERICHT"));
}

// "/p?a=1&b=2" split into the path and its parameters (no decoding needed here).
inline std::pair<std::string, QueryParameters> SplitTarget(std::string_view target) {
    const std::size_t mark = target.find('?');
    std::pair<std::string, QueryParameters> split{std::string(target.substr(0, mark)), {}};
    if (mark == std::string_view::npos) {
        return split;
    }
    std::string_view query = target.substr(mark + 1);
    while (!query.empty()) {
        const std::size_t end = query.find('&');
        const std::string_view pair = query.substr(0, end);
        const std::size_t equals = pair.find('=');
        split.second.emplace(std::string(pair.substr(0, equals)),
                             equals == std::string_view::npos
                                 ? std::string()
                                 : std::string(pair.substr(equals + 1)));
        query = end == std::string_view::npos ? std::string_view() : query.substr(end + 1);
    }
    return split;
}

} // namespace vrk::test
