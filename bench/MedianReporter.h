#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <optional>
#include <ostream>
#include <string>

// The console report, plus the median real time per benchmark for the summary lines.
class MedianReporter final : public benchmark::ConsoleReporter
{
public:
    // `stream`: where the report goes (standard output when null).
    explicit MedianReporter(std::ostream* stream = nullptr)
        : ConsoleReporter(OO_Tabular)
    {
        if (stream) {
            SetOutputStream(stream);
            SetErrorStream(stream);
        }
    }

    // Runs every registered benchmark into this report; false when the command line has unknown arguments.
    bool run(int& argc, char** argv)
    {
        benchmark::Initialize(&argc, argv);
        if (benchmark::ReportUnrecognizedArguments(argc, argv))
            return false;
        benchmark::RunSpecifiedBenchmarks(this);
        benchmark::Shutdown();
        return true;
    }

    void ReportRuns(const std::vector<Run>& reports) override
    {
        ConsoleReporter::ReportRuns(reports);
        for (const Run& run : reports) {
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                m_medians[run.run_name.function_name] = run.GetAdjustedRealTime();
        }
    }

    std::optional<double> median(const std::string& name) const
    {
        const auto found = m_medians.find(name);
        return found == m_medians.end() ? std::nullopt : std::optional(found->second);
    }

private:
    std::map<std::string, double> m_medians;
};
