#pragma once

// One HTTP/1.1 connection of the data server: reads requests one after another (so
// pipelined requests are answered in order), hands each to the answers and writes the
// reply. Every step has a deadline: the whole request header, the wait for the next
// request on a kept-alive connection, the writing of an answer.

#include "answers/answer_store.h"
#include "engine/event_loop.h"

#include <chrono>
#include <cstddef>
#include <functional>
#include <string_view>

namespace vrk {

struct HttpLimits {
    std::chrono::milliseconds HeaderTimeout{10000};    // from the connection to the header's end
    std::chrono::milliseconds KeepAliveTimeout{15000}; // from an answer to the next header's end
    std::chrono::milliseconds WriteTimeout{10000};     // for one answer
    std::size_t MaxHeaderBytes = 8192;
    std::size_t MaxHeaderFields = 64;
    std::size_t MaxBodyBytes = 1024; // requests carry no body
};

struct HttpContext {
    const AnswerStore& Store;
    std::function<void(std::string_view line)> Log;
    HttpLimits Limits;
    bool StatusOnly = false; // the operator's status address: only the status answer
};

// Starts serving an accepted connection; it lives as long as it has work pending.
void StartHttpSession(engine::Loop& loop, engine::Tcp::socket&& socket, engine::CountedSlot&& slot,
                      const HttpContext& context);

} // namespace vrk
