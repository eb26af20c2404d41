// TessmoorBenchReport <rows file>: pools the samples of every run of the
// benchmark programs (the ROW lines of the file) by row, and prints one
// RESULT line per row for tools/bench: the medians of the values and of the
// baseline, the median of the per-round ratios with its 95% bootstrap
// interval, and the verdict against the goal.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "bench/Measurement.h"

using namespace bench;

namespace
{
constexpr int kBootstrapResamples = 4000;
constexpr unsigned kBootstrapSeed = 20261218; // the same data give the same interval

struct PooledRow
{
    std::string figure, caseText, unit, againstText, goalText;
    double goalMaxRatio = 0;
    std::vector<double> values, baselines;
    int runs = 0;
};

std::vector<std::string> Split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    std::string part;
    std::istringstream stream(text);
    while (std::getline(stream, part, separator))
        parts.push_back(part);
    if (!text.empty() && text.back() == separator)
        parts.push_back("");
    return parts;
}

std::vector<double> Numbers(const std::string& list)
{
    std::vector<double> numbers;
    for (const std::string& item : Split(list, ','))
    {
        if (!item.empty())
            numbers.push_back(std::strtod(item.c_str(), nullptr));
    }
    return numbers;
}

double MedianOf(std::vector<double> samples)
{
    return Summarize(std::move(samples)).median;
}

// The 2.5th and 97.5th percentiles of the medians of resamples (with
// replacement, of the same size) of the ratios.
void BootstrapInterval(const std::vector<double>& ratios, double& low, double& high)
{
    std::mt19937 random(kBootstrapSeed);
    std::uniform_int_distribution<size_t> pick(0, ratios.size() - 1);
    std::vector<double> medians(kBootstrapResamples), resample(ratios.size());
    for (double& median : medians)
    {
        for (double& ratio : resample)
            ratio = ratios[pick(random)];
        median = MedianOf(resample);
    }
    std::sort(medians.begin(), medians.end());
    low = medians[size_t(0.025 * (kBootstrapResamples - 1) + 0.5)];
    high = medians[size_t(0.975 * (kBootstrapResamples - 1) + 0.5)];
}

std::string Number(double value)
{
    char text[64];
    std::snprintf(text, sizeof(text), "%.4g", value);
    return text;
}

void PrintResult(const PooledRow& row)
{
    const Summary value = Summarize(row.values);
    std::string line = "RESULT\t" + row.figure + "\t" + row.caseText + "\t" + row.unit + "\t" +
                       std::to_string(value.count) + "\t" + std::to_string(row.runs) + "\t" + Number(value.median) +
                       "\t" + Number(value.min) + "\t" + Number(value.max) + "\t" + row.againstText + "\t";
    std::vector<double> ratios;
    for (size_t i = 0; i < row.values.size() && i < row.baselines.size(); ++i)
    {
        // A baseline of 0 (private bytes under Wine) gives no ratio.
        if (row.baselines[i] > 0)
            ratios.push_back(row.values[i] / row.baselines[i]);
    }
    std::string verdict;
    if (!row.againstText.empty())
    {
        const Summary against = Summarize(row.baselines);
        line += Number(against.median) + "\t" + Number(against.min) + "\t" + Number(against.max) + "\t";
        if (!ratios.empty())
        {
            double low = 0, high = 0;
            BootstrapInterval(ratios, low, high);
            line += Number(MedianOf(ratios)) + "\t" + Number(low) + "\t" + Number(high);
            if (row.goalMaxRatio > 0)
                verdict = high <= row.goalMaxRatio ? "met" : low > row.goalMaxRatio ? "missed" : "undecided";
        }
        else
        {
            line += "\t\t";
        }
    }
    else
    {
        line += "\t\t\t\t\t";
    }
    line += "\t" + row.goalText + "\t" + verdict;
    std::printf("%s\n", line.c_str());
}
} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return Fail("usage: TessmoorBenchReport <rows file>");
    std::ifstream file(argv[1]);
    if (!file)
        return Fail(std::string("cannot read ") + argv[1]);
    std::vector<PooledRow> rows;
    std::string line;
    while (std::getline(file, line))
    {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const std::vector<std::string> fields = Split(line, '\t');
        if (fields.size() < 9 || fields[0] != "ROW")
            continue;
        auto same = [&](const PooledRow& row) {
            return row.figure == fields[1] && row.caseText == fields[2] && row.againstText == fields[4];
        };
        auto found = std::find_if(rows.begin(), rows.end(), same);
        if (found == rows.end())
        {
            PooledRow row;
            row.figure = fields[1];
            row.caseText = fields[2];
            row.unit = fields[3];
            row.againstText = fields[4];
            row.goalMaxRatio = fields[5].empty() ? 0 : std::strtod(fields[5].c_str(), nullptr);
            row.goalText = fields[6];
            rows.push_back(row);
            found = rows.end() - 1;
        }
        const std::vector<double> values = Numbers(fields[7]), baselines = Numbers(fields[8]);
        found->values.insert(found->values.end(), values.begin(), values.end());
        found->baselines.insert(found->baselines.end(), baselines.begin(), baselines.end());
        ++found->runs;
    }
    for (const PooledRow& row : rows)
        PrintResult(row);
    return 0;
}
