/*
 * Keeps the scene's geometry in index-addressed arrays and does the maths of its frames and
 * camera. Groups, polygons, contours, lines and points are appended, and an index stays good until
 * ClearRoot. Contours and polylines are ranges in shared arrays, so one object has to be filled
 * before the next is begun. LocalFrame turns position, direction, up vector and turn angle into
 * axes, for groups and the camera's target alike. The camera's matrices build on that frame, and
 * Sees runs a point through those same matrices.
 */
#include "v3d/v3dScene.h"

#include <algorithm>
#include <cmath>

namespace sy
{

namespace
{
constexpr double kDegToRad = 3.14159265358979323846 / 180.0;

// Turns in the same sense as the turn angle in LocalFrame: at 90 degrees (0, 0, 1) goes to (1, 0,
// 0). The height Y is untouched.
Tv3dVector RotateAboutY(const Tv3dVector& v, double degrees)
{
    const double a = degrees * kDegToRad;
    const double c = std::cos(a), s = std::sin(a);
    return {v.X * c + v.Z * s, v.Y, -v.X * s + v.Z * c};
}
} // namespace

double Dot(const Tv3dVector& a, const Tv3dVector& b)
{
    return a.X * b.X + a.Y * b.Y + a.Z * b.Z;
}

Tv3dVector Cross(const Tv3dVector& a, const Tv3dVector& b)
{
    return {a.Y * b.Z - a.Z * b.Y, a.Z * b.X - a.X * b.Z, a.X * b.Y - a.Y * b.X};
}

double Length(const Tv3dVector& a)
{
    return std::sqrt(Dot(a, a));
}

Tv3dVector Normalized(const Tv3dVector& a)
{
    const double l = Length(a);
    // The negated test also catches a NaN length. Callers recognise the zero vector by its length
    // and choose their own fallback.
    if (!(l > 0) || !std::isfinite(l))
        return {};
    return a * (1.0 / l);
}

bool IsFinite(const Tv3dVector& a)
{
    return std::isfinite(a.X) && std::isfinite(a.Y) && std::isfinite(a.Z);
}

Tv3dVector Tv3dFrame::Apply(const Tv3dVector& p) const
{
    return Origin + AxisX * p.X + AxisY * p.Y + AxisZ * p.Z;
}

Tv3dVector Tv3dFrame::ApplyDirection(const Tv3dVector& d) const
{
    return AxisX * d.X + AxisY * d.Y + AxisZ * d.Z;
}

Tv3dFrame Tv3dFrame::Compose(const Tv3dFrame& inner) const
{
    // Applying the result to a point equals applying inner first and this frame second. Axes are
    // directions and must not pick up the origin; inner's origin is a point and must.
    Tv3dFrame r;
    r.AxisX = ApplyDirection(inner.AxisX);
    r.AxisY = ApplyDirection(inner.AxisY);
    r.AxisZ = ApplyDirection(inner.AxisZ);
    r.Origin = Apply(inner.Origin);
    return r;
}

Tv3dColor ColorFromRGB(uint32_t rgb)
{
    // 0x0000FF gives red (1, 0, 0) and 0xFF0000 gives blue. The top byte is ignored and alpha is
    // always 1.
    return {static_cast<float>(rgb & 0xFF) / 255.0f, static_cast<float>((rgb >> 8) & 0xFF) / 255.0f,
            static_cast<float>((rgb >> 16) & 0xFF) / 255.0f, 1.0f};
}

// --- material library

int Tv3dMaterialLibrary::Add(const std::string& name)
{
    // With "Brick" and "Brick1" taken, the loop ends at "Brick2". A key is therefore new when it
    // reaches the emplace below, and each name leads to one item.
    std::string unique = name;
    for (int n = 1; fIndex.count(unique); ++n)
        unique = name + std::to_string(n);
    Tv3dMaterial m;
    m.Name = unique;
    fItems.push_back(std::move(m));
    const int index = Count() - 1;
    fIndex.emplace(unique, index);
    return index;
}

int Tv3dMaterialLibrary::Find(const std::string& name) const
{
    const auto it = fIndex.find(name);
    return it == fIndex.end() ? -1 : it->second;
}

int Tv3dMaterialLibrary::Define(const std::string& name, uint32_t rgb, Tv3dShader shader)
{
    // A material that exists is changed in place, so its index stays valid for its holders. The
    // back colours are left as they were.
    int index = Find(name);
    if (index < 0)
        index = Add(name);
    Tv3dMaterial& m = Item(index);
    m.FrontAmbient = ColorFromRGB(rgb);
    m.FrontDiffuse = ColorFromRGB(rgb);
    m.Shader = shader;
    return index;
}

void Tv3dMaterialLibrary::Clear()
{
    fItems.clear();
    fIndex.clear();
}

// --- scene

Tv3dScene::Tv3dScene()
{
    // The root has no parent, which ends the walk in LocalToAbsolute, and AddGroup relies on its
    // being there.
    fGroups.emplace_back();
}

void Tv3dScene::ClearRoot()
{
    // Shrinking to one element keeps the root with its frame. The interned material names are not
    // cleared, so their indices hold for the polygons added next.
    fGroups.resize(1);
    fPolygons.clear();
    fContours.clear();
    fLines.clear();
    fPoints.clear();
}

Tv3dScene::TObjectId Tv3dScene::AddGroup(TObjectId parent)
{
    TGroup g;
    // An unknown parent becomes the root. A valid one is already in the array, so its index is
    // below the new group's; LocalToAbsolute and FlattenScene both depend on that order.
    g.Parent = (parent >= 0 && parent < GroupCount()) ? parent : Root();
    fGroups.push_back(g);
    return GroupCount() - 1;
}

Tv3dFrame Tv3dScene::LocalFrame(const TGroup& group)
{
    Tv3dFrame f;
    Tv3dVector z = Normalized(group.Direction);
    if (Length(z) == 0)
        z = {0, 0, 1};
    Tv3dVector y = group.Up;
    // the up vector is made square to the direction
    y = Normalized(y - z * Dot(y, z));
    // The up vector was zero or parallel to the direction, so a scene axis well away from the
    // direction replaces it. For direction (0, 1, 0) with up (0, 1, 0), z.Y is 1 and the X axis is
    // taken, giving y = (1, 0, 0) and x = (0, 0, 1).
    if (Length(y) == 0)
        y = std::abs(z.Y) < 0.9 ? Normalized(Tv3dVector{0, 1, 0} - z * z.Y) : Normalized(Tv3dVector{1, 0, 0} - z * z.X);
    // The order y x z keeps the frame right-handed; swapping the operands would mirror the group.
    Tv3dVector x = Cross(y, z);
    if (group.TurnAngle != 0)
    {
        // about the own Y axis: x and z turn in their plane
        const double a = group.TurnAngle * kDegToRad;
        const double c = std::cos(a), s = std::sin(a);
        const Tv3dVector nx = x * c - z * s;
        const Tv3dVector nz = x * s + z * c;
        x = nx;
        z = nz;
    }
    f.AxisX = x;
    f.AxisY = y;
    f.AxisZ = z;
    f.Origin = group.Position;
    return f;
}

Tv3dFrame Tv3dScene::LocalToAbsolute(TObjectId group) const
{
    // Works from the group outwards: each parent's frame is put in front of what has been gathered
    // so far, the root's last.
    Tv3dFrame f = LocalFrame(Group(group));
    // a parent always has a smaller index, so the chain ends
    for (TObjectId p = Group(group).Parent; p >= 0; p = Group(p).Parent)
        f = LocalFrame(Group(p)).Compose(f);
    return f;
}

int32_t Tv3dScene::AddPolygon(TObjectId group)
{
    TPolygon p;
    p.Group = group;
    // The polygon's contours start at the present end of the shared array and must lie there
    // without a gap, so another polygon may only be added once this one has its nodes.
    p.FirstContour = static_cast<int32_t>(fContours.size());
    fPolygons.push_back(p);
    return PolygonCount() - 1;
}

void Tv3dScene::AddPolygonNode(int32_t polygon, int contour, double x, double y, double z)
{
    TPolygon& p = Polygon(polygon);
    // Opens each contour up to the wanted one. Asking for contour 1 first leaves contour 0 open
    // with no points.
    while (p.ContourCount <= contour)
    {
        TContour c;
        c.FirstPoint = PointCount();
        fContours.push_back(c);
        ++p.ContourCount;
    }
    fPoints.push_back({static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)});
    // Only the count grows, while the point itself went to the end of fPoints. Returning to an
    // earlier contour, or adding line nodes in between, would make the range cover the wrong
    // points.
    ++fContours[static_cast<size_t>(p.FirstContour + contour)].PointCount;
}

void Tv3dScene::SetPolygonMaterial(int32_t polygon, const std::string& name)
{
    Polygon(polygon).Material = InternMaterialName(name);
}

const std::string& Tv3dScene::PolygonMaterialName(int32_t polygon) const
{
    static const std::string none;
    const int32_t m = Polygon(polygon).Material;
    return m < 0 ? none : MaterialName(m);
}

int32_t Tv3dScene::AddLines(TObjectId group, uint32_t color, float width)
{
    TLines l;
    l.Group = group;
    l.Color = color;
    l.Width = width;
    // The nodes must follow directly, since the polyline is the run of points from here on.
    l.FirstPoint = PointCount();
    fLines.push_back(l);
    return LinesCount() - 1;
}

void Tv3dScene::AddLinesNode(int32_t lines, double x, double y, double z)
{
    fPoints.push_back({static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)});
    ++fLines.at(static_cast<size_t>(lines)).PointCount;
}

int32_t Tv3dScene::InternMaterialName(const std::string& name)
{
    // Polygons hold a small index instead of a string, and equal names share one index, so a
    // viewer needs to look each name up only once.
    const auto it = fMaterialIndex.find(name);
    if (it != fMaterialIndex.end())
        return it->second;
    fMaterialNames.push_back(name);
    const auto index = static_cast<int32_t>(fMaterialNames.size() - 1);
    fMaterialIndex.emplace(name, index);
    return index;
}

// --- camera

void Tv3dCamera::MoveAroundTarget(double pitch, double turn)
{
    Tv3dVector v = Position;
    const double distance = Length(v);
    // A camera on its target, or at a NaN distance, has no direction to turn from and stays where
    // it is.
    if (!(distance > 0))
        return;
    if (pitch != 0)
    {
        // elevation angle of the camera over the target's horizontal plane,
        // kept just short of the poles so that the view never flips
        const double horizontal = std::sqrt(v.X * v.X + v.Z * v.Z);
        // From (0, 0, 10) a pitch of 30 gives an elevation of 30 degrees and the position (0, 5,
        // 8.66); the distance remains 10.
        double elevation = std::atan2(v.Y, horizontal) + pitch * kDegToRad;
        const double limit = 89.9 * kDegToRad;
        elevation = std::clamp(elevation, -limit, limit);
        double hx = v.X, hz = v.Z;
        // Straight above or below the target there is no heading to keep, so +Z is chosen rather
        // than dividing by zero.
        if (horizontal < 1e-12)
        {
            hx = 0;
            hz = 1;
        }
        else
        {
            hx /= horizontal;
            hz /= horizontal;
        }
        v = {hx * distance * std::cos(elevation), distance * std::sin(elevation), hz * distance * std::cos(elevation)};
    }
    if (turn != 0)
        v = RotateAboutY(v, turn);
    Position = v;
}

void Tv3dCamera::AdjustDistanceToTarget(double factor)
{
    // A factor of 0.5 halves the distance. A factor of 0 puts the camera on its target, from where
    // MoveAroundTarget can no longer move it.
    Position = Position * factor;
}

Tv3dFrame Tv3dCamera::TargetFrame() const
{
    Tv3dScene::TGroup g;
    g.Position = TargetPosition;
    g.TurnAngle = TargetTurnAngle;
    return Tv3dScene::LocalFrame(g);
}

Tv3dVector Tv3dCamera::AbsolutePosition() const
{
    return TargetFrame().Apply(Position);
}

namespace
{
// in proportion to the depth of view, which keeps the depth buffer's
// precision where the scene is
double NearPlane(double farPlane)
{
    // A depth of 100 gives a near plane at 0.001; the lower bound takes over for depths under 10.
    return std::max(farPlane * 1e-5, 1e-4);
}
} // namespace

double Tv3dCamera::FieldOfView() const
{
    constexpr double kFrameHeightMm = 714 * 25.4 / 96;
    const double focal = FocalLength > 0 && std::isfinite(FocalLength) ? FocalLength : 50;
    return 2 * std::atan2(kFrameHeightMm * 0.5, focal) / kDegToRad;
}

void Tv3dCamera::ViewMatrix(float out[16]) const
{
    const Tv3dVector eye = AbsolutePosition();
    const Tv3dVector target = TargetPosition;
    Tv3dVector f = Normalized(target - eye);
    // With the camera on its target the view falls back to looking along -Z.
    if (Length(f) == 0)
        f = {0, 0, -1};
    Tv3dVector up = TargetFrame().ApplyDirection(Up);
    Tv3dVector s = Normalized(Cross(f, up));
    // The up vector lies along the line of sight, as when looking straight down, so Z stands in to
    // fix the sideways axis.
    if (Length(s) == 0)
        s = Normalized(Cross(f, Tv3dVector{0, 0, 1}));
    const Tv3dVector u = Cross(s, f);
    // Each group of four is a column. The rows are side, up and backward, and the last column
    // moves the eye to the origin, so the camera looks along its own -Z.
    const double m[16] = {s.X, u.X, -f.X, 0, s.Y, u.Y, -f.Y, 0, s.Z, u.Z, -f.Z, 0,
                          -Dot(s, eye), -Dot(u, eye), Dot(f, eye), 1};
    for (int i = 0; i < 16; ++i)
        out[i] = static_cast<float>(m[i]);
}

void Tv3dCamera::ProjectionMatrix(double width, double height, float out[16]) const
{
    const double w = width > 0 ? width : 1;
    const double h = height > 0 ? height : 1;
    const double aspect = w / h;
    const double farPlane = DepthOfView > 0 ? DepthOfView : 100;
    for (int i = 0; i < 16; ++i)
        out[i] = 0;
    if (Style == Tv3dCameraStyle::Orthogonal)
    {
        // the scene scale is scene units per pixel
        const double scale = SceneScale > 0 ? SceneScale : 1;
        // At 800 pixels and a scale of 0.01 halfW is 4, so a point 4 units to the side lands on
        // the edge of the view.
        const double halfW = w * 0.5 * scale, halfH = h * 0.5 * scale;
        const double distance = DistanceToTarget();
        // The near plane lies behind the camera, so that parts of the scene behind it are still
        // drawn in the parallel view.
        const double nearPlane = -farPlane, farO = distance + farPlane;
        out[0] = static_cast<float>(1 / halfW);
        out[5] = static_cast<float>(1 / halfH);
        out[10] = static_cast<float>(-2 / (farO - nearPlane));
        out[14] = static_cast<float>(-(farO + nearPlane) / (farO - nearPlane));
        out[15] = 1;
        return;
    }
    const double fov = FieldOfView() * kDegToRad;
    const double t = 1 / std::tan(fov / 2);
    const double nearPlane = NearPlane(farPlane);
    // Only the horizontal scale depends on the aspect: a wider viewport shows more at the sides
    // and the height stays framed as before.
    out[0] = static_cast<float>(t / aspect);
    out[5] = static_cast<float>(t);
    out[10] = static_cast<float>(-(farPlane + nearPlane) / (farPlane - nearPlane));
    out[11] = -1;
    out[14] = static_cast<float>(-2 * farPlane * nearPlane / (farPlane - nearPlane));
}

bool Tv3dCamera::Sees(const Tv3dVector& p, double width, double height) const
{
    float view[16], projection[16];
    ViewMatrix(view);
    ProjectionMatrix(width, height, projection);
    const double in[4] = {p.X, p.Y, p.Z, 1};
    double eye[4], clip[4];
    for (int r = 0; r < 4; ++r)
        eye[r] = view[r] * in[0] + view[4 + r] * in[1] + view[8 + r] * in[2] + view[12 + r] * in[3];
    for (int r = 0; r < 4; ++r)
        clip[r] = projection[r] * eye[0] + projection[4 + r] * eye[1] + projection[8 + r] * eye[2] +
                  projection[12 + r] * eye[3];
    if (Style == Tv3dCameraStyle::Perspective)
    {
        // a point behind the near plane is not seen, whatever its x and y
        if (!(-eye[2] > NearPlane(DepthOfView > 0 ? DepthOfView : 100)))
            return false;
    }
    // The orthogonal matrix gives w = 1, the perspective one the distance in front of the camera.
    // Points exactly on the edge count as seen.
    const double w = clip[3];
    return w > 0 && std::abs(clip[0]) <= w && std::abs(clip[1]) <= w;
}

Tv3dVector ScreenDeltaToVectorXZ(const Tv3dVector& c, double dx, double dy, double ratio)
{
    const double l = std::sqrt(c.X * c.X + c.Z * c.Z);
    // Dividing by the horizontal length makes the step independent of the camera's distance. With
    // c = (0, 0, -10), dx = 5 and ratio 0.1, r is 0.01 and the result is (0.5, 0, 0). For a
    // vertical view the plain ratio leaves the result close to zero.
    const double r = l > 1e-10 ? ratio / l : ratio;
    const double sx = dx * r, sy = dy * r;
    return {-c.Z * sx + c.X * sy, 0, c.Z * sy + c.X * sx};
}

} // namespace sy
