#pragma once

#include "core/ZylComp.h"

namespace korvu {

enum TZylClipIds { idClipPlane0, idClipPlane1, idClipPlane2, idClipPlane3, idClipPlane4, idClipPlane5 };
inline constexpr std::string_view TZylClipIdsStr[] = {"idClipPlane0", "idClipPlane1", "idClipPlane2",
                                                      "idClipPlane3", "idClipPlane4", "idClipPlane5"};

/// A plane that cuts everything rendered after it in the frame. It keeps the points p of its own frame for which
/// x·px + y·py + z·pz + w >= 0. Rendered while disabled, it switches itself off. Its changes give no notice.
class TZylClip : public TZylRender {
    KORVU_CLASS
public:
    using TZylRender::TZylRender;

    /// Which of OpenGL's planes it drives.
    TZylClipIds ID() const { return id_; }
    void SetID(TZylClipIds value) { id_ = value; }

    double x() const { return plane_[0]; }
    double y() const { return plane_[1]; }
    double z() const { return plane_[2]; }
    double w() const { return plane_[3]; }
    void SetX(double value) { plane_[0] = value; }
    void SetY(double value) { plane_[1] = value; }
    void SetZ(double value) { plane_[2] = value; }
    void SetW(double value) { plane_[3] = value; }
    /// The same four by index. Outside 0..3 reading gives -1 and writing does nothing.
    double GetPlane(int index) const;
    void SetPlane(int index, double value);

    void WriteValues(IZylExchange& exchange) override;
    void ReadValues(IZylExchange& exchange) override;

protected:
    void DoRender(TZylCustomView* view) override;
    KORVU_KEEPS_KNOWN_STATE(TZylClip)
    void DoDisable(TZylCustomView* view) override;

private:
    static constexpr std::array<double, 4> kDefaultPlane{1, 0, 0, 1};

    TZylClipIds id_ = idClipPlane0;
    std::array<double, 4> plane_ = kDefaultPlane;
};

}  // namespace korvu
