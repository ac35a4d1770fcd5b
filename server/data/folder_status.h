#pragma once

// The operator's status answer: the state of every data file (ok, failing with its
// problems, missing) and when its version in service was taken. Served only on the
// status address (--status), which is not the public one.

#include "answers/answer_store.h"

#include <ctime>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace vrk {

// Plain UTF-8 text: a heading, then per file "name  state  last-good-time", the
// problems of a failing file indented below it.
std::string StatusText(const std::filesystem::path& folder,
                       const std::vector<DataFileStatus>& files, const std::tm& now);

// The answer of the status address: the status for "/" and "/status", 404 otherwise.
Reply StatusReply(const AnswerStore& store, std::string_view path);

} // namespace vrk
