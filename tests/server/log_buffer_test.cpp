// The buffered log: lines wait for the batch size or the interval and go out whole and in
// order, from many threads at once, and nothing is lost at the end.

#include "log/log_buffer.h"
#include "support/waits.h"

#include <cstdio>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>
#if defined(_WIN32)
#include <filesystem>
#include <fstream>
#include <io.h>
#include <iterator>
#include <random>
#include <sys/stat.h>
#else
#include <unistd.h>
#endif

namespace vrk {
namespace {

using namespace std::chrono_literals;

#if defined(_WIN32)
// A temporary file standing in for a pipe that never blocks: each look gives what was
// written since the last, read anew from where the last look ended.
struct Pipe {
    Pipe()
        : path(std::filesystem::temp_directory_path() /
               ("vrk-log-test-" + std::to_string(std::random_device()()))) {
        ends[1] = ::_wopen(path.c_str(), _O_WRONLY | _O_CREAT | _O_TRUNC | _O_BINARY,
                           _S_IREAD | _S_IWRITE);
        EXPECT_GE(ends[1], 0);
    }
    ~Pipe() {
        ::_close(ends[1]);
        std::error_code error;
        std::filesystem::remove(path, error);
    }
    std::string Available() const {
        std::ifstream in(path, std::ios::binary);
        in.seekg(static_cast<std::streamoff>(seen));
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        seen += bytes.size();
        return bytes;
    }
    std::filesystem::path path;
    mutable std::size_t seen = 0;
    int ends[2] = {-1, -1};
};
#else
// Both ends of a pipe; the reading end does not block.
struct Pipe {
    Pipe() {
        EXPECT_EQ(::pipe2(ends, O_CLOEXEC), 0);
        ::fcntl(ends[0], F_SETFL, O_NONBLOCK);
    }
    ~Pipe() {
        ::close(ends[0]);
        ::close(ends[1]);
    }
    std::string Available() const {
        std::string bytes;
        char chunk[65536];
        ssize_t got = 0;
        while ((got = ::read(ends[0], chunk, sizeof chunk)) > 0) {
            bytes.append(chunk, static_cast<std::size_t>(got));
        }
        return bytes;
    }
    int ends[2] = {-1, -1};
};
#endif

TEST(LogBuffer, WritesAtTheBatchSizeAndAtTheEnd) {
    const Pipe pipe;
    std::string all;
    {
        LogBuffer log(pipe.ends[1], 100, 1h);
        log.Add("first line");
        EXPECT_EQ(pipe.Available(), ""); // no system call per line
        const std::string long_(95, 'x');
        log.Add(long_); // the batch is full
        all = pipe.Available();
        EXPECT_EQ(all, "first line\n" + long_ + "\n");
        log.Add("last line");
    }
    EXPECT_EQ(pipe.Available(), "last line\n");
}

TEST(LogBuffer, WritesWithinItsIntervalWhenFewLinesCome) {
    const Pipe pipe;
    LogBuffer log(pipe.ends[1], 1 << 16, 50ms);
    log.Add("a quiet server's line");
    std::string got;
    test::PollUntil([&] { return !(got = pipe.Available()).empty(); }, test::EventDeadline, 10ms);
    EXPECT_EQ(got, "a quiet server's line\n");
}

TEST(LogBuffer, LinesOfManyThreadsStayWholeAndInOrder) {
    // A file: a pipe nobody reads while the threads write could fill up.
    FILE* const file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    constexpr int Threads = 4;
    constexpr int Lines = 5000;
    {
        LogBuffer log(::fileno(file), 4096, 5ms);
        std::vector<std::thread> writers;
        for (int thread = 0; thread < Threads; ++thread) {
            writers.emplace_back([&log, thread] {
                for (int line = 0; line < Lines; ++line) {
                    log.Add(std::to_string(thread) + " " + std::to_string(line) + " " +
                            std::string(static_cast<std::size_t>(line % 50), '.'));
                }
            });
        }
        for (std::thread& writer : writers) {
            writer.join();
        }
    }
    ASSERT_EQ(std::fseek(file, 0, SEEK_END), 0);
    std::string text(static_cast<std::size_t>(std::ftell(file)), '\0');
    std::rewind(file);
    ASSERT_EQ(std::fread(text.data(), 1, text.size(), file), text.size());
    std::fclose(file);
    std::vector<int> next(Threads, 0);
    std::size_t start = 0;
    int lines = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        ASSERT_NE(end, std::string::npos) << "a line without its end";
        const std::string line = text.substr(start, end - start);
        const int thread = std::stoi(line);
        const int number = std::stoi(line.substr(line.find(' ') + 1));
        ASSERT_TRUE(thread >= 0 && thread < Threads) << line;
        EXPECT_EQ(number, next[static_cast<std::size_t>(thread)]++) << line;
        EXPECT_EQ(line, std::to_string(thread) + " " + std::to_string(number) + " " +
                            std::string(static_cast<std::size_t>(number % 50), '.'));
        ++lines;
        start = end + 1;
    }
    EXPECT_EQ(lines, Threads * Lines);
}

} // namespace
} // namespace vrk
