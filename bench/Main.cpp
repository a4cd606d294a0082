// Usage: korvu_bench [figure...] [option of Google Benchmark...]
//        korvu_bench --measure <measure> <size>    (what a figure starts for a measure in a fresh process)
// Each figure gets one line on the standard output; the medians behind it go to the standard error. Of several figures
// each runs in a process of its own, so that none runs in a heap that another has shaped.

#include <QCoreApplication>
#include <QProcess>
#include <algorithm>
#include <iomanip>
#include <iostream>
#include <set>

#include <benchmark/benchmark.h>

#include "bench/Figure.h"
#include "host/Forms.h"

namespace korvu {
namespace {

std::set<std::string>& FigureNames() {
    static std::set<std::string> names;
    return names;
}

TFigure::TComparison WorstComparison(const std::function<void(TFigure&)>& measure) {
    TFigure figure;
    measure(figure);
    if (figure.Comparisons().empty()) throw std::runtime_error("nothing was measured");
    for (const TFigure::TComparison& comparison : figure.Comparisons())
        std::clog << "    " << comparison.Label << (comparison.Label.empty() ? "" : ": ") << comparison.Subject
                  << " against " << comparison.Baseline << '\n';
    return std::ranges::max(figure.Comparisons(), {}, &TFigure::TComparison::Ratio);
}

void RunFigure(benchmark::State& state, double limit, const std::function<void(TFigure&)>& measure) {
    while (state.KeepRunning()) {
        try {
            const TFigure::TComparison worst = WorstComparison(measure);
            state.counters = {
                {"ratio", worst.Ratio}, {"limit", limit}, {"subject", worst.Subject}, {"baseline", worst.Baseline}};
        } catch (const ESkipped& reason) {
            state.SetLabel(std::string("skipped: ") + reason.what());
        } catch (const std::exception& error) {
            state.SetLabel(std::string("failed: ") + error.what());
        }
    }
}

class TFigureReporter : public benchmark::BenchmarkReporter {
public:
    bool ReportContext(const Context&) override { return true; }

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration) Report(run);
    }

    bool Passed() const { return passed_; }

private:
    void Report(const Run& run) {
        std::cout << run.run_name.function_name << ' ';
        if (run.counters.empty()) {
            std::cout << run.report_label << std::endl;
            passed_ &= run.report_label.starts_with("skipped");
            return;
        }
        const double ratio = run.counters.at("ratio"), limit = run.counters.at("limit");
        std::cout << std::fixed << std::setprecision(3) << ratio << ' ' << std::setprecision(2) << limit
                  << (ratio <= limit ? " ok" : " over") << std::endl;
        passed_ &= ratio <= limit;
    }

    bool passed_ = true;
};

int RunOneFigure(const std::string& name) {
    benchmark::SetBenchmarkFilter("^" + name + "/");
    TFigureReporter reporter;
    return benchmark::RunSpecifiedBenchmarks(&reporter) > 0 && reporter.Passed() ? EXIT_SUCCESS : EXIT_FAILURE;
}

bool RunsInFreshProcess(const std::string& name, const QStringList& options) {
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start(QCoreApplication::applicationFilePath(), QStringList{QString::fromStdString(name)} + options);
    process.waitForFinished(-1);
    if (process.exitStatus() == QProcess::NormalExit) return process.exitCode() == EXIT_SUCCESS;
    std::cout << name << " failed: its process ended abnormally" << std::endl;
    return false;
}

/// `options` are those of Google Benchmark, for the processes of the figures.
int RunFigures(std::vector<std::string> names, const QStringList& options) {
    for (const std::string& name : names) {
        if (!FigureNames().contains(name)) {
            std::cerr << "There is no figure '" << name << "'. These are the figures:\n";
            for (const std::string& known : FigureNames()) std::cerr << known << '\n';
            return EXIT_FAILURE;
        }
    }
    if (names.size() == 1) return RunOneFigure(names.front());
    if (names.empty()) names.assign(FigureNames().begin(), FigureNames().end());
    bool passed = true;
    for (const std::string& name : names) passed &= RunsInFreshProcess(name, options);
    return passed ? EXIT_SUCCESS : EXIT_FAILURE;
}

}  // namespace

bool RegisterFigure(const std::string& name, double limit, const std::function<void(TFigure&)>& measure) {
    FigureNames().insert(name);
    benchmark::RegisterBenchmark(name.c_str(), RunFigure, limit, measure)->Iterations(1);
    return true;
}

}  // namespace korvu

int main(int argc, char** argv) {
    if (argc == 4 && std::string_view(argv[1]) == "--measure") {
        const korvu::TApplication application(argc, argv);
        return korvu::PrintIsolatedMeasure(argv[2], argv[3]);
    }
    QStringList options;
    for (int i = 1; i < argc; ++i)
        if (std::string_view(argv[i]).starts_with("--benchmark")) options.append(argv[i]);
    benchmark::Initialize(&argc, argv);
    const std::vector<std::string> names(argv + 1, argv + argc);
    const korvu::TApplication application(argc, argv);
    return korvu::RunFigures(names, options);
}
