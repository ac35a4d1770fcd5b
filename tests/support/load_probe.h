#pragma once

// Slow and idle clients against an HTTP server on loopback, one thread on epoll: the
// measuring side of the data server's slow-client and idle-connection figures and tests.
//
// Trickle: connections that send a request header one byte a second and never finish
// it, held open (reopened when the server cuts one), while real season requests arrive
// on fresh connections. Idle: many keep-alive connections that each fetch one answer and
// then wait, then one fresh request.

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace vrk::probe {

inline constexpr const char* SeasonPath = "/vrk/ud/gd1920.php?l=1&ui=0";
// The agent text before coding; the server accepts it with every byte's high bit toggled.
inline constexpr const char* PlainAgent = "VRK1920-probe";

struct Target {
    std::string Host = "127.0.0.1"; // IPv4 address
    int Port = 0;
    std::string Path = SeasonPath;
    std::string PlainAgentText = PlainAgent;
};

struct TrickleOptions {
    Target Server;
    int Connections = 600;
    int Requests = 100;
    std::chrono::milliseconds Interval{50};      // between the starts of real requests
    std::chrono::milliseconds AnswerLimit{1000}; // an answer counts when it took at most this
    std::chrono::milliseconds GiveUp{5000};      // a real request is abandoned after this
    std::chrono::milliseconds Settle{1500};      // trickling before the first real request
    std::chrono::milliseconds Hold{0};           // the trickle lasts at least this long
    // A trickling connection open longer than this counts in OverBound; zero: not counted.
    std::chrono::milliseconds CutBound{0};
};

// Milliseconds; empty when there was nothing to measure.
struct Spread {
    std::optional<double> Min, P50, P90, P99, Max;
};

struct TrickleReport {
    int Connections = 0; // trickling connections asked for
    int Established = 0; // of them connected before the first real request
    int Requests = 0;
    int Answered = 0;        // status 200 with the whole body of its Content-Length
    int AnsweredInTime = 0;  // ... within AnswerLimit
    int WrongAnswers = 0;    // complete, but not 200 or without Content-Length
    int Unanswered = 0;      // closed, failed or given up before a complete answer
    Spread LatencyMs;        // of the answered requests, connect to last body byte
    int Cuts = 0;            // trickling connections the server closed
    Spread CutAfterMs;       // how long those were open
    int OverBound = 0;       // trickling connections open longer than CutBound
    int ConnectFailures = 0; // trickling connections that never connected
    int OpenAtEnd = 0;
    double WindowSeconds = 0;
};

struct IdleOptions {
    Target Server;
    int Connections = 10000;
    int Parallel = 200;                          // connections being set up at once
    std::chrono::milliseconds SetupLimit{30000}; // for all to be answered; the newcomer too
    std::chrono::milliseconds Hold{5000};
    std::vector<int> Pids; // resident memory summed over these at the end of the hold
};

struct IdleReport {
    int Connections = 0;
    int Answered = 0; // got their one complete answer and stayed idle
    int Failed = 0;   // closed, refused, wrong or not answered within SetupLimit
    double SetupSeconds = 0;
    int OpenAfterHold = 0; // of the answered ones
    bool FreshAnswered = false;
    std::optional<double> FreshLatencyMs;
    std::optional<long> RssKib; // summed over the pids, when all could be read
};

TrickleReport RunTrickle(const TrickleOptions& options);
IdleReport RunIdle(const IdleOptions& options);

std::string ToJson(const TrickleReport& report);
std::string ToJson(const IdleReport& report);

// Raises this process's soft descriptor limit to the hard one; the new soft limit.
long RaiseDescriptorLimit();

// VmRSS of a process in KiB, from /proc/PID/status.
std::optional<long> ResidentKib(int pid);

} // namespace vrk::probe
