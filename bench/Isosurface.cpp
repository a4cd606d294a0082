#include <QProcess>

#include "bench/Figure.h"
#include "objects/ZylVolume.h"

namespace korvu {
namespace {

constexpr int kNodes = 128, kPeriods = 4;
constexpr double kIsoValue = 0.1;

/// Fills the volume, and returns the same values for the peer.
std::vector<double> FillWithGyroid(TZylVolume& volume) {
    for (int axis = 0; axis < 3; ++axis) volume.SetGridDim(axis, kNodes);
    const auto wave = [](int a, int b) {
        constexpr double kStep = 2 * std::numbers::pi * kPeriods / (kNodes - 1);
        return std::sin(a * kStep) * std::cos(b * kStep);
    };
    std::vector<double> values;
    for (int z = 0; z < kNodes; ++z)
        for (int y = 0; y < kNodes; ++y)
            for (int x = 0; x < kNodes; ++x)
                volume.SetGrid(x, y, z, values.emplace_back(wave(x, y) + wave(y, z) + wave(z, x)));
    return values;
}

/// The peer's next line, as words; none once it has ended.
QByteArrayList Answer(QProcess& peer) {
    while (!peer.canReadLine())
        if (!peer.waitForReadyRead(-1)) return {};
    return peer.readLine().trimmed().split(' ');
}

void Measure(TFigure& figure) {
    QProcess peer;
    peer.start("/usr/bin/python3",  // the one that sees the system's packages
               {KORVU_BENCH_FOLDER "/isosurface_peer.py", QString::number(kNodes), QString::number(kIsoValue)});
    if (Answer(peer).isEmpty()) throw ESkipped("python3-vtk9 is not installed");

    TZylVolume volume(nullptr);
    volume.SetReference(kIsoValue);
    const std::vector<double> values = FillWithGyroid(volume);
    peer.write(reinterpret_cast<const char*>(values.data()), std::span(values).size_bytes());

    figure.Compare(Timed([&] { volume.CalcCubes(); }), [&] {
        peer.write("\n");
        const QByteArrayList answer = Answer(peer);
        const double triangles = volume.GetPrimitive(0)->Count() / 3.0;
        if (std::abs(answer.value(1).toInt() - triangles) > triangles / 1000)
            throw std::runtime_error("the two surfaces differ");
        return answer.value(0).toDouble();
    });
    peer.closeWriteChannel();
    peer.waitForFinished();
}

const bool registered = RegisterFigure("isosurface", 0.5, Measure);

}  // namespace
}  // namespace korvu
