#pragma once

// The printout of a table and/or a matchday: plain lines in a fixed-pitch font, aligned
// with blanks. Built here as data; the desktop sends the lines to a printer.

#include "core/season/league.h"
#include "core/support/clock.h"

#include <chrono>
#include <string>
#include <vector>

namespace vrk {

class MatchStore;

struct PrintLine {
    std::string Text; // Windows-1252
    std::string FontName;
    int FontSize = 0;
    bool Bold = false;
    friend bool operator==(const PrintLine&, const PrintLine&) = default;
};

// Collects lines with the font state a printer would have.
class PrintJob {
public:
    void SetFont(std::string name) { font_ = std::move(name); }
    void SetSize(int points) { size_ = points; }
    void SetBold(bool bold) { bold_ = bold; }
    void Print(std::string text = {}) { lines_.push_back({std::move(text), font_, size_, bold_}); }
    const std::vector<PrintLine>& Lines() const { return lines_; }

private:
    std::vector<PrintLine> lines_;
    std::string font_;
    int size_ = 10;
    bool bold_ = false;
};

struct PrintRequest {
    eLiga Liga = 0;
    int Day = 1;
    bool Table = true;
    bool Matchday = false;
    bool MatchdaysAvailable = true;      // as the main window reports them
    std::chrono::sys_seconds LocalNow{}; // for the footer
    Date Today{};                        // for the tables' current matchday
};

void PrintTitle(PrintJob& job, const MatchStore& matches, const PrintRequest& request);
void PrintMatchday(PrintJob& job, const MatchStore& matches, const PrintRequest& request);
void PrintTable(PrintJob& job, const MatchStore& matches, const PrintRequest& request);
void PrintFooter(PrintJob& job, std::chrono::sys_seconds localNow);

// Title, then the matchday and the table as asked, then the footer.
std::vector<PrintLine> BuildPrintout(const MatchStore& matches, const PrintRequest& request);

// "Samstag" for a date.
std::string GermanWeekdayName(Date date);

} // namespace vrk
