#pragma once

// tidy -e on a page, as the tests of the web host's pages run it.

#include "server/server_test_support.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <sys/wait.h>

namespace vrk::test {

struct TidyResult {
    int ExitCode = -1;
    std::string Report;
};

// tidy -e on a page: exit code 0 without warnings, 1 with warnings, 2 with errors.
inline TidyResult Tidy(const TempFolder& folder, std::string_view page) {
    const std::filesystem::path file = folder.Path() / "page.html";
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(page.data(), static_cast<std::streamsize>(page.size()));
    }
    const std::string command = "tidy -e -q '" + file.string() + "' 2>&1";
    TidyResult result;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return result;
    }
    char buffer[512];
    while (const std::size_t read = std::fread(buffer, 1, sizeof buffer, pipe)) {
        result.Report.append(buffer, read);
    }
    const int status = ::pclose(pipe);
    result.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

} // namespace vrk::test
