#include "bench/Figure.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>

namespace korvu {
namespace {

double Median(std::vector<double> values) {
    std::ranges::sort(values);
    return (values.at((values.size() - 1) / 2) + values.at(values.size() / 2)) / 2;
}

}  // namespace

double Seconds(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double CpuSeconds(const std::function<void()>& work) {
    const std::clock_t start = std::clock();
    work();
    return static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
}

TMeasure Timed(std::function<void()> work) {
    return [work = std::move(work)] { return Seconds(work); };
}

void TFigure::Compare(const TMeasure& subject, const TMeasure& baseline, const std::string& label) {
    subject();
    baseline();
    // Taking turns spreads whatever else the machine is doing over both.
    std::vector<double> subjects, baselines;
    for (int run = 0; run < Runs; ++run) {
        subjects.push_back(subject());
        baselines.push_back(baseline());
    }
    const TComparison comparison{label, Median(subjects), Median(baselines)};
    if (!std::isfinite(comparison.Ratio()) || comparison.Ratio() < 0)
        throw std::runtime_error("the costs have no ratio");
    comparisons_.push_back(comparison);
}

void TFigure::Compare(const TMeasure& subject, double baseline, const std::string& label) {
    Compare(
        subject, [=] { return baseline; }, label);
}

}  // namespace korvu
