#include "sdk/checker/Finding.h"

#include <algorithm>

#include <nlohmann/json.hpp>

namespace tessmoorcheck
{
namespace
{
const char* SeverityName(Severity severity)
{
    return severity == Severity::Error ? "error" : "note";
}
} // namespace

bool Report::HasErrors() const
{
    return std::any_of(findings.begin(), findings.end(),
                       [](const Finding& finding) { return finding.severity == Severity::Error; });
}

int ExitCode(const Report& report)
{
    if (!report.readable)
        return 2;
    return report.HasErrors() ? 1 : 0;
}

std::string ReportLines(const Report& report)
{
    if (!report.readable)
        return "error: " + report.fault + "\n";
    std::string text;
    for (const Finding& finding : report.findings)
        text += std::string(SeverityName(finding.severity)) + ": " + finding.plugin + ": " + finding.field + ": " +
                finding.reason + "\n";
    return text;
}

std::string ReportJson(const Report& report)
{
    nlohmann::ordered_json json;
    json["readable"] = report.readable;
    if (!report.readable)
        json["fault"] = report.fault;
    json["findings"] = nlohmann::ordered_json::array();
    for (const Finding& finding : report.findings)
    {
        json["findings"].push_back({{"severity", SeverityName(finding.severity)},
                                    {"plugin", finding.plugin},
                                    {"field", finding.field},
                                    {"reason", finding.reason}});
    }
    json["exitCode"] = ExitCode(report);
    // Every text is UTF-8 already; should one not be, it is shown, not refused.
    return json.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}
} // namespace tessmoorcheck
