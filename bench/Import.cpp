#include <filesystem>
#include <fstream>
#include <numeric>

#include <malloc.h>
#include <unistd.h>

#include "bench/Figure.h"
#include "exchange/Zyl3DS.h"
#include "exchange/ZylDxfImport.h"
#include "host/Files.h"
#include "tests/support/ModelFiles.h"

#ifdef KORVU_HAVE_ASSIMP
#include <assimp/Importer.hpp>
#endif

namespace korvu {
namespace {

/// A point of a hilly landscape, with four decimals.
TZylMathVector Ground(int column, int row) {
    const auto rounded = [](double value) { return std::round(value * 1e4) / 1e4; };
    return {rounded(column * 0.3137), rounded(row * 0.2719),
            rounded(4 * std::sin(column * 0.1) * std::cos(row * 0.07))};
}

/// 62,500 triangles in two materials, and in smoothing groups of 25 by 25 squares.
std::string Patch3DS(int number) {
    constexpr int kColumns = 250, kRows = 125, kGroupSide = 25;
    std::vector<float> points, coordinates;
    std::vector<int> corners;
    std::vector<std::uint32_t> masks;
    for (int row = 0; row <= kRows; ++row) {
        for (int column = 0; column <= kColumns; ++column) {
            const auto [x, y, z] = Ground(column, number * kRows + row);
            points.insert(points.end(), {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)});
            coordinates.insert(coordinates.end(), {1.0F * column / kColumns, 1.0F * row / kRows});
            if (row == kRows || column == kColumns) continue;
            const int here = row * (kColumns + 1) + column, above = here + kColumns + 1;
            corners.insert(corners.end(), {here, here + 1, above + 1, here, above + 1, above});
            masks.insert(masks.end(), 2, 1U << (row / kGroupSide * 5 + column / kGroupSide) % 32);
        }
    }
    std::string groups;
    for (int half = 0; half < 2; ++half) {
        std::vector<int> faces(masks.size() / 2);
        std::iota(faces.begin(), faces.end(), half * faces.size());
        groups += Group3DS("M" + std::to_string(number + half), faces);
    }
    return Object3DS("Patch" + std::to_string(number),
                     Mesh3DS(points, corners, groups + Smoothing3DS(masks), TexCoords3DS(coordinates)));
}

std::string Landscape3DS() {
    constexpr int kMeshes = 16;
    std::string editor;
    for (int i = 0; i <= kMeshes; ++i)
        editor += Material3DS("M" + std::to_string(i), Chunk(0xA020, Chunk(0x0011, "rgb")));
    for (int i = 0; i < kMeshes; ++i) editor += Patch3DS(i);
    return Model3DS(editor);
}

std::string LandscapeDxf() {
    constexpr int kColumns = 500;
    std::string entities;
    for (int i = 0; i < 200'000; ++i) {
        const int column = i % kColumns, row = i / kColumns;
        const std::string layer = Group(8, "Layer" + std::to_string(row % 8));
        const TZylMathVector here = Ground(column, row), across = Ground(column + 1, row + 1);
        entities += Entity("3DFACE", {here, Ground(column + 1, row), across, Ground(column, row + 1)}, layer);
        if (i % 4 == 0) entities += Entity("LINE", {here, across}, layer);
        if (i % 40 == 0) entities += Entity("ARC", {here}, layer + Group(40, 1.5) + Group(50, 10) + Group(51, 250));
    }
    return Section("ENTITIES", entities) + Group(0, "EOF");
}

/// A file in the temporary folder, for as long as this lives.
struct TModelFile {
    TModelFile(const std::string& extension, const std::string& bytes)
        : Path(std::filesystem::temp_directory_path() / ("korvu-" + std::to_string(getpid()) + extension)) {
        ReplaceFile(Path, bytes);
    }
    TModelFile(const TModelFile&) = delete;
    ~TModelFile() { unlink(Path.c_str()); }

    std::string Path;
};

/// What the kernel says of this process under a heading such as "VmRSS:", in bytes.
double MemoryStatus(const std::string& heading) {
    std::ifstream status("/proc/self/status");
    for (std::string word; status >> word;)
        if (double kilobytes = 0; word == heading && status >> kilobytes) return kilobytes * 1024;
    throw std::runtime_error("the kernel does not tell " + heading);
}

/// By how many bytes the process is larger at the peak of `work` than before it.
double PeakBytes(const std::function<void()>& work) {
    malloc_trim(0);
    if (!(std::ofstream("/proc/self/clear_refs") << "5" << std::flush)) throw ESkipped("the peak cannot be reset");
    const double before = MemoryStatus("VmRSS:");
    work();
    return MemoryStatus("VmHWM:") - before;
}

template <class Importer>
double Import(const TModelFile& file, double (*cost)(const std::function<void()>&)) {
    TZylNode node(nullptr);
    Importer importer(nullptr);
    importer.SetObjectNode(&node);
    importer.SetMessageLevel(mlHint);
    const double result = cost([&] { importer.LoadFromFile(file.Path); });
    if (!importer.Messages().empty()) throw std::runtime_error(importer.Messages().front());
    return result;
}

double AssimpSeconds([[maybe_unused]] const TModelFile& file) {
#ifdef KORVU_HAVE_ASSIMP
    Assimp::Importer importer;
    return Seconds([&] {
        if (!importer.ReadFile(file.Path, 0)) throw std::runtime_error(importer.GetErrorString());
    });
#else
    throw ESkipped("libassimp-dev is not installed");
#endif
}

/// The time against Assimp's, and the peak of memory against the size of the file.
template <class Importer>
bool RegisterImport(const std::string& format, double limit, std::string (*generate)()) {
    RegisterFigure("import-" + format, limit, [=](TFigure& figure) {
        const TModelFile file('.' + format, generate());
        figure.Runs = 5;
        figure.Compare([&] { return Import<Importer>(file, Seconds); }, [&] { return AssimpSeconds(file); });
    });
    return RegisterFigure("import-" + format + "-memory", 10, [=](TFigure& figure) {
        const TModelFile file('.' + format, generate());
        figure.Runs = 3;
        figure.Compare([&] { return Import<Importer>(file, PeakBytes); },
                       static_cast<double>(std::filesystem::file_size(file.Path)));
    });
}

const bool registered =
    RegisterImport<TZyl3DS>("3ds", 1.0, Landscape3DS) && RegisterImport<TZylDXFImport>("dxf", 1.25, LandscapeDxf);

}  // namespace
}  // namespace korvu
