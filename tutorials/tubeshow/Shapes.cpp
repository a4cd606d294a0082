// A section is given by where it ends, counted from the end of the one before, and by its radius there; then may come
// the number of its rings and the way in which the radius changes. A tube is closed by a radius of next to nothing.

#include "tutorials/tubeshow/Shapes.h"

#include "host/System.h"

namespace korvu::tubeshow {
namespace {

void AddCup(TZylTube& tube) {
    tube.GetStartSegment().SetRadius(0.001);
    // Up the outside, over the rim and down the inside.
    tube.AddLine(0, 0, 0.05, 0.4, 2, rcEndSmooth);
    tube.AddLine(0, 0, 0.7, 0.4, 2);
    tube.AddLine(0, 0, 0.05, 0.355, 3, rcStartSmooth);
    tube.AddLine(0, 0, -0.05, 0.35, 3, rcEndSmooth);
    tube.AddLine(0, 0, -0.65, 0.35, 3);
    tube.AddLine(0, 0, 0, 0.005, 2, rcStartSmooth);
    // With a radius of 0 the tube travels unseen to the wall, and turns to face outwards.
    tube.AddLine(0, 0, 0, 0, 1);
    tube.AddLine(0.4, 0, 0, 0, 1);
    tube.AddLine(0, 0, 0.05, 0, 1).SetEndAngleX(270);
    // The handle.
    tube.AddLine(0, 0, 0, 0.05, 1);
    tube.AddBend(0.2, 0, 0.25, 0.05).SetEndAngleY(90);
    tube.AddBend(-0.21, 0, 0.25, 0.05).SetEndAngleY(90);
}

void AddBottle(TZylTube& tube) {
    tube.GetStartSegment().SetRadius(0.005);
    // The body, the shoulder and the neck.
    tube.AddLine(0, 0, 0.05, 0.2, 2, rcEndSmooth);
    tube.AddLine(0, 0, 0.6, 0.2, 2);
    tube.AddLine(0, 0, 0.3, 0.08, 5, rcSmooth);
    tube.AddLine(0, 0, 0.2, 0.08, 2);
    // Over the lip and down the inside of the neck.
    tube.AddLine(0, 0, 0.01, 0.07, 3, rcStartSmooth);
    tube.AddLine(0, 0, -0.01, 0.06, 3, rcEndSmooth);
    tube.AddLine(0, 0, -0.2, 0.06, 1);
}

void AddScoop(TZylTube& tube) {
    tube.GetStartSegment().SetRadius(0.001);
    // The bowl, outside and inside.
    tube.AddLine(0, 0, 0.3, 0.3, 10, rcEndSmooth);
    tube.AddLine(0, 0, 0.005, 0.295, 3, rcStartSmooth);
    tube.AddLine(0, 0, -0.005, 0.29, 3, rcEndSmooth);
    tube.AddLine(0, 0, -0.29, 0.005, 10, rcStartSmooth);
    // Unseen to the rim.
    tube.AddBend(0, 0, 0, 0, 1);
    tube.AddBend(0.3, 0, 0.27, 0, 1);
    // The shaft and the grip.
    tube.AddLine(0, 0, 0, 0.03, 1);
    tube.AddLine(0.5, 0, 0.25, 0.03, 2);
    tube.AddLine(0.1, 0, 0.05, 0.08, 3, rcEndSmooth);
    tube.AddLine(0.5, 0, 0.25, 0.08, 2);
    tube.AddLine(0.05, 0, 0.025, 0.001, 3, rcStartSmooth);
}

void AddHelix(TZylTube& tube) {
    tube.GetStartSegment().SetRadius(0.001);
    for (int turn = 0; turn < 4; ++turn) {
        tube.AddBend(0.1, 0.2, 0, 0.02);
        tube.AddBend(-0.2, -0.1, 0, 0.02);
    }
    tube.AddBend(0.1, 0.2, 0, 0.001);
}

/// A random number of seventieths, both limits included.
double RandomLength(int least, int most) { return (least + Random(most - least + 1)) / 70.0; }

void AddRandomBends(TZylTube& tube) {
    tube.GetStartSegment().SetRadius(0.001);
    Randomize();
    for (int bend = 0; bend < 3; ++bend) {
        const double x = RandomLength(-5, 15), y = RandomLength(-5, 15), z = RandomLength(-5, 35);
        const double radius = RandomLength(-10, 10) + 0.05;
        tube.AddBend(x, y, z, radius, 10, static_cast<TRadChange>(Random(rcEndSmooth + 1)));
    }
    tube.AddBend(0, 0, 0, 0.001, 1);
}

}  // namespace

void AddSections(TZylTube& tube, TTubeShape shape) {
    switch (shape) {
        case TTubeShape::Cup: return AddCup(tube);
        case TTubeShape::Bottle: return AddBottle(tube);
        case TTubeShape::Scoop: return AddScoop(tube);
        case TTubeShape::Helix: return AddHelix(tube);
        case TTubeShape::Random: return AddRandomBends(tube);
    }
}

}  // namespace korvu::tubeshow
