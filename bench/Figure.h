#pragma once

// A figure is the ratio of what something costs to what a baseline costs in the same run, and has a limit:
//
//     const bool registered = RegisterFigure("document-load", 2.0, [](TFigure& figure) {
//         figure.Compare(Timed([] { LoadDocument(path); }), Timed([] { WalkXml(path); }));
//     });
//
// The function runs with an application and a display. When it raises, the figure has failed.

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace korvu {

/// Does something once and returns what it cost: seconds, bytes, or whatever its counterpart returns too.
using TMeasure = std::function<double()>;

/// The time that passes during `work`, for a measure that has something to prepare first.
double Seconds(const std::function<void()>& work);
/// The processor time that all threads of the program use during `work`.
double CpuSeconds(const std::function<void()>& work);
/// The measure of the time that all of `work` takes.
TMeasure Timed(std::function<void()> work);

/// Gives a measure of something at a size, each taken by a fresh process of this program, so that nothing measured
/// before has shaped its heap, as the other size of a growth figure would:
///
///     const TSizedMeasure fillAndClear = Isolated("fill-and-clear", [](int count) { ... return seconds; });
///     figure.Compare(fillAndClear(100'000), fillAndClear(10'000));
///
/// The process takes `measure` once to warm the code and the allocator up, and then gives the mean of as many more as
/// fit in a second. Register at start-up, as with figures.
using TSizedMeasure = std::function<TMeasure(int size)>;
TSizedMeasure Isolated(const std::string& name, std::function<double(int size)> measure);
/// What a fresh process does for Isolated: prints the measure named so on the standard output. Gives the exit code.
int PrintIsolatedMeasure(const std::string& name, const std::string& size);

/// The limit of a figure that compares work on ten times as much with work on as much. Linear work gives 10, and up
/// to about 17 on a busy machine where the larger size no longer fits the processor's caches; quadratic work gives 100.
constexpr double kTenfoldGrowthLimit = 20;

/// Raised by a figure whose peer is not installed: `throw ESkipped("libqhull-dev is not installed")`.
struct ESkipped : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class TFigure {
public:
    struct TComparison {
        std::string Label;
        /// The medians.
        double Subject = 0, Baseline = 0;
        /// The median of the ratios of the runs. A machine that is fast for a while and slow for another gives each
        /// side two groups of costs, and either side's median may fall into either group; the ratio of a run
        /// compares two costs taken one right after the other.
        double Ratio = 0;
    };

    /// Takes the two measures in turn, once to warm up and then `Runs` times. Of several comparisons the worst gives
    /// the figure, and `label` tells them apart.
    void Compare(const TMeasure& subject, const TMeasure& baseline, const std::string& label = {});
    /// The same against a fixed amount, such as a timer's interval or a file's size.
    void Compare(const TMeasure& subject, double baseline, const std::string& label = {});

    const std::vector<TComparison>& Comparisons() const { return comparisons_; }

    int Runs = 7;

private:
    std::vector<TComparison> comparisons_;
};

/// Returns true, so that a source can register at start-up.
bool RegisterFigure(const std::string& name, double limit, const std::function<void(TFigure& figure)>& measure);

}  // namespace korvu
