// Timing and reporting for the benchmark programs. Each program prints its
// results as tab-separated rows on standard output ("ROW\t..."), which
// tools/bench collects into one table and build/bench/results.json.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "tests/support/TestSupport.h"

namespace bench
{
// Milliseconds since an arbitrary start, from the performance counter.
double NowMs();

struct Summary
{
    size_t count = 0;
    double median = 0;
    double min = 0;
    double max = 0;
};

// Median, minimum and maximum of the samples (none: all zero).
Summary Summarize(std::vector<double> samples);

// One line of the table: a figure measured for one case, optionally against
// a baseline measured side by side, with the goal for their ratio.
struct ReportRow
{
    std::string figure;   // "start-up", "view switch", ...
    std::string caseText; // what was measured
    std::string unit;     // "ms", "us", "MB", "bytes"
    Summary value;
    std::string againstText; // empty: no baseline
    Summary against;
    double goalMaxRatio = 0; // 0: no goal for the ratio (reported only)
    std::string goalText;    // how the goal reads in the table
};

// Prints the row for tools/bench (ratio and verdict included).
void PrintRow(const ReportRow& row);
// A line of explanation that tools/bench shows below the table.
void PrintNote(const std::string& text);
// Says what went wrong on standard error; the program then ends with 1.
int Fail(const std::string& text);

using testsupport::Utf8;

// Collects samples for several cases measured in turn, round after round, so
// that a drift of the machine's speed affects every case alike.
class SampleSet
{
public:
    explicit SampleSet(size_t cases) : m_samples(cases) {}
    void Add(size_t caseIndex, double sample) { m_samples[caseIndex].push_back(sample); }
    Summary Of(size_t caseIndex) const { return Summarize(m_samples[caseIndex]); }

private:
    std::vector<std::vector<double>> m_samples;
};
} // namespace bench
