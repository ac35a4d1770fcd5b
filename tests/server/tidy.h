#pragma once

// tidy -e on a page, as the tests of the web host's pages run it. The Windows build of
// the tests runs without it (Debian's tidy checks the same pages, built by the same code,
// in the Linux build): there ExpectTidy checks nothing.

#include "server/server_test_support.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <string_view>
#if !defined(_WIN32)
#include <sys/wait.h>
#endif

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
#if defined(_WIN32)
    // The pages are checked by the Linux build, where Debian's tidy is.
    return result;
#else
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
#endif
}

// tidy finds no more than `worst` (0: nothing, 1: warnings) in the page.
inline void ExpectTidy(const TempFolder& folder, std::string_view page, int worst = 0) {
#if defined(_WIN32)
    (void)folder;
    (void)page;
    (void)worst;
#else
    const TidyResult tidy = Tidy(folder, page);
    EXPECT_GE(tidy.ExitCode, 0) << "tidy did not run";
    EXPECT_LE(tidy.ExitCode, worst) << tidy.Report;
#endif
}

} // namespace vrk::test
