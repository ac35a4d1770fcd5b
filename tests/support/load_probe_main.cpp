// vrk_load_probe: slow and idle clients against an HTTP server on loopback, one JSON
// object on standard output (support/load_probe.h).
//
//   vrk_load_probe trickle --port P [--host 127.0.0.1] [--connections 600] [--requests 100]
//       [--interval-ms 50] [--answer-ms 1000] [--give-up-ms 5000] [--settle-ms 1500]
//       [--hold-s 0] [--cut-bound-s 0] [--path /...] [--agent TEXT]
//   vrk_load_probe idle --port P [--host 127.0.0.1] [--connections 10000] [--parallel 200]
//       [--setup-s 30] [--hold-s 5] [--pid PID]... [--path /...] [--agent TEXT]

#include "support/load_probe.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr int ExitUsage = 2;

int Usage(std::string_view problem) {
    std::cerr << problem
              << "\nusage: vrk_load_probe trickle|idle --port P [options]; "
                 "see the head of tests/support/load_probe_main.cpp\n";
    return ExitUsage;
}

bool ToInt(std::string_view text, long& value) {
    const std::string copy(text);
    char* end = nullptr;
    value = std::strtol(copy.c_str(), &end, 10);
    return !copy.empty() && *end == '\0' && value >= 0;
}

} // namespace

int main(int argc, char** argv) {
    using namespace vrk::probe;
    using std::chrono::milliseconds;
    using std::chrono::seconds;
    const std::vector<std::string_view> words(argv + 1, argv + argc);
    if (words.empty() || (words[0] != "trickle" && words[0] != "idle")) {
        return Usage("mode trickle or idle expected");
    }
    const bool trickle = words[0] == "trickle";
    TrickleOptions trickleOptions;
    IdleOptions idleOptions;
    Target target;
    for (std::size_t index = 1; index < words.size(); index += 2) {
        const std::string_view name = words[index];
        if (index + 1 >= words.size()) {
            return Usage(std::string(name) + " needs a value");
        }
        const std::string_view text = words[index + 1];
        if (name == "--host") {
            target.Host = text;
            continue;
        }
        if (name == "--path") {
            target.Path = text;
            continue;
        }
        if (name == "--agent") {
            target.PlainAgentText = text;
            continue;
        }
        long value = 0;
        if (!ToInt(text, value)) {
            return Usage(std::string(name) + ": not a number: " + std::string(text));
        }
        const int number = static_cast<int>(value);
        if (name == "--port") {
            target.Port = number;
        } else if (name == "--connections") {
            trickleOptions.Connections = idleOptions.Connections = number;
        } else if (name == "--hold-s") {
            trickleOptions.Hold = idleOptions.Hold = seconds(value);
        } else if (trickle && name == "--requests") {
            trickleOptions.Requests = number;
        } else if (trickle && name == "--interval-ms") {
            trickleOptions.Interval = milliseconds(value);
        } else if (trickle && name == "--answer-ms") {
            trickleOptions.AnswerLimit = milliseconds(value);
        } else if (trickle && name == "--give-up-ms") {
            trickleOptions.GiveUp = milliseconds(value);
        } else if (trickle && name == "--settle-ms") {
            trickleOptions.Settle = milliseconds(value);
        } else if (trickle && name == "--cut-bound-s") {
            trickleOptions.CutBound = seconds(value);
        } else if (!trickle && name == "--parallel" && number > 0) {
            idleOptions.Parallel = number;
        } else if (!trickle && name == "--setup-s") {
            idleOptions.SetupLimit = seconds(value);
        } else if (!trickle && name == "--pid") {
            idleOptions.Pids.push_back(number);
        } else {
            return Usage("unknown option for " + std::string(words[0]) + ": " + std::string(name));
        }
    }
    if (target.Port <= 0) {
        return Usage("--port missing");
    }
    RaiseDescriptorLimit();
    try {
        if (trickle) {
            trickleOptions.Server = target;
            std::cout << ToJson(RunTrickle(trickleOptions)) << std::endl;
        } else {
            idleOptions.Server = target;
            std::cout << ToJson(RunIdle(idleOptions)) << std::endl;
        }
    } catch (const std::exception& error) {
        std::cerr << error.what() << '\n';
        return 1;
    }
    return 0;
}
