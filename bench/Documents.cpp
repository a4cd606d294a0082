#include <QFile>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include "bench/Figure.h"
#include "core/ZylMat.h"
#include "exchange/ZylExchange.h"
#include "objects/ZylShape.h"

namespace korvu {
namespace {

void Check(bool condition, const char* failure) {
    if (!condition) throw Exception(failure);
}

template <class T>
T& Add(TZylNode& node) {
    auto* const item = new T(&node);
    node.Add(item);
    return *item;
}

constexpr int kStoredPoints = 500'000;

void SaveLargeMesh(TZylExchange& exchange, const std::string& path) {
    TZylNode node(nullptr);
    auto& torus = Add<TZylTorus>(node);
    torus.SetSlices(999);
    torus.SetStacks(kStoredPoints / 1000 - 1);
    torus.Init();
    torus.SetStoreMode(smAll);
    exchange.SaveToFile(path, &node);
}

double LoadLargeMesh(TZylExchange& exchange, const std::string& path) {
    TZylNode node(nullptr);
    const double time = Seconds([&] { exchange.LoadFromFile(path, &node); });
    Check(dynamic_cast<TZylTorus&>(*node.GetItems(0)).Points().Count() == kStoredPoints, "points are missing");
    return time;
}

void Walk(const std::string& path) {
    QFile file(QString::fromStdString(path));
    Check(file.open(QIODevice::ReadOnly), "the document cannot be opened");
    QXmlStreamReader reader(&file);
    while (!reader.atEnd()) reader.readNext();
    Check(!reader.hasError(), "the walk stopped early");
}

void MeasureLoad(TFigure& figure) {
    const QTemporaryDir folder;
    const std::string path = folder.filePath("mesh.xml").toStdString();
    TZylExchange exchange(nullptr);
    exchange.SetDecimals(8);
    for (const bool noDefaultValues : {false, true}) {
        exchange.SetNoDefaultValues(noDefaultValues);
        SaveLargeMesh(exchange, path);
        figure.Compare([&] { return LoadLargeMesh(exchange, path); }, Timed([&] { Walk(path); }),
                       noDefaultValues ? "without defaults" : "with defaults");
    }
}

/// Ten spheres share each material, so that the references and their targets both grow.
const TSizedMeasure saveAndLoad = Isolated("save-and-load", [](int objects) {
    TZylNode saved(nullptr), loaded(nullptr);
    TZylMaterial* material = nullptr;
    for (int i = 0; i < objects; ++i) {
        if (i % 10 == 0) material = new TZylMaterial(&saved);
        Add<TZylSphere>(saved).SetMaterial(material);
    }
    const QTemporaryDir folder;
    const std::string path = folder.filePath("scene.xml").toStdString();
    TZylExchange exchange(nullptr);
    const double time = CpuSeconds([&] {
        exchange.SaveToFile(path, &saved);
        exchange.LoadFromFile(path, &loaded);
    });
    Check(loaded.Count() == objects && dynamic_cast<TZylSphere&>(*loaded.GetItems(objects - 1)).Material(),
          "objects or references are missing");
    return time;
});

void MeasureGrowth(TFigure& figure) { figure.Compare(saveAndLoad(100'000), saveAndLoad(10'000)); }

const bool registered = RegisterFigure("document-load", 2.0, MeasureLoad) &&
                        RegisterFigure("document-growth", kTenfoldGrowthLimit, MeasureGrowth);

}  // namespace
}  // namespace korvu
