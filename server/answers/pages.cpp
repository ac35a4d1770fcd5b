#include "answers/pages.h"

#include "core/output/html_export.h"
#include "core/season/catalogue.h"
#include "core/season/cp1252.h"
#include "core/support/product.h"

#include <cstdint>
#include <cstdio>
#include <vector>

namespace vrk {
namespace {

// Page-wide style: readable on a phone and on a desktop, the logo on the black bar the
// exported fragments end with.
constexpr std::string_view Style =
    "body{margin:0;font-family:Arial,'Liberation Sans',sans-serif;color:#1a1a1a;"
    "background:#f4f6f2;line-height:1.45}"
    "header{background:#000;color:#fff;padding:8px 16px;display:flex;align-items:center;"
    "flex-wrap:wrap;gap:16px}"
    "header img{display:block}"
    "nav a{color:#fff;margin-right:14px}"
    "main{max-width:760px;margin:0 auto;padding:8px 16px 24px;background:#fff}"
    "h1{font-size:1.6em;margin:0.6em 0 0.3em}"
    "h2{font-size:1.2em;border-bottom:2px solid #2e8b4e;padding-bottom:2px;margin-top:1.4em}"
    "h3{font-size:1em;margin:1em 0 0.2em}"
    ".news{background:#ddf0dd;border-left:4px solid #2e8b4e;padding:6px 10px}"
    "pre{background:#eef0ec;padding:8px;overflow-x:auto}"
    "footer{max-width:760px;margin:0 auto;padding:8px 16px;font-size:0.85em;color:#555}";

// A single name for HTML escaping, so every page helper escapes its inserted text in the same way.
std::string Escaped(std::string_view utf8) {
    return EscapeHtml(utf8);
}

// An outside address for an href: bytes a URI may not hold (blanks, quotes, angle
// brackets, non-ASCII) percent-encoded, then escaped for the attribute.
std::string AddressAttribute(std::string_view address) {
    // Upper-case hex digits, indexed by each half of a byte.
    constexpr std::string_view Hex = "0123456789ABCDEF";
    // Printable ASCII characters a URI may not hold; the percent sign is not among them, so an
    // address that is already percent-encoded passes through unchanged rather than being encoded
    // twice.
    constexpr std::string_view Unsafe = " \"<>\\^`{|}";
    std::string uri;
    for (const char c : address) {
        const auto byte = static_cast<unsigned char>(c);
        // Bytes up to 0x20 cover the control characters and the blank; bytes from 0x7F cover DEL
        // and every byte of a multi-byte UTF-8 character, each encoded on its own, so "é" (0xC3
        // 0xA9) becomes "%C3%A9" and "a b" becomes "a%20b".
        if (byte <= 0x20 || byte >= 0x7F || Unsafe.find(c) != std::string_view::npos) {
            uri += '%';
            uri += Hex[byte >> 4];
            uri += Hex[byte & 0x0F];
        } else {
            uri += c;
        }
    }
    // Percent-encoding comes first and HTML escaping second, so characters a URI allows but an
    // attribute must not hold raw (such as &) are still escaped for the href.
    return Escaped(uri);
}

// Eight hexadecimal digits of a hash of the style sheet.
const std::string& StyleVersion() {
    // The static local is computed on first call only, and its initialisation is thread-safe under
    // C++11 rules. Because Style is a compile-time constant, the version stays the same for the
    // whole run.
    static const std::string version = [] {
        // A 32-bit FNV-1a hash over the style sheet's bytes: each byte is XORed in, then the value
        // is multiplied, wrapping modulo 2^32.
        std::uint32_t hash = 2166136261u;
        for (const char c : Style) {
            hash = (hash ^ static_cast<std::uint8_t>(c)) * 16777619u;
        }
        // Nine bytes: eight zero-padded hex digits plus the terminating null that snprintf writes.
        char text[9];
        std::snprintf(text, sizeof text, "%08x", static_cast<unsigned>(hash));
        return std::string(text);
    }();
    return version;
}

// Every link here is relative ("./", "?s=..."), so the page works under whatever address the
// server is reached at.
std::string PageStart(std::string_view title) {
    std::string page = "<!DOCTYPE html>\n<html lang=\"de\">\n<head>\n<meta charset=\"utf-8\">\n"
                       "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
                       "<title>";
    // The title is escaped because callers pass literals with non-ASCII text and could pass other
    // text.
    page += Escaped(title);
    page += "</title>\n<link rel=\"stylesheet\" href=\"";
    page += StyleSheetPath;
    // The "?v=" query changes whenever Style's bytes change. A browser that keeps the sheet cached
    // therefore fetches a new URL at once after an edit.
    page += "?v=";
    page += StyleVersion();
    page += "\">\n</head>\n<body>\n<header><a href=\"./\"><img src=\"i/";
    page += LogoImageName;
    page += "\" alt=\"VRK 19/20\"></a>\n<nav><a href=\"./\">Startseite</a> <a href=\"?s=";
    page += DownloadPageName;
    page += "\">Herunterladen</a> <a href=\"?s=";
    page += ReportPageName;
    page += "\">Fehler melden</a></nav></header>\n<main>\n";
    return page;
}

// Closes the main element and body that PageStart opened, so the two must always be used as a pair
// around a page's content.
std::string PageEnd(const PageTexts& texts) {
    std::string page = "</main>\n<footer>";
    page += Escaped(Cp1252ToUtf8(CopyrightNotice()));
    page += " &middot; <a href=\"?s=" + std::string(DonationPageName) + "\">Spenden</a>";
    page += " &middot; <a href=\"?s=" + std::string(FanClubPageName) + "\">Fanclub</a>";
    // The support link appears only when the deployment names a mail address; the href is
    // percent-encoded and the visible text only escaped.
    if (!texts.Site.SupportMail.empty()) {
        page += " &middot; Support: <a href=\"mailto:" + AddressAttribute(texts.Site.SupportMail) +
                "\">" + Escaped(texts.Site.SupportMail) + "</a>";
    }
    page += "</footer>\n</body>\n</html>\n";
    return page;
}

// Splits text on LF into views into the caller's text, which must outlive the result. "a\nb" gives
// ["a","b"], a trailing "\n" adds no empty last line, "\n\nx" gives ["","","x"], and empty text
// gives no lines.
std::vector<std::string_view> Lines(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        lines.push_back(text.substr(0, end));
        if (end == std::string_view::npos) {
            break;
        }
        text.remove_prefix(end + 1);
    }
    return lines;
}

// The change history: each entry's first line a heading, its "- " lines a list.
// firstOnly gives the newest entry alone.
std::string HistoryHtml(std::string_view history, bool firstOnly) {
    std::string html;
    bool inList = false;
    bool inEntry = false;
    int entries = 0;
    const auto closeList = [&] {
        if (inList) {
            html += "</ul>\n";
            inList = false;
        }
    };
    // A list line never sets inEntry, so list lines that appear before any heading still become a
    // list.
    for (const std::string_view line : Lines(history)) {
        if (line.empty()) {
            closeList();
            inEntry = false;
            continue;
        }
        if (line.starts_with("- ")) {
            if (!inList) {
                html += "<ul>\n";
                inList = true;
            }
            html += "<li>" + Escaped(line.substr(2)) + "</li>\n";
            continue;
        }
        closeList();
        if (!inEntry) {
            if (firstOnly && entries == 1) {
                break;
            }
            ++entries;
            inEntry = true;
            html += "<h3>" + Escaped(line) + "</h3>\n";
        } else {
            html += "<p>" + Escaped(line) + "</p>\n";
        }
    }
    // Closes a list left open by the last line or by the break, so the HTML stays balanced.
    closeList();
    return html;
}

std::string VersionText(const PageTexts& texts) {
    // Falls back to the built-in ProductVersion when the data folder gives no version or an empty
    // one.
    return texts.Version && !texts.Version->empty() ? *texts.Version : std::string(ProductVersion);
}

// Where the report page sends a report: the support mail address, or, when the
// deployment names none, the one who runs the server.
std::string ReportContact(const Deployment& site) {
    // The result is inserted into the page as HTML. The text without an address holds no markup,
    // and the address is escaped and percent-encoded where it is inserted.
    if (site.SupportMail.empty()) {
        return "Für diesen Server ist keine Support-Adresse eingetragen: Bitte wenden Sie "
               "sich an den, der ihn betreibt oder der Ihnen das Programm gegeben hat.";
    }
    return "Schreiben Sie eine E-Mail an <a href=\"mailto:" + AddressAttribute(site.SupportMail) +
           "\">" + Escaped(site.SupportMail) + "</a>.";
}

} // namespace

std::string_view PageStyleSheet() {
    return Style;
}

std::string HomepageHtml(const PageTexts& texts) {
    std::string page = PageStart("VRK 19/20 - Die deutschen Fußball-Ligen 2019/2020");
    page += "<h1>VRK 19/20</h1>\n<p>Die deutschen Fußball-Ligen der Saison 2019/2020 auf "
            "dem eigenen Rechner.</p>\n";
    // The news paragraph is left out when the news text is missing or empty.
    if (texts.News && !texts.News->empty()) {
        page += "<p class=\"news\"><strong>Aktuell:</strong> " + Escaped(*texts.News) + "</p>\n";
    }
    page += "<h2>Was das Programm kann</h2>\n"
            "<p>VRK 19/20 verfolgt die acht deutschen Fußball-Ligen der Saison 2019/2020: die "
            "1. und 2. Bundesliga, die 3. Liga und die Regionalligen Nord, Nordost, West, "
            "Südwest und Bayern. Es</p>\n<ul>\n"
            "<li>lädt Spielpläne und Ergebnisse aller Ligen von diesem Datenserver,</li>\n"
            "<li>berechnet die Tabelle nach jedem Spieltag, auch mit selbst eingetragenen oder "
            "korrigierten Ergebnissen,</li>\n"
            "<li>druckt Tabellen und Spieltage,</li>\n"
            "<li>schreibt Tabelle und Spieltag als HTML-Baustein für die Internetseite des "
            "Vereins; Wappen, Pfeile und Logo darin kommen von diesem Server,</li>\n"
            "<li>sichert alle Daten und Einstellungen in einer Datei und liest sie wieder "
            "ein,</li>\n"
            "<li>zeigt für jede Mannschaft den Saisonverlauf und die Plätze, die sie noch "
            "erreichen kann.</li>\n</ul>\n";
    page += "<h2>Herunterladen</h2>\n<p>Die neueste Version ist <strong>" +
            Escaped(VersionText(texts)) +
            "</strong>. VRK 19/20 gibt es als Debian-Paket: <a href=\"?s=" +
            std::string(DownloadPageName) + "\">zur Download-Seite</a>.</p>\n";
    // The homepage shows the whole history, and the download page only the newest entry.
    if (texts.History && !texts.History->empty()) {
        page += "<h2>Versionsgeschichte</h2>\n" + HistoryHtml(*texts.History, false);
    }
    // Inserted as is, because LiveSection is already HTML.
    page += texts.LiveSection;
    page += "<h2>Datenquellen und Lizenz</h2>\n"
            "<p>Spielpläne, Anstoßzeiten und Ergebnisse der 1. und 2. Bundesliga und der 3. "
            "Liga 2019/2020 stammen aus den Daten des openfootball-Projekts. Sie sind "
            "gemeinfrei (CC0 1.0 Universell), ebenso die Datendateien dieses Servers.</p>\n"
            "<p>Die Regionalligen Nord, Nordost, West und Südwest haben ihre wirklichen "
            "Spielpläne und Ergebnisse 2019/2020: Spieltage, Termine, Anstoßzeiten und "
            "Ergebnisse nach weltfussball.de (worldfootball.net), die Ergebnisse der "
            "zurückgezogenen Mannschaften Rot-Weiß Erfurt und SG Wattenscheid 09 nach "
            "Spielberichten von Presse und Vereinen. Diese Spiele zählen hier, wie sie gespielt "
            "wurden; die offiziellen Tabellen haben sie gestrichen. Die Saison wurde im März "
            "2020 unterbrochen und später abgebrochen: nie gespielte Spiele stehen ohne "
            "Ergebnis im Plan, ihre Anstoßzeit ist geschätzt. Der Abzug von 9 Punkten für "
            "Wacker Nordhausen ist in den Tabellen nicht abgerechnet.</p>\n"
            "<p>Der Spielplan der Regionalliga Bayern ist <strong>erzeugt</strong> (eine Hin- "
            "und Rückrunde an Samstagen ab Ende Juli 2019 mit Winterpause), nicht der "
            "offizielle, und enthält keine Ergebnisse: Die Liga wurde bis 2021 verlängert, "
            "einen öffentlichen Spielplan für 2019/2020 gibt es nicht.</p>\n"
            "<p>Fehler in den Daten oder im Programm? <a href=\"?s=" +
            std::string(ReportPageName) + "\">Fehler melden</a>.</p>\n";
    page += PageEnd(texts);
    return page;
}

std::string ReportPageHtml(const PageTexts& texts) {
    std::string page = PageStart("Fehler melden - VRK 19/20");
    page += "<h1>Fehler melden</h1>\n"
            "<p>Sie haben einen Fehler in VRK 19/20 gefunden, eine falsche Ansetzung oder ein "
            "falsches Ergebnis? " +
            ReportContact(texts.Site) + "</p>\n";
    page += "<h2>Was in die Nachricht gehört</h2>\n<ul>\n"
            "<li>die Programmversion (im Programm unter &bdquo;Info&ldquo;; die neueste ist " +
            Escaped(VersionText(texts)) +
            "),</li>\n"
            "<li>die Liga und den Spieltag, um die es geht,</li>\n"
            "<li>was Sie getan haben, Schritt für Schritt, und was Sie stattdessen erwartet "
            "hätten,</li>\n"
            "<li>den genauen Text einer Meldung, die das Programm gezeigt hat,</li>\n"
            "<li>Ihr Betriebssystem und ob das Programm über einen Proxy-Server ins Internet "
            "geht (unter &bdquo;Einstellungen...&ldquo;),</li>\n"
            "<li>bei falschen Daten: die richtige Ansetzung oder das richtige Ergebnis und "
            "woher Sie es haben.</li>\n</ul>\n"
            "<p>Ein Bildschirmfoto des Programmfensters hilft oft mehr als viele Worte. Bitte "
            "schicken Sie keine Passwörter mit, auch nicht das des Proxy-Servers.</p>\n";
    page += PageEnd(texts);
    return page;
}

std::string DownloadPageHtml(const PageTexts& texts) {
    // Escaped once and reused: in the heading, in the file name of the build instructions, and in
    // the install command.
    const std::string version = Escaped(VersionText(texts));
    std::string page = PageStart("Herunterladen - VRK 19/20");
    page += "<h1>VRK 19/20 herunterladen</h1>\n<p>Neueste Version: <strong>" + version +
            "</strong></p>\n";
    page += "<h2>Debian-Paket</h2>\n"
            "<p>VRK 19/20 gibt es als Debian-Paket <code>vrk1920</code> für Debian 12 "
            "(bookworm). Es bringt das Programm <code>vrk</code> (im Menü &bdquo;VRK "
            "19/20&ldquo; unter Sport), den Datenserver <code>vrk-dataserver</code> mit den "
            "Saisondaten und die Bilder dieser Seiten.</p>\n";
    if (!texts.Packages.empty()) {
        page += "<ul>\n";
        for (const std::string& package : texts.Packages) {
            // rfind returns npos when there is no '/', and npos + 1 wraps to 0, so the whole path
            // becomes the name. "dl/vrk1920_1.0_amd64.deb" gives "vrk1920_1.0_amd64.deb".
            const std::string name = package.substr(package.rfind('/') + 1);
            // The package path is a relative path in the web folder; it is only escaped, not
            // percent-encoded.
            page += "<li><a href=\"" + Escaped(package) + "\">" + Escaped(name) + "</a></li>\n";
        }
        page += "</ul>\n";
    } else {
        page += "<p>Auf diesem Server liegt zurzeit kein fertiges Paket. Es entsteht aus den "
                "Quellen des Programms: <code>scripts/test</code> (oder "
                "<code>scripts/run</code>) baut alles im Ordner <code>build/</code>, dann "
                "schreibt</p>\n<pre>cd build &amp;&amp; cpack -G DEB</pre>\n<p>das Paket "
                "<code>vrk1920_" +
                version +
                "_&lt;Architektur&gt;.deb</code>. Wer diesen Server betreibt, legt es in den "
                "Ordner <code>dl/</code> seines Web-Ordners; dann steht es hier zum "
                "Herunterladen.</p>\n";
    }
    page += "<h2>Installieren</h2>\n<pre>sudo apt install ./vrk1920_" + version +
            "_*.deb</pre>\n<p>apt holt die nötigen Pakete (Qt 6, die Liberation-Schriften) "
            "dazu. Gestartet wird das Programm aus dem Menü oder mit <code>vrk</code>.</p>\n";
    if (texts.History && !texts.History->empty()) {
        page += "<h2>Neu in dieser Version</h2>\n" + HistoryHtml(*texts.History, true);
    }
    page += PageEnd(texts);
    return page;
}

} // namespace vrk

namespace vrk {

std::string DonationPageHtml(const PageTexts& texts) {
    const BankAccount& bank = texts.Site.Bank;
    const std::string_view outside = texts.Site.DonationPage;
    std::string page = PageStart("Spenden - VRK 19/20");
    page += "<h1>Spenden</h1>\n";
    // With neither a named bank account nor an outside donation page, the page explains this and
    // returns early, before the appeal text.
    if (!bank.Named() && outside.empty()) {
        page += "<p>Für diesen Server ist keine Bankverbindung und keine Spendenseite "
                "eingetragen; über ihn nimmt VRK 19/20 keine Spenden an.</p>\n"
                "<p>Wer diesen Server betreibt, nennt sein Konto in der Datei "
                "<code>deployment.cmake</code> der Quellen des Programms; dann steht es hier "
                "und im Info-Fenster des Programms.</p>\n";
        page += PageEnd(texts);
        return page;
    }
    page += "<p>Wenn Sie für dieses Programm eine Spende abgeben möchten, stehen Ihnen "
            "folgende Möglichkeiten zur Verfügung:</p>\n";
    if (bank.Named()) {
        page += "<h2>Per Banküberweisung</h2>\n<table>\n";
        // The row names are fixed literals and are inserted unescaped; only the values come from
        // the deployment.
        const struct {
            std::string_view Name;
            std::string Value;
        } rows[] = {{"Empfänger", std::string(bank.Holder)},
                    {"IBAN", bank.Iban.empty() ? std::string() : GroupedIban(bank.Iban)},
                    {"BIC", std::string(bank.Bic)},
                    {"Bank", std::string(bank.BankName)}};
        for (const auto& row : rows) {
            // Empty fields leave out their row, so a partly filled account still gives a valid
            // table.
            if (!row.Value.empty()) {
                page += "<tr><th scope=\"row\">" + std::string(row.Name) + "</th><td>" +
                        Escaped(row.Value) + "</td></tr>\n";
            }
        }
        page += "</table>\n";
    }
    if (!outside.empty()) {
        page += "<h2>Online</h2>\n<p><a href=\"" + AddressAttribute(outside) + "\">" +
                Escaped(outside) + "</a></p>\n";
    }
    page += "<p>Durch Ihre Spende geben Sie dem Programmierer die Möglichkeit, das Programm "
            "kontinuierlich weiterzuentwickeln und auf dem neuesten Stand zu halten. Vielen "
            "Dank!</p>\n";
    page += PageEnd(texts);
    return page;
}

std::string FanClubPageHtml(const PageTexts& texts) {
    std::string page = PageStart("Fanclub - VRK 19/20");
    page += "<h1>Fanclub</h1>\n";
    if (texts.Site.FanClubPage.empty()) {
        page += "<p>Für diesen Server ist keine Fanclub-Seite eingetragen.</p>\n";
    } else {
        page += "<p>Zum Fanclub: <a href=\"" + AddressAttribute(texts.Site.FanClubPage) + "\">" +
                Escaped(texts.Site.FanClubPage) + "</a></p>\n";
    }
    page += "<h2>Die Vereine der Saison 2019/2020</h2>\n";
    // Walks every league slot up to LeagueCapacity, writing a heading and a list for each one,
    // even when the list has no items.
    for (eLiga liga = 0; liga < LeagueCapacity; ++liga) {
        page += "<h3>" + Escaped(Cp1252ToUtf8(LeagueName(liga, true))) + "</h3>\n<ul>\n";
        // Empty team names mark unused positions and are skipped.
        for (int position = 0; position < TeamCapacity; ++position) {
            const std::string& name = TeamName(liga, position);
            if (name.empty()) {
                continue;
            }
            // The logo's alt text is empty because the club name follows right after it.
            page += "<li><img src=\"i/t/a/" + std::to_string(TeamId(liga, position)) +
                    ".gif\" alt=\"\"> " + Escaped(Cp1252ToUtf8(name)) + "</li>\n";
        }
        page += "</ul>\n";
    }
    page += PageEnd(texts);
    return page;
}

} // namespace vrk
