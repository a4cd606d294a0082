#pragma once

// What the tests of the importers ask of a scene.

#include <algorithm>

#include <gmock/gmock.h>

#include "host/Files.h"
#include "objects/ZylPrimitiveObj.h"
#include "tests/support/ModelFiles.h"
#include "tests/support/ScratchFolder.h"

namespace korvu {

/// All that a node draws, in the node's own frame.
struct TGeometry {
    explicit TGeometry(const TZylNode& node);

    /// The points of all lists, in drawing order.
    std::vector<TZylMathVector> Corners;
    /// A quad counts as two.
    int Triangles = 0;
};

/// The lowest and the highest corner of the box around some points.
std::vector<TZylMathVector> Bounds(const std::vector<TZylMathVector>& points);
testing::AssertionResult Near(const std::vector<TZylMathVector>& a, const std::vector<TZylMathVector>& b,
                              double slack = 1e-5);

std::vector<std::string> ItemNames(const TZylNode& node);
/// The type and the indices of each list.
using TLists = std::vector<std::pair<int, iArray>>;
TLists ListsOf(const TZylPrimitiveObj& mesh);

/// An importer with a node named "Objects", in a folder of its own.
template <class Importer>
class TImportTest : public testing::Test {
protected:
    TImportTest() {
        node.SetObjectName("Objects");
        importer.SetObjectNode(&node);
    }

    void Load(const std::string& bytes) {
        ReplaceFile("model", bytes);
        importer.LoadFromFile("model");
    }
    TZylPrimitiveObj& Mesh(int index = 0) { return dynamic_cast<TZylPrimitiveObj&>(*node.GetItems(index)); }
    /// How many messages hold the text.
    int Said(const std::string& text) const {
        return static_cast<int>(std::ranges::count_if(
            importer.Messages(), [&](const std::string& message) { return message.find(text) != message.npos; }));
    }

    TScratchFolder folder;
    TZylNode node{nullptr};
    Importer importer{nullptr};
};

}  // namespace korvu
