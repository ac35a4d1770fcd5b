#pragma once

// Live HTML fragments for club web pages: the table and the matchday fragment of any
// league and matchday, with an optional favourite team, as the HTML export writes them
// (the same core builders, the same bytes), bare or inside a small page for an iframe.
// Each league's season is read with the other answers, so a changed season is live
// within the server's look at the folder; a fragment is built when first asked for (or
// by the background pass that makes the compressed forms) and kept. A league whose
// season text a reload left as it was keeps its fragments. Variants with a favourite are
// built on demand and kept in a bounded cache.

#include "answers/answers.h"
#include "core/support/clock.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace vrk {

// "/live/tabelle?liga=1&spieltag=34&favorit=222": the table after matchday 34 of the
// 1. Bundesliga with the team of logo id 222 in bold; ".html" gives the page form. Without
// spieltag the current matchday, as the export window preselects it.
inline constexpr std::string_view LiveTablePath = "/live/tabelle";
inline constexpr std::string_view LiveMatchdayPath = "/live/spieltag";
inline constexpr std::string_view LivePageExtension = ".html";
inline constexpr std::string_view LiveLeagueKey = "liga";
inline constexpr std::string_view LiveDayKey = "spieltag";
inline constexpr std::string_view LiveFavouriteKey = "favorit";

// A club page with many visitors asks the server once per this lifetime and browser.
inline constexpr int LiveCacheSeconds = 30;
// Favourite variants kept at once (each some 10 KB, with its compressed forms).
inline constexpr std::size_t LiveCacheEntries = 512;

enum class LiveKind { Table, Matchday };

class LiveFragments {
public:
    // Every league with a season text, every matchday, both kinds and forms, without a
    // favourite. base is the web host's address the fragments' pictures and links name.
    // The leagues of previous whose season text and address are the same are shared.
    LiveFragments(const std::array<std::optional<LeagueAnswer>, LeagueCapacity>& leagues,
                  std::string base, const LiveFragments* previous = nullptr);
    ~LiveFragments();
    LiveFragments(const LiveFragments&) = delete;
    LiveFragments& operator=(const LiveFragments&) = delete;

    const std::string& Base() const { return base_; }

    // The answer to a live path; nothing for any other path. today chooses the current
    // matchday when the request names none.
    std::optional<Reply> Answer(std::string_view path, const QueryParameters& query,
                                const RequestHeaders& headers, Date today) const;

    // The homepage's section on live tables: the addresses and a ready-to-copy iframe
    // snippet per league (UTF-8 HTML).
    std::string HomepageSection() const;

    std::size_t CachedVariants() const;

    // Builds every fragment without a favourite and makes its compressed forms; false
    // when stopped() said so first.
    bool MakeCompressedForms(const std::function<bool()>& stopped) const;

    // True when the league's fragments are those of the given earlier set (unchanged).
    bool SharesLeague(const LiveFragments& other, eLiga liga) const;

private:
    struct Variant;
    struct League;

    std::shared_ptr<const Variant> Build(const League& league, LiveKind kind, bool page, eLiga liga,
                                         int dayIndex, int favourite) const;
    std::shared_ptr<const Variant> Plain(const League& league, LiveKind kind, bool page, eLiga liga,
                                         int dayIndex) const;
    std::shared_ptr<const Variant> Cached(const League& league, LiveKind kind, bool page,
                                          eLiga liga, int dayIndex, int favourite) const;
    int CurrentDayIndex(eLiga liga, const League& league, Date today) const;

    std::string base_;
    std::string policyHeaders_; // framed by any page, pictures from base_
    std::array<std::shared_ptr<const League>, LeagueCapacity> leagues_;

    mutable std::mutex cacheMutex_;
    mutable std::list<std::pair<std::uint32_t, std::shared_ptr<const Variant>>> recent_;
    mutable std::unordered_map<std::uint32_t, decltype(recent_)::iterator> cache_;
};

// Today on the server's calendar.
Date LocalToday();

} // namespace vrk
