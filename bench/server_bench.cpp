// The data server's answers on the shipped data folder: from nothing to the first
// answer, a reload after one typed result against one of every league, the background
// pass that makes every compressed form, and the gzip coder beside libdeflate's.

#include "answers/answer_store.h"
#include "answers/answers.h"
#include "answers/content_coding.h"
#include "answers/web_resources.h"
#include "server/server_test_support.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <libdeflate.h>
#include <zlib.h>

namespace vrk {
namespace {

constexpr std::string_view Base = "http://127.0.0.1:8019";

std::filesystem::path WebFolder() {
    return std::filesystem::path(VRK_BINARY_DIR) / "share" / "vrk1920" / "web";
}

DataFileBytes ShippedFiles() {
    DataFileBytes files;
    for (int file = 0; file < DataFileCount; ++file) {
        files[static_cast<std::size_t>(file)] =
            ReadFileBytes(test::ShippedDataFolder() / DataFileName(file));
    }
    return files;
}

// The last match of a league typed with another result.
DataFileBytes WithOneResultChanged(DataFileBytes files, int league, int round) {
    std::string& bytes = *files[static_cast<std::size_t>(league)];
    const std::size_t goals = bytes.rfind('|', bytes.rfind('|') - 1);
    bytes = bytes.substr(0, goals) + "|" + std::to_string(round % 9) + "|0\n";
    return files;
}

// Reading and checking the folder, building the answers for the address the server
// listens at, and answering the program's first request.
void BM_StartToFirstAnswer(benchmark::State& state) {
    const std::string agent = test::ClientAgent();
    for (auto _ : state) {
        AnswerStore store(test::ShippedDataFolder(), WebFolder());
        store.SetBaseAddress(std::string(Base));
        RequestHeaders headers;
        headers.Agent = agent;
        headers.AcceptEncoding = "gzip";
        const auto [path, query] = test::SplitTarget("/vrk/ud/gd1920.php?l=1&ui=0");
        const Reply reply = AnswerRequest(*store.Current(), path, query, headers);
        if (reply.Status != 200) {
            state.SkipWithError("no season answer");
        }
        benchmark::DoNotOptimize(reply.Body.data());
    }
}
BENCHMARK(BM_StartToFirstAnswer)->Unit(benchmark::kMillisecond);

// A reload after one typed result (arg 1) or with every league's season new (arg 0),
// from answers whose forms were made, each followed by the forms it left to make.
void BM_Reload(benchmark::State& state) {
    const bool oneResult = state.range(0) == 1;
    const DataFileBytes files = ShippedFiles();
    auto previous = std::make_unique<Answers>(LoadAnswers(files, WebFolder(), Base));
    MakeCompressedForms(*previous, [] { return false; });
    int round = 0;
    for (auto _ : state) {
        ++round;
        DataFileBytes changed = WithOneResultChanged(files, 2, round);
        if (!oneResult) {
            for (int league = 0; league < LeagueCapacity; ++league) {
                changed = WithOneResultChanged(changed, league, round);
            }
        }
        auto next = std::make_unique<Answers>(
            LoadAnswers(changed, WebFolder(), Base, oneResult ? previous.get() : nullptr));
        MakeCompressedForms(*next, [] { return false; });
        state.PauseTiming();
        previous = std::move(next);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Reload)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// Every compressed form of a fresh set of answers, as the background pass makes them.
void BM_AllCompressedForms(benchmark::State& state) {
    const DataFileBytes files = ShippedFiles();
    for (auto _ : state) {
        state.PauseTiming();
        auto answers = std::make_unique<Answers>(LoadAnswers(files, WebFolder(), Base));
        state.ResumeTiming();
        MakeCompressedForms(*answers, [] { return false; });
        state.PauseTiming();
        answers.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_AllCompressedForms)->Unit(benchmark::kMillisecond);

// The bodies the server compresses with gzip: the season answers, the history, the
// pages and the plain live fragments, as served.
std::vector<std::string> GzipBodies() {
    const Answers answers = LoadAnswers(ShippedFiles(), WebFolder(), Base);
    std::vector<std::string> bodies;
    for (const auto& league : answers.Leagues) {
        bodies.push_back(league->Coded);
    }
    bodies.push_back(*answers.History);
    for (const auto* page : {&answers.Homepage, &answers.ReportPage, &answers.DownloadPage}) {
        bodies.push_back((*page)->Body);
    }
    const std::string agent = "Mozilla/5.0";
    for (int league = 1; league <= LeagueCapacity; ++league) {
        for (int day = 1; day <= 38; ++day) {
            for (const char* kind : {"/live/tabelle", "/live/spieltag.html"}) {
                const auto [path, query] =
                    test::SplitTarget(std::string(kind) + "?liga=" + std::to_string(league) +
                                      "&spieltag=" + std::to_string(day));
                const Reply reply = AnswerRequest(answers, path, query, {.Agent = agent});
                if (reply.Status == 200) {
                    bodies.emplace_back(reply.Body);
                }
            }
        }
    }
    return bodies;
}

std::size_t ZlibBest(std::string_view plain) {
    return GzipSmaller(plain).value_or(std::string(plain)).size();
}

// One compressor for all bodies, as the server would keep one per thread.
std::size_t Libdeflate(libdeflate_compressor* compressor, std::string_view plain) {
    std::string out(libdeflate_gzip_compress_bound(compressor, plain.size()), '\0');
    return libdeflate_gzip_compress(compressor, plain.data(), plain.size(), out.data(), out.size());
}

// zlib at level 9 (arg 0) against libdeflate at a level (arg) over every gzip body.
void BM_GzipCoder(benchmark::State& state) {
    const std::vector<std::string> bodies = GzipBodies();
    const int level = static_cast<int>(state.range(0));
    libdeflate_compressor* compressor = level > 0 ? libdeflate_alloc_compressor(level) : nullptr;
    std::size_t plainBytes = 0;
    std::size_t codedBytes = 0;
    for (auto _ : state) {
        plainBytes = codedBytes = 0;
        for (const std::string& body : bodies) {
            plainBytes += body.size();
            codedBytes += compressor == nullptr ? ZlibBest(body) : Libdeflate(compressor, body);
        }
    }
    if (compressor != nullptr) {
        libdeflate_free_compressor(compressor);
    }
    state.counters["bodies"] = static_cast<double>(bodies.size());
    state.counters["plain_bytes"] = static_cast<double>(plainBytes);
    state.counters["gzip_bytes"] = static_cast<double>(codedBytes);
}
BENCHMARK(BM_GzipCoder)->Arg(0)->Arg(6)->Arg(9)->Arg(10)->Arg(12)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace vrk

BENCHMARK_MAIN();
