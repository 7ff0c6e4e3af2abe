#pragma once
// The 3D scene the viewer draws: a tree of group objects (local frames), the
// planar multi-polygons and line loops hung under them, a material library
// addressed by name, one camera on a target and one light. Everything is
// kept in per-scene arrays and addressed by index, so that a floor of
// 50,000 bricks is a few vectors and not a quarter of a million heap
// objects. The scene knows no window system; a platform viewer flattens it
// into buffers (see Tv3dScene::Flatten).
//
// Frames: a group's local axes are Z = its direction (normalised), Y = its
// up vector, X = up x direction; its turn angle turns the frame about its
// own Y axis. Y points up in the scene; plan (x, y) at height h is scene
// (x, h, y).

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace sy
{

struct Tv3dVector
{
    double X = 0, Y = 0, Z = 0;
};

inline Tv3dVector operator+(const Tv3dVector& a, const Tv3dVector& b)
{
    return {a.X + b.X, a.Y + b.Y, a.Z + b.Z};
}
inline Tv3dVector operator-(const Tv3dVector& a, const Tv3dVector& b)
{
    return {a.X - b.X, a.Y - b.Y, a.Z - b.Z};
}
inline Tv3dVector operator*(const Tv3dVector& a, double f)
{
    return {a.X * f, a.Y * f, a.Z * f};
}
double Dot(const Tv3dVector& a, const Tv3dVector& b);
Tv3dVector Cross(const Tv3dVector& a, const Tv3dVector& b);
double Length(const Tv3dVector& a);
// The unit vector, or (0, 0, 0) for a vector of no length (never NaN).
Tv3dVector Normalized(const Tv3dVector& a);
bool IsFinite(const Tv3dVector& a);

// A point in single precision, as the buffers hold it.
struct Tv3dPoint
{
    float X = 0, Y = 0, Z = 0;
};

// An affine frame: p' = Origin + AxisX * x + AxisY * y + AxisZ * z.
struct Tv3dFrame
{
    Tv3dVector AxisX{1, 0, 0}, AxisY{0, 1, 0}, AxisZ{0, 0, 1}, Origin{};
    Tv3dVector Apply(const Tv3dVector& p) const;
    Tv3dVector ApplyDirection(const Tv3dVector& d) const;
    // this after inner: inner's points are taken into this frame.
    Tv3dFrame Compose(const Tv3dFrame& inner) const;
};

// Colours are RGBA in 0..1.
struct Tv3dColor
{
    float R = 0, G = 0, B = 0, A = 1;
};
// From a Windows RGB value (red in the low byte).
Tv3dColor ColorFromRGB(uint32_t rgb);

enum class Tv3dShader
{
    None,
    Outline, // the outline shader: polygon outlines drawn over the fills
    Cel
};

struct Tv3dMaterial
{
    std::string Name;
    Tv3dColor FrontAmbient{0.2f, 0.2f, 0.2f, 1};
    Tv3dColor FrontDiffuse{0.8f, 0.8f, 0.8f, 1};
    Tv3dColor BackAmbient{0.2f, 0.2f, 0.2f, 1};
    Tv3dColor BackDiffuse{0.8f, 0.8f, 0.8f, 1};
    Tv3dShader Shader = Tv3dShader::None;
};

// Named materials. Add makes a taken name unique (as a library does when a
// new entry is named); Find gives the first of a name. Define is what a
// scene set-up uses: it refreshes the material of that name, so that a
// library set up on every show neither grows nor keeps stale colours.
class Tv3dMaterialLibrary
{
public:
    int Count() const noexcept { return static_cast<int>(fItems.size()); }
    const Tv3dMaterial& Item(int index) const { return fItems.at(static_cast<size_t>(index)); }
    Tv3dMaterial& Item(int index) { return fItems.at(static_cast<size_t>(index)); }
    // The index of the new material; its name is `name`, or `name` plus the
    // smallest number from 1 that is free.
    int Add(const std::string& name);
    // The first material of that exact name, or -1.
    int Find(const std::string& name) const;
    bool Contains(const std::string& name) const { return Find(name) >= 0; }
    // Front ambient and diffuse colour and shader of the material of that
    // name, which is added when missing.
    int Define(const std::string& name, uint32_t rgb, Tv3dShader shader);
    void Clear();

private:
    std::vector<Tv3dMaterial> fItems;
    std::unordered_map<std::string, int> fIndex; // first index of each name
};

class Tv3dCamera;

// The scene: groups, polygons and lines. Index 0 is the root group
// ("RootCube" of the frame); scene objects are addressed by their index.
class Tv3dScene
{
public:
    using TObjectId = int32_t;
    static constexpr TObjectId kNone = -1;

    struct TGroup
    {
        TObjectId Parent = kNone;
        Tv3dVector Position{};
        Tv3dVector Direction{0, 0, 1};
        Tv3dVector Up{0, 1, 0};
        double TurnAngle = 0; // degrees, about the group's own Y axis
    };
    // A planar multi-polygon: contour 0 is the outline, the others holes.
    struct TPolygon
    {
        TObjectId Group = 0;
        int32_t Material = -1; // index into the scene's material names; -1 none
        Tv3dPoint Normal{0, 0, 1};
        bool FrontOnly = true;
        int32_t FirstContour = 0;
        int32_t ContourCount = 0;
    };
    struct TContour
    {
        int32_t FirstPoint = 0;
        int32_t PointCount = 0;
    };
    // A lines object: one polyline through its nodes.
    struct TLines
    {
        TObjectId Group = 0;
        uint32_t Color = 0; // Windows RGB
        float Width = 1;
        int32_t FirstPoint = 0;
        int32_t PointCount = 0;
    };

    Tv3dScene();

    TObjectId Root() const noexcept { return 0; }
    // Everything except the root group goes; the root keeps its frame.
    void ClearRoot();

    // --- groups
    TObjectId AddGroup(TObjectId parent);
    int GroupCount() const noexcept { return static_cast<int>(fGroups.size()); }
    const TGroup& Group(TObjectId id) const { return fGroups.at(static_cast<size_t>(id)); }
    TGroup& Group(TObjectId id) { return fGroups.at(static_cast<size_t>(id)); }
    // The group's own frame in its parent's coordinates.
    static Tv3dFrame LocalFrame(const TGroup& group);
    // Local coordinates of the group to absolute scene coordinates.
    Tv3dFrame LocalToAbsolute(TObjectId group) const;

    // --- polygons: add one, then its contours and their points in order
    int32_t AddPolygon(TObjectId group);
    int PolygonCount() const noexcept { return static_cast<int>(fPolygons.size()); }
    const TPolygon& Polygon(int32_t index) const { return fPolygons.at(static_cast<size_t>(index)); }
    TPolygon& Polygon(int32_t index) { return fPolygons.at(static_cast<size_t>(index)); }
    // Adds a node to contour `contour` of the last polygon (contours are
    // opened in order: contour k + 1 after contour k).
    void AddPolygonNode(int32_t polygon, int contour, double x, double y, double z);
    const TContour& Contour(int32_t index) const { return fContours.at(static_cast<size_t>(index)); }
    void SetPolygonMaterial(int32_t polygon, const std::string& name);
    // Empty for a polygon without material.
    const std::string& PolygonMaterialName(int32_t polygon) const;

    // --- lines: add one, then its nodes in order
    int32_t AddLines(TObjectId group, uint32_t color, float width);
    int LinesCount() const noexcept { return static_cast<int>(fLines.size()); }
    const TLines& Lines(int32_t index) const { return fLines.at(static_cast<size_t>(index)); }
    void AddLinesNode(int32_t lines, double x, double y, double z);

    const Tv3dPoint& Point(int32_t index) const { return fPoints.at(static_cast<size_t>(index)); }
    int PointCount() const noexcept { return static_cast<int>(fPoints.size()); }

    // Material names, interned per scene.
    int32_t InternMaterialName(const std::string& name);
    int MaterialNameCount() const noexcept { return static_cast<int>(fMaterialNames.size()); }
    const std::string& MaterialName(int32_t index) const { return fMaterialNames.at(static_cast<size_t>(index)); }

private:
    std::vector<TGroup> fGroups;
    std::vector<TPolygon> fPolygons;
    std::vector<TContour> fContours;
    std::vector<TLines> fLines;
    std::vector<Tv3dPoint> fPoints;
    std::vector<std::string> fMaterialNames;
    std::unordered_map<std::string, int32_t> fMaterialIndex;
};

enum class Tv3dCameraStyle
{
    Perspective,
    Orthogonal
};

// The camera is a child of its target group ("CameraTarget"); its position
// is relative to the target's frame, so turning the target turns the view.
class Tv3dCamera
{
public:
    Tv3dCameraStyle Style = Tv3dCameraStyle::Perspective;
    double SceneScale = 1;
    double DepthOfView = 100;
    double FocalLength = 50;
    Tv3dVector Position{0, 0, 10}; // relative to the target, in its frame
    Tv3dVector Up{0, 1, 0};

    // The target group: position and turn angle (degrees, about Y).
    Tv3dVector TargetPosition{0, 1, 0};
    double TargetTurnAngle = 0;

    // Moves the camera on a sphere about its target: pitch up or down, turn
    // sideways (degrees). The camera never passes over the poles.
    void MoveAroundTarget(double pitch, double turn);
    double DistanceToTarget() const { return Length(Position); }
    // Scales the camera's offset from its target.
    void AdjustDistanceToTarget(double factor);
    // The target's frame in the scene (position, turned about Y).
    Tv3dFrame TargetFrame() const;
    Tv3dVector AbsolutePosition() const;
    // The vertical field of view in degrees: the focal length in millimetres
    // against the height of the frame as designed (714 pixels at 96 dots
    // per inch), 124 degrees at 50. The angle does not follow the
    // viewport's size in pixels: a larger window shows the scene larger,
    // not more of it. The camera fit's distance frames a box for about this
    // angle; the 164 degrees of 714 pixels taken as millimetres showed a
    // fitted wall at a seventh of the view.
    double FieldOfView() const;
    // Column-major 4 x 4 matrices for a viewport of w x h pixels.
    void ViewMatrix(float out[16]) const;
    void ProjectionMatrix(double width, double height, float out[16]) const;
    // Whether a scene point lies inside the view of a w x h viewport, in
    // front of the near plane (the far plane is not asked).
    bool Sees(const Tv3dVector& p, double width, double height) const;
};

// Screen motion to a horizontal displacement of the target: vertical motion
// along the viewing direction, horizontal motion across it, `ratio` scene
// units per pixel.
Tv3dVector ScreenDeltaToVectorXZ(const Tv3dVector& cameraToTarget, double dx, double dy, double ratio);

} // namespace sy
