#pragma once

// vrk-dataserver as a child process of a test: started with its standard output on a
// pipe (for the "listening on" line) and its standard error in a file, shown when a wait
// for it fails and when the test that ran it failed.

#include "support/waits.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iostream>
#include <iterator>
#include <optional>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <string_view>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace vrk::test {

constexpr std::string_view ListeningPrefix = "listening on http://127.0.0.1:";
constexpr std::string_view CompressedFormsLine = "compressed forms made";

// The server program started with its standard output on a pipe (for the first line)
// and its standard error in a file; killed at the end of the test if still running.
class ServerProcess {
    using Clock = std::chrono::steady_clock;

public:
    // With a listening socket, the server gets it as the service manager hands it over:
    // as descriptor 3, announced in LISTEN_PID and LISTEN_FDS.
    ServerProcess(const std::vector<std::string>& arguments, const std::filesystem::path& logFile,
                  int inheritedSocket = -1)
        : logFile_(logFile) {
        int pipeEnds[2];
        if (::pipe2(pipeEnds, O_CLOEXEC) != 0) {
            ADD_FAILURE() << "pipe2";
            return;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, logFile.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
        std::vector<std::string> words = {VRK_DATASERVER};
        std::string program = VRK_DATASERVER;
        if (inheritedSocket >= 0) {
            if (inheritedSocket == 3) {
                ::fcntl(inheritedSocket, F_SETFD, 0);
            } else {
                posix_spawn_file_actions_adddup2(&actions, inheritedSocket, 3);
            }
            // The shell's own process id is the server's after exec.
            program = "/bin/sh";
            words = {program, "-c", "export LISTEN_PID=$$ LISTEN_FDS=1; exec \"$0\" \"$@\"",
                     VRK_DATASERVER};
        }
        words.insert(words.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        for (std::string& word : words) {
            argv.push_back(word.data());
        }
        argv.push_back(nullptr);
        const int spawned =
            ::posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(pipeEnds[1]);
        output_ = pipeEnds[0];
        if (spawned != 0) {
            ADD_FAILURE() << "posix_spawn " << VRK_DATASERVER;
            pid_ = -1;
            return;
        }
        firstLine_ = ReadLine(Clock::now() + EventDeadline);
        if (firstLine_.starts_with(ListeningPrefix)) {
            port_ = std::atoi(firstLine_.c_str() + ListeningPrefix.size());
        }
    }
    ~ServerProcess() {
        if (!logShown_ && ::testing::Test::HasFailure()) {
            std::cerr << "vrk-dataserver's standard error:\n" << LogTail(Log()) << "\n";
        }
        if (pid_ > 0 && !exitStatus_) {
            ::kill(pid_, SIGKILL);
            int status = 0;
            ::waitpid(pid_, &status, 0);
        }
        if (output_ >= 0) {
            ::close(output_);
        }
    }
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    const std::string& FirstLine() const { return firstLine_; }
    int Port() const { return port_; }

    // Whether the server announced its port; the reason and its log when not.
    ::testing::AssertionResult Listening() {
        if (port_ > 0) {
            return ::testing::AssertionSuccess();
        }
        if (outputEnded_) {
            WaitForExit(); // its exit status for the report
        }
        return ::testing::AssertionFailure()
               << "no \"" << ListeningPrefix << "\" line "
               << (outputEnded_ ? std::string("before the end of its output")
                                : "within " + std::to_string(EventDeadline.count()) + " s")
               << "; first line '" << firstLine_ << "'" << Report();
    }

    // The next line of standard output, waiting up to the deadline.
    std::string NextLine() { return ReadLine(Clock::now() + EventDeadline); }

    // Waits until the server has made its compressed forms (it answers before).
    ::testing::AssertionResult CompressedFormsMade() {
        if (PollUntil([&] { return Log().find(CompressedFormsLine) != std::string::npos; })) {
            return ::testing::AssertionSuccess();
        }
        return ::testing::AssertionFailure() << "no \"" << CompressedFormsLine << "\" line within "
                                             << EventDeadline.count() << " s" << Report();
    }

    // What the server wrote on its standard error so far.
    std::string Log() const {
        std::ifstream file(logFile_, std::ios::binary);
        return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    }

    // How the process stands and what it logged, for a failure message; the log is not
    // shown again at the end of the test.
    std::string Report() {
        logShown_ = true;
        std::string report = Running() ? "; still running" : "; ended";
        if (exitStatus_) {
            report += WIFEXITED(*exitStatus_)
                          ? " with exit code " + std::to_string(WEXITSTATUS(*exitStatus_))
                          : " by signal " + std::to_string(WTERMSIG(*exitStatus_));
        }
        return report + "\nstandard error:\n" + LogTail(Log());
    }

    void Signal(int number) const { ::kill(pid_, number); }

    bool Running() {
        Poll();
        return !exitStatus_;
    }

    // The waitpid status, or nothing when the process did not end in time.
    std::optional<int> WaitForExit(std::chrono::milliseconds limit = EventDeadline) {
        const auto deadline = Clock::now() + limit;
        while (!Poll() && Clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return exitStatus_;
    }

    // Waits for the end of the process: whether it exited with code zero.
    ::testing::AssertionResult EndsWithZero() {
        const std::optional<int> status = WaitForExit();
        if (status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0) {
            return ::testing::AssertionSuccess();
        }
        return ::testing::AssertionFailure()
               << "not ended with exit code 0 within " << EventDeadline.count() << " s" << Report();
    }

private:
    bool Poll() {
        if (pid_ <= 0 || exitStatus_) {
            return true;
        }
        int status = 0;
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            exitStatus_ = status;
        }
        return exitStatus_.has_value();
    }

    std::string ReadLine(Clock::time_point deadline) {
        std::string line;
        while (Clock::now() < deadline) {
            pollfd wait{output_, POLLIN, 0};
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            if (::poll(&wait, 1, static_cast<int>(left.count()) + 1) <= 0) {
                continue;
            }
            char ch = 0;
            const ssize_t got = ::read(output_, &ch, 1);
            outputEnded_ = got == 0;
            if (got != 1 || ch == '\n') {
                break;
            }
            line += ch;
        }
        return line;
    }

    std::filesystem::path logFile_;
    bool logShown_ = false;
    bool outputEnded_ = false; // the server closed its standard output, as at its end
    pid_t pid_ = -1;
    int output_ = -1;
    std::string firstLine_;
    int port_ = 0;
    std::optional<int> exitStatus_;
};

inline bool ExitedWithZero(const std::optional<int>& status) {
    return status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0;
}

} // namespace vrk::test
