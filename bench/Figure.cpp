#include "bench/Figure.h"

#include <QCoreApplication>
#include <QProcess>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <iomanip>
#include <iostream>
#include <map>

namespace korvu {
namespace {

std::map<std::string, std::function<double(int)>>& IsolatedMeasures() {
    static std::map<std::string, std::function<double(int)>> measures;
    return measures;
}

/// A fresh process takes a measure as often as fits in this time, and gives the mean. A busy machine lets a process run
/// fast for a while and slowly for another, so that a single short measure falls on either, while a long one gets a
/// share of both; so much time gives a short measure that share too.
constexpr std::chrono::seconds kTimeInFreshProcess(1);

double MeasureInFreshProcess(const std::string& name, int size) {
    QProcess process;
    process.start(QCoreApplication::applicationFilePath(),
                  {"--measure", QString::fromStdString(name), QString::number(size)});
    process.waitForFinished(-1);
    bool isNumber = false;
    const double result = process.readAllStandardOutput().trimmed().toDouble(&isNumber);
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0 || !isNumber)
        throw std::runtime_error(name + " of " + std::to_string(size) +
                                 " in a process of its own: " + process.readAllStandardError().trimmed().toStdString());
    return result;
}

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

TSizedMeasure Isolated(const std::string& name, std::function<double(int)> measure) {
    IsolatedMeasures().emplace(name, std::move(measure));
    return [name](int size) -> TMeasure { return [=] { return MeasureInFreshProcess(name, size); }; };
}

int PrintIsolatedMeasure(const std::string& name, const std::string& size) {
    try {
        const auto& measure = IsolatedMeasures().at(name);
        const int count = std::stoi(size);
        measure(count);
        const auto start = std::chrono::steady_clock::now();
        double sum = 0;
        int takes = 0;
        do {
            sum += measure(count);
            ++takes;
        } while (std::chrono::steady_clock::now() - start < kTimeInFreshProcess);
        std::cout << std::setprecision(17) << sum / takes << std::endl;
        return EXIT_SUCCESS;
    } catch (const std::exception& error) {
        std::cerr << error.what() << std::endl;
        return EXIT_FAILURE;
    }
}

void TFigure::Compare(const TMeasure& subject, const TMeasure& baseline, const std::string& label) {
    subject();
    baseline();
    // Taking turns spreads whatever else the machine is doing over both.
    std::vector<double> subjects, baselines, ratios;
    for (int run = 0; run < Runs; ++run) {
        subjects.push_back(subject());
        baselines.push_back(baseline());
        ratios.push_back(subjects.back() / baselines.back());
    }
    const TComparison comparison{label, Median(subjects), Median(baselines), Median(ratios)};
    if (!std::isfinite(comparison.Ratio) || comparison.Ratio < 0) throw std::runtime_error("the costs have no ratio");
    comparisons_.push_back(comparison);
}

void TFigure::Compare(const TMeasure& subject, double baseline, const std::string& label) {
    Compare(
        subject, [=] { return baseline; }, label);
}

}  // namespace korvu
