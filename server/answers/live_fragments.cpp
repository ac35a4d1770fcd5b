/*
 * Serves each league's live table and matchday fragments, built with the same builders and season
 * data as the HTML export. The constructor parses every present league once, reusing a league from
 * the previous instance when the base and season text are unchanged. Answer checks the path and
 * query and picks the matchday and favourite. Variants without a favourite sit in per-day slots
 * that are built once and then compressed by MakeCompressedForms. Variants with a favourite go
 * into a bounded most-recently-used cache. Each reply keeps a share of its variant.
 */
#include "answers/live_fragments.h"

#include "answers/web_resources.h"
#include "core/mainwindow/matchday_view.h"
#include "core/output/html_export.h"
#include "core/season/catalogue.h"
#include "core/season/cp1252.h"
#include "core/season/match_store.h"
#include "core/season/season_text.h"
#include "core/season/standings.h"
#include "core/season/standings_table.h"
#include "core/support/progress.h"
#include "http/security_headers.h"
#include "log/request_log.h"

#include <algorithm>
#include <charconv>
#include <ctime>

namespace vrk {
namespace {

// Built on first use, so every variant gets the same Cache-Control text.
const std::string& CacheControl() {
    static const std::string control = "public, max-age=" + std::to_string(LiveCacheSeconds);
    return control;
}

// What a fragment file of the export holds after the builder's text.
constexpr std::string_view ExportLineEnd = "\r\n";

Reply BadLiveRequest() {
    return {400, AnswerKind::BadRequest, BadRequestPage(), PageContentType, NoStoreHeaders};
}

// A decimal number without sign, blanks or leading "+"; nothing otherwise.
std::optional<int> Number(std::string_view text) {
    int value = 0;
    // More than nine characters is rejected before parsing, so any accepted value fits in int.
    // from_chars rejects "+" and blanks but parses "-5", which the check below then refuses; "12a"
    // fails the end check.
    if (text.empty() || text.size() > 9) {
        return std::nullopt;
    }
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < 0) {
        return std::nullopt;
    }
    return value;
}

std::string Utf8Escaped(std::string_view cp1252) {
    // HTML escaping works on the CP-1252 text; the escaped result is then converted to UTF-8 for
    // the page.
    return Cp1252ToUtf8(EscapeHtml(cp1252));
}

std::string PageTitle(LiveKind kind, eLiga liga, int dayIndex) {
    std::string title = "VRK 19/20 - " + LeagueName(liga, false) + ", ";
    // dayIndex is zero-based and the title counts from 1: index 4 gives "5. Spieltag".
    title += kind == LiveKind::Table
                 ? "Tabelle nach dem " + std::to_string(dayIndex + 1) + ". Spieltag"
                 : std::to_string(dayIndex + 1) + ". Spieltag";
    return Utf8Escaped(title);
}

// The small page around a fragment, for an iframe: no margin, so the fragment's own
// width decides.
std::string PageAround(std::string_view fragment, std::string_view title) {
    std::string page = "<!DOCTYPE html>\n<html lang=\"de\">\n<head>\n<meta charset=\"utf-8\">\n"
                       "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
                       "<title>";
    page += title;
    page += "</title>\n<style>body{margin:0}</style>\n</head>\n<body>\n";
    page += fragment;
    page += "</body>\n</html>\n";
    return page;
}

// The cache key of a variant.
std::uint32_t Key(LiveKind kind, bool page, eLiga liga, int dayIndex, int favourite) {
    // Packs a variant into one number: bit 0 for the table, bit 1 for the page, the league from
    // bit 2, the day from bit 8 and the favourite from bit 16. For example, the table page of
    // league 0, day index 3, favourite 5 gives 1 + 2 + 768 + 327680 = 328451.
    return static_cast<std::uint32_t>(kind == LiveKind::Table ? 1 : 0) |
           static_cast<std::uint32_t>(page ? 2 : 0) | static_cast<std::uint32_t>(liga) << 2 |
           static_cast<std::uint32_t>(dayIndex) << 8 | static_cast<std::uint32_t>(favourite) << 16;
}

} // namespace

// A WebResource held by value under the class's own name; it adds no members.
struct LiveFragments::Variant : WebResource {
    explicit Variant(WebResource resource) : WebResource(std::move(resource)) {}
};

struct LiveFragments::League {
    // A fragment without a favourite, built when first asked for.
    struct Slot {
        // Lets concurrent first requests for the slot, and the background pass, wait on a single
        // build and then all read Built.
        std::once_flag Once;
        std::shared_ptr<const Variant> Built;
    };

    // Compared with the new season text when deciding whether a later instance may reuse this
    // league.
    std::string SeasonText; // what the league was read from
    MatchStore Matches;     // of this league only
    int Days = 0;           // matchdays of the league
    // Caps the current-matchday index in CurrentDayIndex together with Days.
    int ListDays = 0;       // matchdays with a fixture, as the export window lists them
    // [dayIndex * 4 + kind * 2 + page]
    std::unique_ptr<Slot[]> Plain;
    // The current matchday of the last day asked for: the day's number since 1970 in the
    // upper half, the day index in the lower; the scan of the kick-offs runs once a day.
    mutable std::atomic<std::uint64_t> Current{~std::uint64_t{0}};

    // Each day has four slots: the table at offsets 0-1 and the matchday at 2-3, with the page
    // variant one above. The matchday page of day index 2 is slot 2*4+2+1 = 11. dayIndex must be
    // below Days.
    Slot& At(LiveKind kind, bool page, int dayIndex) const {
        return Plain[static_cast<std::size_t>(dayIndex * 4 + (kind == LiveKind::Table ? 0 : 2) +
                                              (page ? 1 : 0))];
    }
};

// A league is reused by pointer only when the previous base equals this one, since base_ goes into
// every built fragment. A reused league keeps its built slots and made forms.
LiveFragments::LiveFragments(const std::array<std::optional<LeagueAnswer>, LeagueCapacity>& leagues,
                             std::string base, const LiveFragments* previous)
    : base_(std::move(base)), policyHeaders_(LivePolicyHeaders(base_)) {
    // Created only if some league actually has to be parsed, then passed to every parse in this
    // constructor.
    std::unique_ptr<StandingsTable> table;
    NullProgress progress;
    for (eLiga liga = 0; liga < LeagueCapacity; ++liga) {
        const std::optional<LeagueAnswer>& answer = leagues[static_cast<std::size_t>(liga)];
        if (!answer) {
            continue;
        }
        if (previous != nullptr && previous->base_ == base_) {
            const std::shared_ptr<const League>& earlier =
                previous->leagues_[static_cast<std::size_t>(liga)];
            if (earlier && earlier->SeasonText == answer->SeasonText) {
                leagues_[static_cast<std::size_t>(liga)] = earlier;
                continue;
            }
        }
        if (!table) {
            table = std::make_unique<StandingsTable>();
        }
        auto league = std::make_shared<League>();
        league->SeasonText = answer->SeasonText;
        ParseSeasonText(*table, league->Matches, answer->SeasonText, progress, liga);
        league->Days = DayCount(liga);
        // Counts the day lists that BuildDayLists produces for the league's matches.
        league->ListDays = static_cast<int>(BuildDayLists(league->Matches, liga).size());
        // Four slots for each matchday, all empty until a request or the background pass builds
        // them.
        league->Plain =
            std::make_unique<League::Slot[]>(static_cast<std::size_t>(league->Days) * 4);
        leagues_[static_cast<std::size_t>(liga)] = std::move(league);
    }
}

LiveFragments::~LiveFragments() = default;

std::shared_ptr<const LiveFragments::Variant> LiveFragments::Build(const League& league,
                                                                   LiveKind kind, bool page,
                                                                   eLiga liga, int dayIndex,
                                                                   int favourite) const {
    // The table's builder asks for today only to resolve "the current matchday", which a
    // named matchday never needs.
    const Date anyDay{};
    std::string fragment =
        kind == LiveKind::Table
            ? BuildTableHtml(league.Matches, liga, dayIndex, favourite, anyDay, base_)
            : BuildMatchdayHtml(league.Matches, liga, dayIndex, favourite, base_);
    fragment += ExportLineEnd;
    // Converted before wrapping: the title from PageTitle is already UTF-8 and PageAround's own
    // text is ASCII.
    std::string body = Cp1252ToUtf8(fragment);
    if (page) {
        body = PageAround(body, PageTitle(kind, liga, dayIndex));
    }
    // Fragments and pages alike get the web page content type, the shared Cache-Control and this
    // instance's policy headers.
    return std::make_shared<const Variant>(MakeWebResource(
        std::move(body), WebPageContentType, std::nullopt, CacheControl(), policyHeaders_, true));
}

std::shared_ptr<const LiveFragments::Variant> LiveFragments::Plain(const League& league,
                                                                   LiveKind kind, bool page,
                                                                   eLiga liga, int dayIndex) const {
    League::Slot& slot = league.At(kind, page, dayIndex);
    // After the first build, later calls skip the build and return the stored pointer without any
    // lock.
    std::call_once(slot.Once,
                   [&] { slot.Built = Build(league, kind, page, liga, dayIndex, NoFavourite); });
    return slot.Built;
}

std::shared_ptr<const LiveFragments::Variant> LiveFragments::Cached(const League& league,
                                                                    LiveKind kind, bool page,
                                                                    eLiga liga, int dayIndex,
                                                                    int favourite) const {
    const std::uint32_t key = Key(kind, page, liga, dayIndex, favourite);
    {
        const std::lock_guard lock(cacheMutex_);
        if (const auto found = cache_.find(key); found != cache_.end()) {
            // splice moves the hit to the front of recent_ without invalidating list iterators, so
            // the map's stored iterator stays valid.
            recent_.splice(recent_.begin(), recent_, found->second);
            return found->second->second;
        }
    }
    // Built outside the lock: two requests for the same new variant may both build it,
    // which costs less than every request waiting on one build.
    std::shared_ptr<const Variant> built = Build(league, kind, page, liga, dayIndex, favourite);
    const std::lock_guard lock(cacheMutex_);
    // Another request may have inserted this key while this one was building; its variant is
    // returned and this build is dropped, keeping one entry per key.
    if (const auto found = cache_.find(key); found != cache_.end()) {
        return found->second->second;
    }
    recent_.emplace_front(key, built);
    cache_.emplace(key, recent_.begin());
    // Evicts from the back, the least recently used entry. A caller already holding the evicted
    // variant keeps it through its shared pointer.
    if (recent_.size() > LiveCacheEntries) {
        cache_.erase(recent_.back().first);
        recent_.pop_back();
    }
    return built;
}

// Walks every slot of every league, building each plain variant if needed and then its forms.
// stopped is checked before each slot and passed on, so a stop ends the pass early with false.
// Variants with a favourite are never visited here.
bool LiveFragments::MakeCompressedForms(const std::function<bool()>& stopped) const {
    for (eLiga liga = 0; liga < LeagueCapacity; ++liga) {
        const League* league = leagues_[static_cast<std::size_t>(liga)].get();
        if (league == nullptr) {
            continue;
        }
        for (int day = 0; day < league->Days; ++day) {
            for (const LiveKind kind : {LiveKind::Table, LiveKind::Matchday}) {
                for (const bool page : {false, true}) {
                    if (stopped()) {
                        return false;
                    }
                    const std::shared_ptr<const Variant> variant =
                        Plain(*league, kind, page, liga, day);
                    if (!MakeResourceForms(*variant, stopped)) {
                        return false;
                    }
                }
            }
        }
    }
    return true;
}

bool LiveFragments::SharesLeague(const LiveFragments& other, eLiga liga) const {
    const auto& mine = leagues_[static_cast<std::size_t>(liga)];
    // Compares League objects by identity rather than content, so it is true only when one
    // instance took the league over from the other.
    return mine && mine == other.leagues_[static_cast<std::size_t>(liga)];
}

std::size_t LiveFragments::CachedVariants() const {
    const std::lock_guard lock(cacheMutex_);
    return recent_.size();
}

std::optional<Reply> LiveFragments::Answer(std::string_view path, const QueryParameters& query,
                                           const RequestHeaders& headers, Date today) const {
    bool page = false;
    // The page suffix is removed before comparing the path, so fragment and page share one path
    // check.
    if (path.ends_with(LivePageExtension)) {
        page = true;
        path.remove_suffix(LivePageExtension.size());
    }
    LiveKind kind = LiveKind::Table;
    if (path == LiveMatchdayPath) {
        kind = LiveKind::Matchday;
    } else if (path != LiveTablePath) {
        return std::nullopt;
    }

    std::optional<int> number;
    std::optional<int> day;
    std::optional<int> favouriteId;
    // Each known parameter may appear once. An unknown name, a repeat, or a value that is not a
    // plain decimal number gives 400, as does a missing or out-of-range league.
    for (const auto& [key, value] : query) {
        std::optional<int>* into = key == LiveLeagueKey      ? &number
                                   : key == LiveDayKey       ? &day
                                   : key == LiveFavouriteKey ? &favouriteId
                                                             : nullptr;
        if (into == nullptr || into->has_value()) {
            return BadLiveRequest(); // an unknown or repeated parameter
        }
        *into = Number(value);
        if (!*into) {
            return BadLiveRequest();
        }
    }
    if (!number || *number < 1 || *number > LeagueCapacity) {
        return BadLiveRequest();
    }
    // Leagues are numbered from 1 in the query: liga=1 is eLiga 0.
    const auto liga = static_cast<eLiga>(*number - 1);
    const League* league = leagues_[static_cast<std::size_t>(liga)].get();
    if (league == nullptr) {
        // A valid league number whose league is not loaded gets 404 rather than 400.
        return Reply{404, AnswerKind::NotFound, NotFoundPage(), PageContentType, NoStoreHeaders};
    }
    int dayIndex = 0;
    if (day) {
        // An explicit day must lie between 1 and Days. Without one, the current matchday is used.
        if (*day < 1 || *day > league->Days) {
            return BadLiveRequest();
        }
        dayIndex = *day - 1;
    } else {
        dayIndex = CurrentDayIndex(liga, *league, today);
    }
    int favourite = NoFavourite;
    if (favouriteId) {
        // Takes the first slot whose team id matches and whose name is not empty; an id unknown in
        // this league gives 400.
        for (int slot = 0; slot < TeamCapacity && favourite == NoFavourite; ++slot) {
            if (TeamId(liga, slot) == *favouriteId && !TeamName(liga, slot).empty()) {
                favourite = slot;
            }
        }
        if (favourite == NoFavourite) {
            return BadLiveRequest(); // no team of this league
        }
    }

    // Without a favourite the variant comes from the fixed per-day slots. With one it comes from
    // the bounded cache, since favourites multiply the variants by the number of teams.
    const std::shared_ptr<const Variant> variant =
        favourite == NoFavourite ? Plain(*league, kind, page, liga, dayIndex)
                                 : Cached(*league, kind, page, liga, dayIndex, favourite);
    // A favourite's variant is one of many, made for this request: its forms are made
    // when asked for, as no background pass sees it.
    Reply reply =
        ResourceReply(AnswerKind::LiveFragment, *variant, headers, favourite != NoFavourite);
    // The reply holds a share of the variant, which the cache may evict while the reply is still
    // in use.
    reply.Owned = variant;
    return reply;
}

int LiveFragments::CurrentDayIndex(eLiga liga, const League& league, Date today) const {
    // Days since 1970, kept as a 32-bit serial to sit in the upper half of Current.
    const auto serial =
        static_cast<std::uint32_t>(std::chrono::sys_days(today).time_since_epoch().count());
    const std::uint64_t known = league.Current.load(std::memory_order_relaxed);
    // Relaxed ordering is enough because day and index travel in one atomic word. Threads racing
    // on a new day compute and store the same pair. The initial all-ones value matches no day, so
    // the first call always scans.
    if (known >> 32 == serial) {
        return static_cast<int>(known & 0xFFFFFFFFu);
    }
    // As the export window preselects it: today's matchday within the listed ones.
    const int current = CurrentDay(league.Matches, liga, false, today) - 1;
    // Clamps to both the listed days and Days: with ListDays 30, Days 34 and a current index of
    // 32, the result is 29. max(0, ...) keeps the upper bound at 0 when no day is listed.
    const int index =
        std::clamp(current, 0, std::max(0, std::min(league.ListDays, league.Days) - 1));
    league.Current.store(std::uint64_t{serial} << 32 | static_cast<std::uint32_t>(index),
                         std::memory_order_relaxed);
    return index;
}

std::string LiveFragments::HomepageSection() const {
    // The base, and later the league and team names, are escaped and converted. The fixed text is
    // written directly, without conversion.
    const std::string base = Cp1252ToUtf8(EscapeHtml(base_));
    std::string html =
        "<h2>Live-Tabellen f\xC3\xBCr Vereinsseiten</h2>\n"
        "<p>Tabelle und Spieltag jeder Liga, immer auf dem neuesten Stand: Der Server baut "
        "sie aus denselben Daten und mit denselben Bausteinen wie der HTML-Export des "
        "Programms. Eine ge\xC3\xA4nderte Saison ist binnen einer Sekunde hier; Browser "
        "d\xC3\xBCrfen eine Antwort " +
        std::to_string(LiveCacheSeconds) +
        " Sekunden behalten.</p>\n<ul>\n"
        "<li><code>" +
        base +
        "/live/tabelle?liga=1</code>: die Tabelle als HTML-Ausschnitt f\xC3\xBCr den eigenen "
        "Seitencode</li>\n<li><code>" +
        base +
        "/live/tabelle.html?liga=1</code>: dieselbe als kleine Seite f\xC3\xBCr ein "
        "<code>&lt;iframe&gt;</code></li>\n<li><code>" +
        base + "/live/spieltag?liga=1</code> und <code>" + base +
        "/live/spieltag.html?liga=1</code>: die Spiele eines Spieltags</li>\n"
        "<li><code>liga</code>: 1 bis 8 in der Reihenfolge 1. Bundesliga, 2. Bundesliga, "
        "3. Liga, Regionalliga Nord, Nordost, West, S\xC3\xBC"
        "dwest, Bayern</li>\n"
        "<li><code>spieltag</code> (wahlweise): die Nummer des Spieltags; ohne ihn der "
        "aktuelle</li>\n"
        "<li><code>favorit</code> (wahlweise): die Vereinsnummer des Lieblingsvereins, der "
        "fett und blau erscheint (siehe unten)</li>\n</ul>\n"
        "<h3>Zum Einbinden</h3>\n";
    for (eLiga liga = 0; liga < LeagueCapacity; ++liga) {
        // Only loaded leagues get an embed example.
        if (!leagues_[static_cast<std::size_t>(liga)]) {
            continue;
        }
        const std::string name = Utf8Escaped(LeagueName(liga, false));
        // The suggested iframe height grows by 23 per team from 140: 18 teams give 554.
        const int height = 140 + 23 * TeamCount(liga);
        html += "<p>" + name + ":</p>\n<pre><code>&lt;iframe src=&quot;" + base +
                "/live/tabelle.html?liga=" + std::to_string(liga + 1) +
                "&quot; width=&quot;600&quot; height=&quot;" + std::to_string(height) +
                "&quot; title=&quot;" + name + "&quot;&gt;&lt;/iframe&gt;</code></pre>\n";
        html += "<details><summary>Vereinsnummern</summary>\n<p>";
        bool first = true;
        // Lists each non-empty team slot with its id, the same ids Answer accepts for the
        // favourite parameter.
        for (int slot = 0; slot < TeamCapacity; ++slot) {
            if (TeamName(liga, slot).empty()) {
                continue;
            }
            html += first ? "" : ", ";
            html += Utf8Escaped(TeamName(liga, slot)) + " " + std::to_string(TeamId(liga, slot));
            first = false;
        }
        html += "</p>\n</details>\n";
    }
    return html;
}

Date LocalToday() {
    const std::tm local = LocalTimeNow();
    // std::tm counts years from 1900 and months from 0, hence the additions.
    return Date{std::chrono::year{local.tm_year + 1900},
                std::chrono::month{static_cast<unsigned>(local.tm_mon + 1)},
                std::chrono::day{static_cast<unsigned>(local.tm_mday)}};
}

} // namespace vrk
