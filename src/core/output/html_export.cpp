#include "core/output/html_export.h"

#include "core/season/catalogue.h"
#include "core/season/match_store.h"
#include "core/season/standings.h"
#include "core/support/numbers.h"
#include "core/support/product.h"

#include <memory>

namespace vrk {
namespace {

// The fixed pieces of the output, byte for byte as the fragments have always read.
// clang-format off
constexpr std::string_view T1 = "<!-- Tabelle START -->";
constexpr std::string_view T2 = "<table style=\"padding: 0px 3px 0px 3px; width:580px; border:1px solid #000000; border-bottom:0px; font-family:Arial; font-size:12pt; font-weight:bold; color:#000000; background-color:#DDDDDD;\"><tr><td>";
constexpr std::string_view T3 = "</td><td style=\"text-align:right;\">";
constexpr std::string_view T4 = ". Spieltag</td></tr></table>";
constexpr std::string_view T5 = "<table cellspacing=\"1px\" style=\"width:580px; border:1px solid #000000; font-family:Arial; font-size:10pt\"><tr style=\"background-color:#000000; color:#FFFFFF;\"><td><b>&nbsp;Platz&nbsp;</b></td><td><b>&nbsp;Mannschaft&nbsp;</b></td><td><b>&nbsp;Spiele&nbsp;</b></td><td style=\"width:30px; text-align:center;\"><b>S</b></td><td style=\"width:30px; text-align:center;\"><b>U</b></td><td style=\"width:30px; text-align:center;\"><b>N</b></td><td style=\"width:50px; text-align:center;\"><b>&nbsp;Tore&nbsp;</b></td><td style=\"width:45px; text-align:center;\"><b>&nbsp;Diff.&nbsp;</b></td><td><b>&nbsp;Punkte&nbsp;</b></td></tr>";
constexpr std::string_view T6 = "<tr style=\"background-color:#";
constexpr std::string_view T7 = ";\">";
constexpr std::string_view T8 = "<td style=\"text-align:right\"><b>";
constexpr std::string_view T9 = "</b>&nbsp;";
constexpr std::string_view T10 = "&nbsp;&nbsp;</td>";
constexpr std::string_view T11 = "<td>";
constexpr std::string_view T12 = "</td>";
constexpr std::string_view T13 = "<td style=\"text-align:center\">";
constexpr std::string_view T14 = "<td style=\"text-align:center\"><b>";
constexpr std::string_view T15 = "</b></td>";
constexpr std::string_view T16 = "</tr>";
constexpr std::string_view T17 = "</table>";
constexpr std::string_view T18 = "<table style=\"text-align:right; padding: 0px 3px 0px 3px; width:580px; border:0px; font-family:Arial; font-size:8pt; color:FFFFFF; background-color:#000000;\"><tr><td style=\"text-align:center;\"><a href=\"";
constexpr std::string_view T19 = "\" target=\"_blank\" style=\"font-decoration:underlined; color:#FFFFFF;\" title=\"";
constexpr std::string_view T20 = "\"><img src=\"";
constexpr std::string_view T21 = "\" /></a></td></tr></table><br /><br />";
constexpr std::string_view T22 = "<!-- Tabelle ENDE -->";
constexpr std::string_view T23 = "<!-- Spieltag START -->";
constexpr std::string_view T24 = "<table cellspacing=\"1px\" style=\"width:580px; border:1px solid #000000; font-family:Arial; font-size:10pt\"><tr style=\"background-color:#000000; color:#FFFFFF;\"><td style=\"width:110px;\"><b>&nbsp;Datum&nbsp;</b></td><td style=\"text-align:right; width:200px;\"><b>&nbsp;Heimmannschaft&nbsp;</b></td><td style=\"width:50px;\"></td><td style=\"text-align:left; width:200px;\"><b>&nbsp;Gastmannschaft&nbsp;</b></td></tr>";
constexpr std::string_view T25 = "<tr style=\"background-color:#DDF0DD;\">";
constexpr std::string_view T26 = "<td style=\"width:100px;\">&nbsp;";
constexpr std::string_view T27 = "&nbsp;</td>";
constexpr std::string_view T28 = "<td style=\"width:220px; text-align:right;\">";
constexpr std::string_view T29 = " : ";
constexpr std::string_view T30 = "<td style=\"text-align:center\">&nbsp;:&nbsp;</td>";
constexpr std::string_view T31 = "<td style=\"width:220px; text-align:left;\">&nbsp;";
constexpr std::string_view T32 = "<!-- Spieltag ENDE -->";
constexpr std::string_view T33 = "<b><span style=\"color:blue;\">";
constexpr std::string_view T34 = "</span></b>";
constexpr std::string_view T35 = "<img src=\"";
constexpr std::string_view T36 = "n.gif\" style=\"vertical-align:middle;\" />";
constexpr std::string_view T37 = "p.gif\" style=\"vertical-align:middle;\" />";
constexpr std::string_view T38 = "m.gif\" style=\"vertical-align:middle;\" />";
constexpr std::string_view T39 = "t/a/";
constexpr std::string_view T40 = ".gif\" style=\"vertical-align:middle;\" />";
// clang-format on

constexpr std::string_view CRLF = "\r\n";

bool NamesMatchday(eLiga liga, int dayIndex) {
    return IsLeague(liga) && dayIndex >= 0 && dayIndex < DayCapacity;
}

// The black bar with the program logo linking to the homepage in a new window.
std::string FooterPiece(std::string_view server) {
    std::string text(T18);
    text.append(EscapeHtml(HomepageAddress(server))).append(T19).append(ProductTitle).append(T20);
    text.append(EscapeHtml(LogoImageAddress(server))).append(T21);
    return text;
}

std::string TitlePiece(eLiga liga, int dayIndex) {
    std::string text(T2);
    text.append(LeagueName(liga, false)).append(T3).append(std::to_string(dayIndex + 1));
    text.append(T4);
    return text;
}

std::string CentredCell(const std::string& content, bool favourite) {
    return std::string(T13) + HighlightFavourite(content, favourite) + std::string(T12);
}

std::string TableRow(eLiga liga, int position, int slot, const StandingRow& team,
                     const std::string& rankImage, bool favourite, std::string_view server) {
    std::string row(T6);
    row.append(RowColourHtml(liga, position)).append(T7);
    row.append(T8).append(HighlightFavourite(std::to_string(position + 1), favourite));
    row.append(T9).append(rankImage).append(T10);
    row.append(T11).append(TeamLogoImage(liga, slot, server)).append(" ");
    row.append(HighlightFavourite(EscapeHtml(team.Name), favourite)).append(T12);
    for (const std::int16_t count : {team.Played, team.Won, team.Drawn, team.Lost}) {
        row.append(CentredCell(std::to_string(count), favourite));
    }
    row.append(CentredCell(std::to_string(team.GoalsFor) + ":" + std::to_string(team.GoalsAgainst),
                           favourite));
    row.append(CentredCell(std::to_string(team.GoalDiff), favourite));
    row.append(T14).append(HighlightFavourite(std::to_string(team.Points), favourite)).append(T15);
    row.append(T16);
    return row;
}

} // namespace

std::string HighlightFavourite(std::string_view text, bool flag) {
    if (!flag) {
        return std::string(text);
    }
    std::string highlighted(T33);
    highlighted.append(text).append(T34);
    return highlighted;
}

std::string RowColourHtml(eLiga liga, int position) {
    const std::string colour = RowColourText(liga, position); // "&HBBGGRR"
    if (colour.size() != 8) {
        return {};
    }
    return colour.substr(6, 2) + colour.substr(4, 2) + colour.substr(2, 2);
}

std::string RankChangeImage(int currentRank, int previousRank, std::string_view serverAddress) {
    std::string image(T35);
    image.append(EscapeHtml(ImageBaseAddress(serverAddress)));
    if (currentRank == previousRank) {
        image.append(T36);
    } else if (currentRank < previousRank) {
        image.append(T37);
    } else {
        image.append(T38);
    }
    return image;
}

std::string TeamLogoImage(eLiga liga, int slot, std::string_view serverAddress) {
    std::string image(T35);
    image.append(EscapeHtml(ImageBaseAddress(serverAddress)))
        .append(T39)
        .append(std::to_string(TeamId(liga, slot)));
    image.append(T40);
    return image;
}

std::string TeamLogoByName(eLiga liga, std::string_view name, std::string_view serverAddress) {
    if (name.empty()) {
        return {};
    }
    for (int slot = 0; slot < TeamCapacity; ++slot) {
        if (SameText(TeamName(liga, slot), name, 0)) {
            return TeamLogoImage(liga, slot, serverAddress);
        }
    }
    return {};
}

std::string EscapeHtml(std::string_view text) {
    std::string escaped;
    escaped.reserve(text.size());
    for (const char c : text) {
        switch (c) {
        case '&':
            escaped += "&amp;";
            break;
        case '<':
            escaped += "&lt;";
            break;
        case '>':
            escaped += "&gt;";
            break;
        case '"':
            escaped += "&quot;";
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}

std::string BuildTableHtml(const MatchStore& matches, eLiga liga, int dayIndex, int favourite,
                           Date today, std::string_view serverAddress) {
    if (!NamesMatchday(liga, dayIndex)) {
        return {};
    }
    const auto current = std::make_unique<StandingsTable>();
    std::int16_t day = static_cast<std::int16_t>(dayIndex + 1);
    ComputeStandings(*current, matches, liga, day, today);
    std::unique_ptr<StandingsTable> previous;
    if (dayIndex > 0) {
        previous = std::make_unique<StandingsTable>();
        std::int16_t dayBefore = static_cast<std::int16_t>(dayIndex);
        ComputeStandings(*previous, matches, liga, dayBefore, today);
    }

    std::string html(T1);
    html.append(CRLF).append(TitlePiece(liga, dayIndex)).append(T5);
    for (int position = 0; position < TeamCapacity; ++position) {
        for (int slot = 0; slot < TeamCapacity; ++slot) {
            const StandingRow& team = (*current)(liga, slot);
            if (team.Name.empty() || team.Rank != position + 1) {
                continue;
            }
            const std::string rankImage =
                previous ? RankChangeImage(team.Rank, (*previous)(liga, slot).Rank, serverAddress)
                         : RankChangeImage(0, 0, serverAddress);
            html.append(
                TableRow(liga, position, slot, team, rankImage, slot == favourite, serverAddress));
        }
    }
    html.append(T17)
        .append(FooterPiece(serverAddress))
        .append(CRLF)
        .append(T22)
        .append(CRLF)
        .append(CRLF);
    return html;
}

std::string BuildMatchdayHtml(const MatchStore& matches, eLiga liga, int dayIndex, int favourite,
                              std::string_view serverAddress) {
    if (!NamesMatchday(liga, dayIndex)) {
        return {};
    }
    // An unused catalogue position has no name, and an empty name is no team to mark.
    const std::string& favouriteName = TeamName(liga, favourite);

    std::string html(T23);
    html.append(CRLF).append(TitlePiece(liga, dayIndex)).append(T24);
    for (int slot = 0; slot < MatchesPerDay(liga); ++slot) {
        const MatchRecord& match = matches(slot, liga, dayIndex);
        const bool homeFlag = !favouriteName.empty() && SameText(favouriteName, match.HomeTeam, 0);
        const bool awayFlag = !favouriteName.empty() && SameText(favouriteName, match.AwayTeam, 0);
        html.append(T25);
        html.append(T26).append(EscapeHtml(match.KickOff)).append(T27);
        html.append(T28).append(HighlightFavourite(EscapeHtml(match.HomeTeam), homeFlag));
        html.append(" ").append(TeamLogoByName(liga, match.HomeTeam, serverAddress)).append(T27);
        if (match.HasResult) {
            html.append(T13).append(std::to_string(match.HomeGoals)).append(T29);
            html.append(std::to_string(match.AwayGoals)).append(T12);
        } else {
            html.append(T30);
        }
        html.append(T31).append(TeamLogoByName(liga, match.AwayTeam, serverAddress)).append(" ");
        html.append(HighlightFavourite(EscapeHtml(match.AwayTeam), awayFlag)).append(T12);
        html.append(T16);
    }
    html.append(T17)
        .append(FooterPiece(serverAddress))
        .append(CRLF)
        .append(T32)
        .append(CRLF)
        .append(CRLF);
    return html;
}

std::string RepairExportFileName(std::string fileName) {
    const auto endsWith = [&fileName](std::string_view ending) {
        return fileName.size() >= ending.size() &&
               SameText(std::string_view(fileName).substr(fileName.size() - ending.size()), ending,
                        1);
    };
    if (fileName.ends_with(".*")) {
        fileName.resize(fileName.size() - 2);
    }
    if (endsWith(".html.html")) {
        fileName.resize(fileName.size() - 5);
    } else if (endsWith(".txt.txt") || endsWith(".htm.htm")) {
        fileName.resize(fileName.size() - 4);
    }
    return fileName;
}

int StoredFavourite(std::string_view stored, eLiga liga) {
    constexpr int FirstTeam = 0;
    const std::optional<std::int16_t> value = ReadInt16(stored);
    if (!value) {
        return FirstTeam;
    }
    if (*value == NoFavourite) {
        return NoFavourite;
    }
    return TeamName(liga, *value).empty() ? FirstTeam : *value;
}

std::string ExportDoneMessage(std::string_view fileName) {
    std::string text = "Daten erfolgreich nach \"";
    text.append(fileName).append("\" exportiert.");
    return text;
}

} // namespace vrk
