#pragma once

#include <array>

#include "core/ZylAttr.h"
#include "core/ZylCam.h"
#include "core/ZylMat.h"
#include "exchange/ZylCustomExchange.h"
#include "host/Graphics.h"

namespace korvu {

enum TZylViewportID { vpAutomatic, vpViewport0, vpViewport1, vpViewport2, vpViewport3, vpViewport4 };

/// acSmoothSplit gives each smoothing group points of its own, so that the edges between groups are sharp.
/// acSmoothMerge shades smoothly across points of one group that the file has twice, as at the seam of a texture.
enum TZyl3DSActions { acSmoothSplit, acSmoothMerge, acTextures, acCameras, acLights, acTriangles };
using TZyl3DSActionSet = TSet<TZyl3DSActions>;

/// `picture` holds the map if the importer could load it. The handler may load another one into it.
using TZylLoadTextureEvent = std::function<void(const std::string& fileName, TBitmap& picture)>;

/// A camera of the file.
struct T3DSCameraData {
    TZylMathVector Position, Target;
    /// 0 when the file gives no ranges.
    double Near = 0, Far = 0;
    double Bank = 0;
    std::string Name;
};

/// One of the editor's windows, as the file was saved.
struct T3DSViewportData {
    enum TViewType : int { vtNone, vtTop, vtBottom, vtRight, vtLeft, vtFront, vtBack, vtUser, vtCamera = 0xFFFF };

    void Clear() { *this = {}; }

    TZylMathVector Centre;
    /// For vtUser, in radians.
    double HorizAngle = 0, VertAngle = 0;
    /// Pixels to a unit of the scene.
    double Zoom = 1;
    /// For vtCamera.
    std::string CameraName;
    int ViewType = vtNone;
    int Width = 10, Height = 0;
};

/// Imports 3DS models. The meshes go into `ObjectNode`, those with a transparent material last, and their materials
/// into its anchor. The file's Z axis becomes Y. Texture maps are looked for in the current directory.
class TZyl3DS : public TZylCustomExchange {
    KORVU_CLASS
public:
    using TZylCustomExchange::TZylCustomExchange;

    /// Receives up to eight lights, all of them directional. It may be `ObjectNode`.
    TZylNode* LightNode() const { return lightNode_.Get(); }
    void SetLightNode(TZylNode* value) { lightNode_ = value; }
    /// The camera that SetCameraViewport points. Without one, the file's cameras are not read.
    TZylCamera* Camera() const { return camera_.Get(); }
    void SetCamera(TZylCamera* value) { camera_ = value; }

    /// Each material of the file starts as a copy of these two. One that gives neither a shininess nor a shininess
    /// strength has no highlight: its specular colour becomes black, whatever the file and the template say.
    TZylMaterial* Material() const { return material_.Get(); }
    void SetMaterial(TZylMaterial* value) { material_ = value; }
    TZylAttributes* Attributes() const { return attributes_.Get(); }
    void SetAttributes(TZylAttributes* value) { attributes_ = value; }

    /// What is imported; at first everything.
    TZyl3DSActionSet Actions() const { return actions_; }
    void SetActions(TZyl3DSActionSet value) { actions_ = value; }

    /// Calls Clear first. Raises EFileError. Of a damaged file it imports what it can, and says so in `Messages`.
    /// A call during a load does nothing.
    void LoadFromFile(const std::string& fileName) override;
    /// Also empties both nodes and forgets the cameras and viewports.
    void Clear() override;

    /// Null for an index that there is not. A file has five viewports.
    const T3DSCameraData* GetCameraData(int index) const;
    T3DSViewportData* GetViewportData(int index);

    TZylViewportID ActiveViewport() const { return activeViewport_; }
    void SetActiveViewport(TZylViewportID value) { activeViewport_ = value; }
    /// The viewport that vpAutomatic stands for; a file names its own. An index outside 0..4 is ignored.
    void SetDefaultViewport(int index);
    /// Makes `Camera` show what `ActiveViewport` shows. A load ends with it when the file has viewports.
    void SetCameraViewport();

    TZylLoadTextureEvent OnLoadTexture;

private:
    friend class T3DSLoader;

    TLink<TZylNode> lightNode_;
    TLink<TZylCamera> camera_;
    TLink<TZylMaterial> material_;
    TLink<TZylAttributes> attributes_;
    TZyl3DSActionSet actions_{acSmoothSplit, acSmoothMerge, acTextures, acCameras, acLights, acTriangles};
    TZylViewportID activeViewport_ = vpAutomatic;

    std::vector<T3DSCameraData> cameras_;
    std::array<T3DSViewportData, 5> viewports_;
    int defaultViewport_ = 0;
    bool busy_ = false;
};

}  // namespace korvu
