/*
 * Holds the geometry, painting and persistence of single-line and multi-line text figures. Setters
 * and geometric operations edit the fields inside Changing, which brackets them with BeginChange
 * and EndChange, while the readers and AssignFrom write the fields directly. Painting, outline and
 * width all build the same temporary display objects from the current fields, so what is measured
 * matches what is drawn. The painters set layer and view list around that drawing and add two
 * grips. The filers map alignments to stored codes and depend on reading values in exactly the
 * order they were written. RegisterTexts2D has to run before texts are created or loaded by name.
 */
#include "Model/Figures/modTexts2D.h"

#include "Geometry2D/geoBase2D.h"
#include "Geometry2D/geoBoundingBox2D.h"
#include "Geometry2D/geoLine2D.h"
#include "Geometry2D/geoOBB2D.h"
#include "Geometry2D/geoPolygon2D.h"
#include "Geometry2D/geoTransform2D.h"
#include "Model/Figures/modBlocks2D.h"
#include "Model/Figures/modTextUtils.h"
#include "Persistence/spBlocks.h"
#include "Persistence/spWriter.h"
#include "Root/wSpatial.h"
#include "Utils/utlAssert.h"
#include "Views/visCrayonChoices.h"
#include "Views/visCrayons.h"
#include "v2d/Attribs/v2dAttribs.h"
#include "v2d/Attribs/v2dColors.h"
#include "v2d/Attribs/v2dExtTextAttribs.h"
#include "v2d/Render/v2dCanvas.h"
#include "v2d/Render/v2dTextMetric.h"
#include "v2d/v2dMeasuring.h"
#include "v2d/v2dNewTexts.h"
#include "v2d/v2dObjects.h"
#include "v2d/v2dPoints.h"
#include "v2d/v2dViewManager.h"

#include <cmath>
#include <numbers>

namespace sy
{

namespace
{
// These tags identify blocks in saved files, so changing a value makes existing files unreadable.
// The main tag carries a different sequence of values for single-line and multi-line texts; anchor
// and size blocks are laid out the same for both.
constexpr uint32_t kTagMain = 0x10000000;
constexpr uint32_t kTagSize = 0x10000002;
constexpr uint32_t kTagAnchor = 0x10000003;
constexpr uint32_t kTagSpacing = 0x10000012;
// Used both as a distance, in the box test, and as a limit on direction components when deciding
// whether a text runs along an axis.
constexpr double kTexts2DTol = 1e-6;
// The scale for measuring where the caller has no view scale to offer. It matters only when a
// measuring canvas is created; with a real canvas the width methods ignore it.
constexpr double kMeasureScale = 2000;

// Exchanges 0 and 2; the middle value 1 and any unexpected value pass through unchanged.
uint8_t SwapLeftRight(uint8_t a)
{
    return a == 0 ? 2 : a == 2 ? 0 : a;
}

// Exchanges 0 and 3; 1 and 2 stay as they are.
uint8_t SwapBottomTop(uint8_t a)
{
    return a == 0 ? 3 : a == 3 ? 0 : a;
}

// Stored alignments: horizontal 0..2, any other 2; vertical stored as
// 3 - alignment, a stored value outside 0..3 reads as 0.
uint8_t HorzFromStored(int32_t v)
{
    return v >= 0 && v <= 2 ? static_cast<uint8_t>(v) : 2;
}

// The inverse of VertToStored for 0 to 3: alignment 1 is stored as 2 and comes back as 3 - 2 = 1.
uint8_t VertFromStored(int32_t v)
{
    return v >= 0 && v <= 3 ? static_cast<uint8_t>(3 - v) : 0;
}

int32_t HorzToStored(uint8_t a)
{
    return a <= 2 ? a : 2;
}

// An alignment above 3 is treated as 0 and therefore stored as 3, which keeps the written value
// within 0 to 3.
int32_t VertToStored(uint8_t a)
{
    return 3 - (a <= 3 ? a : 0);
}

// The layer a figure draws on: the block's name inside a block.
std::string LayerOf(TmodFigure2D& figure)
{
    // The comparison with the figure itself covers a figure that is reported as its own owner
    // block; it then uses its own layer.
    if (TmodBlock2D* block = figure.GetOwnerBlock(); block && block != &figure)
        return block->Name;
    return figure.Layer;
}

// The text's own measuring canvas at the scale with the owner's axes.
std::unique_ptr<Tv2dMeasuringCanvas> MeasuringFor(TmodTextBase& text, double scale)
{
    // No canvas exists yet to ask for its axes, so the direction comes from the owner, or is +1
    // without one. The returned object owns the canvas and must outlive every pointer taken from
    // Canvas().
    std::unique_ptr<Tv2dMeasuringCanvas> m = CreateMeasuringCanvas(scale);
    m->Canvas().SetAxisDirections(1, text.GetYDirection(nullptr) < 0 ? -1 : 1);
    return m;
}

// The two grips of a text: its anchor and the end of its (longest) line.
void AddTextGrips(TmodTextBase& text, Tv2dViewManager& viewManager, TObject* owner)
{
    // Grip 0 sits on the anchor, grip 1 one text width further along the angle. For anchor (1, 2),
    // angle pi/2 and width 3 the second grip lands on (1, 5). A width of 0 puts both on the
    // anchor.
    viewManager.AddSelectionObject(std::make_unique<Tv2dGrip>(0, text.Anchor.X, text.Anchor.Y), owner,
                                   "BASEGRIP_CRAYON", -1, -1, 1000);
    const double width = text.GetTextWidth(viewManager.Canvas, kMeasureScale);
    viewManager.AddSelectionObject(std::make_unique<Tv2dGrip>(1, text.Anchor.X + std::cos(text.Angle) * width,
                                                              text.Anchor.Y + std::sin(text.Angle) * width),
                                   owner, "GRIP_CRAYON", -1, -1, 1000);
}

// Paints the text and its two grips; the layer and view list reset on
// every exit path.
template <class Draw>
void PaintText(TmodTextBase& text, Tv2dViewManager& viewManager, TObject* owner, TvisPainterList& list,
               Draw draw)
{
    // The layer must be set before draw() and the grips, as both add their objects under the
    // current layer and view list. Selecting the owner waits until both are reset, and is skipped
    // when drawing throws.
    viewManager.SetCurrentLayer(list.QualifyLayerName(LayerOf(text)));
    viewManager.DefaultViewList = 1;
    auto restore = [&]
    {
        viewManager.DefaultViewList = 0;
        viewManager.ClearCurrentLayer();
    };
    try
    {
        draw();
        AddTextGrips(text, viewManager, owner);
    }
    catch (...)
    {
        restore();
        throw;
    }
    restore();
    if (text.IsSelected())
        viewManager.SelectOwner(owner);
}
} // namespace

double ReadableTextAngle(double dx, double dy)
{
    // Even codes are directions along an axis within the tolerance, odd codes lie between the
    // axes. Using the tolerance first gives exact angles for nearly level or upright directions
    // instead of tiny deviations from atan2.
    switch (CalcOctantCodeLowFirst(dx, dy, kTexts2DTol))
    {
    case 0:
    case 4:
        return 0;
    case 2:
    case 6:
        return std::numbers::pi / 2;
    case 1:
        return std::atan2(dy, dx);
    case 5:
        // Both components are negative here, so dropping the signs is a half turn: (-1, -1) gives
        // pi/4.
        return std::atan2(std::fabs(dy), std::fabs(dx));
    default:
        // The components have opposite signs here. (-3, 3) and (3, -3) both give -pi/4, so a
        // direction and its reverse share one angle.
        return -std::atan2(std::fabs(dy), std::fabs(dx));
    }
}

// ---------------------------------------------------------------- base

TmodTextBase::TmodTextBase() = default;

TmodTextBase::~TmodTextBase() = default;

void TmodTextBase::Initialize()
{
    TmodFigure2D::Initialize();
    Angle = 0;
    Anchor.SetXY(0, 0);
    TextHeight = 0.2;
    HorzAlign = 0;
    VertAlign = 0;
    // The crayon reports its own changes through this callback, which passes them to the figure.
    // The cast is needed because the callback receives its owner only as a TObject.
    SetCrayon(std::make_unique<TvisSingleCrayon>(this, ckText,
                                                 [](TObject* owner)
                                                 {
                                                     if (auto* f = dynamic_cast<TmodFigure2D*>(owner))
                                                         f->CrayonChanged();
                                                 }));
}

// Gives null when there is no crayon or it is of another kind; callers have to check.
TvisSingleCrayon* TmodTextBase::TextCrayon() const
{
    return dynamic_cast<TvisSingleCrayon*>(GetCrayon());
}

// Without a single crayon the name is dropped silently and no change is announced.
void TmodTextBase::SetCrayonName(const std::string& name)
{
    if (TvisSingleCrayon* crayon = TextCrayon())
        Changing([&] { crayon->SetName(name); });
}

std::string TmodTextBase::GetCrayonName() const
{
    TvisSingleCrayon* crayon = TextCrayon();
    return crayon ? crayon->GetHandleName() : std::string();
}

void TmodTextBase::SetTextHeight(double height)
{
    Changing([&] { TextHeight = height; });
}

// Only the anchor decides. A long text that reaches out of the box still counts as inside, and one
// that merely crosses the box does not.
bool TmodTextBase::LiesInBox(const TgeoBoundingBox2D& box)
{
    return box.ContainsXY(Anchor.X, Anchor.Y, kTexts2DTol);
}

void TmodTextBase::Translate(double dx, double dy)
{
    Changing([&] { Anchor.Translate(dx, dy); });
}

void TmodTextBase::ScaleXY(double sx, double sy)
{
    Changing(
        [&]
        {
            // a mirroring factor turns the text over (the alignment below),
            // it does not make its letters negative
            TextHeight *= std::fabs(sy);
            // With height 0.2, sy = -2 and VertAlign 0 the text ends with height 0.4 and VertAlign
            // 3. The factor sx affects the anchor only, and the angle stays as it is.
            Anchor.ScaleXY(sx, sy);
            if (sy < 0)
                VertAlign = SwapBottomTop(VertAlign);
        });
}

// A null centre means the origin. The angle is summed up and not reduced to one turn, so code
// comparing angles has to allow for values beyond 2 pi.
void TmodTextBase::Rotate(const TgeoPoint2D* centre, double angle)
{
    Changing(
        [&]
        {
            Angle += angle;
            Anchor.Rotate(angle, centre ? centre->X : 0, centre ? centre->Y : 0);
        });
}

// Opens no change bracket of its own, so call it inside Changing. Point a becomes the anchor; b
// only gives the direction, and its distance from a does not matter.
void TmodTextBase::MirrorDirection(const TgeoPoint2D& a, const TgeoPoint2D& b)
{
    Anchor = a;
    Angle = std::atan2(b.Y - a.Y, b.X - a.X);
}

void TmodTextBase::MirrorAtPoint(double x, double y)
{
    Changing(
        [&]
        {
            // The direction is carried as a second point one unit along the text. Reflecting both
            // points at (x, y) turns the text by half a turn about it, with the alignment
            // untouched.
            TgeoPoint2D a = Anchor, b(Anchor.X + std::cos(Angle), Anchor.Y + std::sin(Angle));
            a.MirrorAtPoint(x, y);
            b.MirrorAtPoint(x, y);
            MirrorDirection(a, b);
        });
}

void TmodTextBase::MirrorAtLine(const TgeoLine2D& line)
{
    Changing(
        [&]
        {
            // The old direction has to be classified before Angle is overwritten below. Codes 0, 1
            // and 7 are the directions with a rightward part.
            const int before = CalcOctantCode(std::cos(Angle), std::sin(Angle), kTexts2DTol);
            const bool rightwards = before == 0 || before == 1 || before == 7;
            TgeoPoint2D a = Anchor, b(Anchor.X + std::cos(Angle), Anchor.Y + std::sin(Angle));
            a.MirrorAtLine(line.P1.X, line.P1.Y, line.P2.X, line.P2.Y);
            b.MirrorAtLine(line.P1.X, line.P1.Y, line.P2.X, line.P2.Y);
            // the mirrored direction turned by half a turn
            Anchor = a;
            Angle = std::atan2(-(b.Y - a.Y), -(b.X - a.X));
            // Texts that ran upright or leftwards before keep their alignment and the angle just
            // computed.
            if (!rightwards)
                return;
            const int after = CalcOctantCode(std::cos(Angle), std::sin(Angle), kTexts2DTol);
            // Codes 3, 4 and 5 point leftwards. A level text mirrored at the x axis arrives here
            // pointing left because of the half turn above, and adding pi makes it run to the
            // right again.
            if (after == 3 || after == 4 || after == 5)
                Angle += std::numbers::pi;
            else
            {
                HorzAlign = SwapLeftRight(HorzAlign);
                VertAlign = SwapBottomTop(VertAlign);
            }
        });
}

void TmodTextBase::Transform(const TgeoTransform2D& transform)
{
    Changing(
        [&]
        {
            // The angle goes through the transform itself, not through ReadableTextAngle, so
            // unlike in ToLocal the result may be any direction. Alignment is not touched.
            Anchor.Transform(transform);
            Angle = transform.TransformAngle(Angle);
            TextHeight *= transform.GetScale();
        });
}

void TmodTextBase::ToLocal(const TgeoTransform2D& system)
{
    Changing(
        [&]
        {
            // Anchor and a point one unit along the text are converted separately; their
            // difference is the new direction. Its length may carry the system's scale, which does
            // no harm because only the angle is taken from it. TextHeight is not converted here.
            double ax = Anchor.X, ay = Anchor.Y, bx = Anchor.X + std::cos(Angle),
                   by = Anchor.Y + std::sin(Angle);
            system.TransformPoint(ax, ay);
            system.TransformPoint(bx, by);
            const double dx = bx - ax, dy = by - ay;
            Anchor.SetXY(ax, ay);
            Angle = ReadableTextAngle(dx, dy);
            // a left-handed system swaps left and right, except for texts
            // that now stand upright
            double ox = 0, oy = 0, ux = 1, uy = 0, vx = 0, vy = 1;
            system.TransformPoint(ox, oy);
            system.TransformPoint(ux, uy);
            system.TransformPoint(vx, vy);
            // The images of the origin and the two unit points give the sign of the determinant;
            // subtracting the origin's image removes the shift. For a system that negates x the
            // axes become (-1, 0) and (0, 1), the determinant is -1, and a level text gets angle 0
            // with HorzAlign 0 turned into 2.
            const bool mirrored = (ux - ox) * (vy - oy) - (uy - oy) * (vx - ox) < 0;
            if (mirrored && std::fabs(dx) > kTexts2DTol)
                HorzAlign = SwapLeftRight(HorzAlign);
        });
}

double TmodTextBase::GetYDirection(const Tv2dCanvas* canvas)
{
    // A visible owner wins even when a canvas is passed, so measuring and painting agree on the
    // direction. A factor of 0 counts as +1.
    if (IsyVisibleObject* visible = wCapabilities::VisibleObjectOf(GetOwner()))
    {
        double x = 1, y = 1;
        visible->GetAxisFactors(x, y);
        return y < 0 ? -1.0 : 1.0;
    }
    if (canvas)
    {
        int x = 1, y = 1;
        canvas->GetAxisDirections(x, y);
        return y < 0 ? -1.0 : 1.0;
    }
    return 1.0;
}

void TmodTextBase::AssignFrom(TwObject* source)
{
    // The base part is copied even if the source is no text; the fields below are copied only from
    // another text. Subclasses call this first and then add their own fields.
    TmodFigure2D::AssignFrom(source);
    auto* other = dynamic_cast<TmodTextBase*>(source);
    if (!other || other == this)
        return;
    Angle = other->Angle;
    Anchor = other->Anchor;
    TextHeight = other->TextHeight;
    HorzAlign = other->HorzAlign;
    VertAlign = other->VertAlign;
}

void TmodTextBase::AddSpatialEntries(TwSpatialObjectLocation& location, TwVisual* container)
{
    // Only the direct owner's request is answered, so a text is not entered again for other
    // containers.
    if (!container || container != GetOwner() || GetText().empty())
        return;
    // A missing outline or one with fewer than three corners encloses no area and gives no entry.
    std::unique_ptr<TgeoPolygon2D> outline = GetOutline(kMeasureScale);
    if (!outline || outline->GetCount() < 3)
        return;
    // The entry is made under the topmost figure, so a hit on a text within a block leads to the
    // block; the text itself is the fallback.
    TwVisual* holder = GetTopFigure();
    AddSpatialPolygon(location, holder ? holder : this, *outline);
}

// ---------------------------------------------------------------- single line

void TmodText2D::Initialize()
{
    TmodTextBase::Initialize();
    Text = "Text";
    // While this is false, SingleLine sets no height and the crayon's own font height applies. The
    // TextHeight of 0.2 from the base takes effect only after SetTextHeight.
    HasOwnHeight = false;
}

// Setting a height also switches the text away from the crayon's height, even if the number is
// unchanged. Writing TextHeight directly does not do this.
void TmodText2D::SetTextHeight(double height)
{
    Changing(
        [&]
        {
            TextHeight = height;
            HasOwnHeight = true;
        });
}

void TmodText2D::SetText(const std::string& text)
{
    Changing([&] { Text = text; });
}

void TmodText2D::SetLines(const std::vector<std::string>& lines)
{
    // A blank follows the last line too: {"A", "B"} becomes "A B ". An empty list gives an empty
    // text.
    std::string joined;
    for (const std::string& line : lines)
        joined.append(line).append(" ");
    SetText(joined);
}

namespace
{
// The one place where a single-line text becomes a display object, shared by painting, outline and
// width. A new property that affects the layout belongs here, or the three would drift apart.
std::unique_ptr<Tv2dNewText> SingleLine(TmodText2D& text, double direction, double angle)
{
    auto t = std::make_unique<Tv2dNewText>(true);
    t->SetText(text.Text, text.Anchor.X, text.Anchor.Y, angle, direction);
    t->SetCrayon(text.GetCrayonName());
    if (text.HasOwnHeight)
    {
        auto h = std::make_unique<Tv2dVectorFontHeight>();
        h->SetHeights(text.TextHeight, text.TextHeight, text.TextHeight);
        t->SetFontHeight(std::move(h));
    }
    t->SetVertAlign(text.VertAlign);
    t->SetHorzAlign(text.HorzAlign);
    return t;
}
} // namespace

void TmodText2D::PaintFigure(Tv2dViewManager& viewManager, TObject* owner)
{
    std::unique_ptr<Tv2dNewText> t = SingleLine(*this, GetYDirection(viewManager.Canvas), Angle);
    viewManager.AddObject(std::move(t), owner, std::string(), 3, -1);
}

std::unique_ptr<TgeoPolygon2D> TmodText2D::GetOutline(double scale)
{
    if (Text.empty())
        return nullptr;
    std::unique_ptr<Tv2dMeasuringCanvas> m = MeasuringFor(*this, scale);
    // The direction is passed as 1 and the owner's y sign goes into the angle instead: with y
    // pointing down, an angle of 0.5 is laid out as -0.5.
    std::unique_ptr<Tv2dNewText> t = SingleLine(*this, 1, GetYDirection(nullptr) * Angle);
    return t->GetOutline(&m->Canvas());
}

double TmodText2D::GetTextWidth(Tv2dCanvas* canvas, double scale)
{
    // A text without an owner has no width, even if a canvas is passed.
    if (!GetOwner())
        return 0;
    // Declared outside the branch because canvas may point into it until the width has been taken.
    std::unique_ptr<Tv2dMeasuringCanvas> m;
    if (!canvas)
    {
        m = MeasuringFor(*this, scale);
        canvas = &m->Canvas();
    }
    return SingleLine(*this, GetYDirection(canvas), Angle)->GetTextWidth(canvas);
}

void TmodText2D::AssignFrom(TwObject* source)
{
    TmodTextBase::AssignFrom(source);
    if (auto* other = dynamic_cast<TmodText2D*>(source); other && other != this)
    {
        Text = other->Text;
        HasOwnHeight = other->HasOwnHeight;
    }
}

// ---------------------------------------------------------------- multi-line

void TmodCustomMultiLineText::Initialize()
{
    // The order matters. The base creates the crayon that SetDefaultCrayon names and sets
    // TextHeight to 0.2, which the crayon's height may then replace. Lines are cleared before the
    // hook so that its defaults stand alone.
    TmodTextBase::Initialize();
    LineSpacing = 0;
    Lines.clear();
    AddDefaultLines();
    SetDefaultCrayon();
}

void TmodCustomMultiLineText::SetCrayonName(const std::string& name)
{
    TmodTextBase::SetCrayonName(name);
    // the list knows its crayons by name; GetCrayonName gives the drawing
    // handle, which the list would take for an unknown name
    const TvisSingleCrayon* crayon = TextCrayon();
    const double height =
        crayon != nullptr ? TvisTextCrayonList::Instance().GetFontHeight(crayon->Name(), false) : 0.0;
    // A crayon without a positive height leaves TextHeight alone. This is a second change bracket
    // after the one for the name, so the two steps are announced separately.
    if (height > 0)
        Changing([&] { TextHeight = height; });
}

std::string TmodCustomMultiLineText::GetText() const
{
    std::string joined;
    for (const std::string& line : Lines)
        joined.append(line).append(" ");
    return joined;
}

// The text becomes a single line and replaces all former ones; it is not split at line breaks.
void TmodCustomMultiLineText::SetText(const std::string& text)
{
    Changing([&] { Lines = {text}; });
}

void TmodCustomMultiLineText::SetLineSpacing(double spacing)
{
    Changing([&] { LineSpacing = spacing; });
}

void TmodCustomMultiLineText::SetLines(const std::vector<std::string>& lines)
{
    Changing([&] { Lines = lines; });
}

std::unique_ptr<Tv2dList> TmodCustomMultiLineText::BuildTextObjects(const Tv2dCanvas* canvas)
{
    TgeoTransform2D place;
    // Rotation comes before translation because it turns about the origin; the other way round the
    // anchor itself would be swung away from its place.
    place.Rotate(Angle);
    place.Translate(Anchor.X, Anchor.Y);
    TmodTextUtils& utils = TmodTextUtils::Instance();
    // The layout utilities are one shared instance that keeps these settings, so Setup has to come
    // directly before each BuildTexts; otherwise the lines would take the values of another text.
    utils.Setup(HorzAlign, VertAlign, GetCrayonName(), LineSpacing, TextHeight);
    return utils.BuildTexts(Lines, place, GetYDirection(canvas));
}

void TmodCustomMultiLineText::AddLineObjects(Tv2dViewManager& viewManager, TObject* owner)
{
    // The list is only a temporary carrier: each line object is taken out of it and handed to the
    // view manager.
    std::unique_ptr<Tv2dList> texts = BuildTextObjects(viewManager.Canvas);
    for (texts->First(); !texts->Eof(); texts->Next())
        viewManager.AddObject(texts->Extract(), owner, std::string(), 3, -1);
}

void TmodCustomMultiLineText::PaintFigure(Tv2dViewManager& viewManager, TObject* owner)
{
    // Drawn as part of a block: the lines and the grips its painter gives,
    // on the layer and in the view list the block chose.
    AddLineObjects(viewManager, owner);
    AddTextGrips(*this, viewManager, owner);
}

std::unique_ptr<TgeoPolygon2D> TmodCustomMultiLineText::GetOutline(double scale)
{
    std::unique_ptr<Tv2dMeasuringCanvas> m = MeasuringFor(*this, scale);
    std::unique_ptr<Tv2dList> texts = BuildTextObjects(&m->Canvas());
    // a box in the text's own system around every anchor point of every line
    TgeoTransform2D toText;
    // The exact reverse of the placement in BuildTextObjects, with steps and signs turned round.
    // For anchor (5, 5) and angle pi/2 the point (5, 7) becomes (0, 2) and then (2, 0), two units
    // along the text. Measuring the box in this system keeps it tight around a slanted text.
    toText.Translate(-Anchor.X, -Anchor.Y);
    toText.Rotate(-Angle);
    TgeoBoundingBox2D box;
    for (texts->First(); !texts->Eof(); texts->Next())
        if (auto* t = dynamic_cast<Tv2dNewText*>(texts->Current()))
        {
            const Tv2dTextMetric metric = t->LayoutAt(m->Canvas(), 0);
            for (int c = 0; c < Tv2dTextMetric::ColumnCount; ++c)
                for (int r = 0; r < Tv2dTextMetric::RowCount; ++r)
                {
                    double x = metric.At(c, r).X, y = metric.At(c, r).Y;
                    toText.TransformPoint(x, y);
                    box.IncludeXY(x, y);
                }
        }
    // Without any line no point was included, so there is no outline.
    if (!box.IsValid())
        return nullptr;
    auto outline = TgeoPolygon2D::CreateRect(box.MinX, box.MinY, box.MaxX, box.MaxY);
    TgeoTransform2D back;
    back.Rotate(Angle);
    back.Translate(Anchor.X, Anchor.Y);
    outline->Transform(back);
    return outline;
}

double TmodCustomMultiLineText::GetTextWidth(Tv2dCanvas* canvas, double scale)
{
    std::unique_ptr<Tv2dMeasuringCanvas> m;
    if (!canvas)
    {
        m = MeasuringFor(*this, scale);
        canvas = &m->Canvas();
    }
    // The widest line counts, and a text without lines has width 0.
    std::unique_ptr<Tv2dList> texts = BuildTextObjects(canvas);
    double width = 0;
    for (texts->First(); !texts->Eof(); texts->Next())
        if (auto* t = dynamic_cast<Tv2dNewText*>(texts->Current()))
            width = std::max(width, t->GetTextWidth(canvas));
    return width;
}

void TmodCustomMultiLineText::AssignFrom(TwObject* source)
{
    TmodTextBase::AssignFrom(source);
    if (auto* other = dynamic_cast<TmodCustomMultiLineText*>(source); other && other != this)
    {
        LineSpacing = other->LineSpacing;
        Lines = other->Lines;
    }
}

// ---------------------------------------------------------------- painters

void TmodText2DPainter::PaintObject(TObject* object, Tv2dViewManager& viewManager, TObject* owner,
                                    TvisPainterList& list)
{
    auto* text = dynamic_cast<TmodText2D*>(object);
    SY_ASSERT(text != nullptr, "Model\\Figures\\modTexts2D: object is no TmodText2D");
    // PaintFigure of a single-line text adds just the text, so the grips from PaintText are the
    // only ones.
    PaintText(*text, viewManager, owner, list, [&] { text->PaintFigure(viewManager, owner); });
}

void TmodMultiLineTextPainter::PaintObject(TObject* object, Tv2dViewManager& viewManager, TObject* owner,
                                           TvisPainterList& list)
{
    auto* text = dynamic_cast<TmodMultiLineText*>(object);
    SY_ASSERT(text != nullptr, "Model\\Figures\\modTexts2D: object is no TmodMultiLineText");
    // Calls AddLineObjects and not PaintFigure, because the latter adds grips itself and PaintText
    // would then add them a second time.
    PaintText(*text, viewManager, owner, list, [&] { text->AddLineObjects(viewManager, owner); });
}

// ---------------------------------------------------------------- filers

namespace
{
// Every tag other than the anchor's is taken as the size block, so callers pass in only those two.
// Values go into locals first, and a failed read leaves the text as it was.
bool ReadPlacement(TspDataBlock& block, TmodTextBase& text)
{
    if (block.GetTag() == kTagAnchor)
    {
        TgeoPoint2D p;
        if (!p.ReadData(block))
            return false;
        text.Anchor = p;
        return true;
    }
    // the two integers after the angle mean nothing and are not read
    double height = 0, angle = 0;
    if (!block.ReadDouble(height) || !block.ReadDouble(angle))
        return false;
    text.TextHeight = height;
    text.Angle = angle;
    return true;
}

// Height and angle must stay first in the size block, since ReadPlacement takes them by position.
void WritePlacement(TspBlockWriter& w, TmodTextBase& text)
{
    text.Anchor.WriteData(static_cast<int32_t>(kTagAnchor), w);
    w.WriteDouble(kTagSize, text.TextHeight, kFieldX);
    w.WriteDouble(kTagSize, text.Angle, kFieldX);
    w.WriteInteger(kTagSize, 0, kFieldX);
    w.WriteInteger(kTagSize, 100, kFieldX);
}
} // namespace

TmodText2DReader::TmodText2DReader() : TmodFigure2DReader(TmodText2D::StaticClass(), "modText2D", 1, 1) {}

bool TmodText2DReader::ReadData(TspDataBlock& block, TObject* object)
{
    auto* text = dynamic_cast<TmodText2D*>(object);
    SY_ASSERT(text != nullptr, "Model\\Figures\\modTexts2D: object of the wrong class");
    switch (block.GetTag())
    {
    case kTagAnchor:
    case kTagSize:
        return ReadPlacement(block, *text);
    case kTagMain:
    {
        std::string s;
        bool own = false;
        int32_t unused = 0, horz = 0, vert = 0;
        // The values are read by position, so the unused integer has to be consumed to reach the
        // alignments. Nothing is assigned until all five have been read.
        if (!block.ReadString(s) || !block.ReadBoolean(own) || !block.ReadInteger(unused) ||
            !block.ReadInteger(horz) || !block.ReadInteger(vert))
            return false;
        text->Text = s;
        text->HasOwnHeight = own;
        text->HorzAlign = HorzFromStored(horz);
        text->VertAlign = VertFromStored(vert);
        return true;
    }
    default:
        return false;
    }
}

TmodText2DWriter::TmodText2DWriter() : TmodFigure2DWriter(TmodText2D::StaticClass(), "modText2D", 1, 1) {}

void TmodText2DWriter::Write(TObject* object)
{
    auto* text = dynamic_cast<TmodText2D*>(object);
    SY_ASSERT(text != nullptr, "Model\\Figures\\modTexts2D: object of the wrong class");
    WritePlacement(*BlockWriter, *text);
    BlockWriter->WriteString(kTagMain, text->Text, kFieldX);
    BlockWriter->WriteBoolean(kTagMain, text->HasOwnHeight, kFieldX);
    // Fills the position of the integer that the reader skips; leaving it out would shift both
    // alignments.
    BlockWriter->WriteInteger(kTagMain, 0, kFieldX);
    BlockWriter->WriteInteger(kTagMain, HorzToStored(text->HorzAlign), kFieldX);
    BlockWriter->WriteInteger(kTagMain, VertToStored(text->VertAlign), kFieldX);
}

TmodMultiLineTextReader::TmodMultiLineTextReader()
    : TmodFigure2DReader(TmodMultiLineText::StaticClass(), "MOD_MULTILINE_TEXT", 1, 0)
{
}

bool TmodMultiLineTextReader::ReadData(TspDataBlock& block, TObject* object)
{
    auto* text = dynamic_cast<TmodMultiLineText*>(object);
    SY_ASSERT(text != nullptr, "Model\\Figures\\modTexts2D: object of the wrong class");
    switch (block.GetTag())
    {
    case kTagAnchor:
    case kTagSize:
        return ReadPlacement(block, *text);
    case kTagMain:
    {
        int32_t horz = 0, vert = 0, count = 0;
        if (!block.ReadInteger(horz) || !block.ReadInteger(vert))
            return false;
        text->HorzAlign = HorzFromStored(horz);
        text->VertAlign = VertFromStored(vert);
        // Old lines go before the new ones are read, as reading appends. Unlike in the single-line
        // reader, a failure from here on leaves the new alignments and the lines read so far in
        // place. A count of zero or less gives a text without lines.
        text->Lines.clear();
        if (!block.ReadInteger(count))
            return false;
        // the count is the file's word only: lines are taken as they read
        for (int32_t i = 0; i < count; ++i)
        {
            std::string line;
            if (!block.ReadString(line))
                return false;
            text->Lines.push_back(std::move(line));
        }
        return true;
    }
    case kTagSpacing:
    {
        double spacing = 0;
        if (!block.ReadDouble(spacing))
            return false;
        // a spacing that is no number would put every line nowhere
        text->LineSpacing = std::isfinite(spacing) ? spacing : 0.0;
        return true;
    }
    default:
        return false;
    }
}

TmodMultiLineTextWriter::TmodMultiLineTextWriter()
    : TmodFigure2DWriter(TmodMultiLineText::StaticClass(), "MOD_MULTILINE_TEXT", 1, 0)
{
}

void TmodMultiLineTextWriter::Write(TObject* object)
{
    auto* text = dynamic_cast<TmodMultiLineText*>(object);
    SY_ASSERT(text != nullptr, "Model\\Figures\\modTexts2D: object of the wrong class");
    WritePlacement(*BlockWriter, *text);
    BlockWriter->WriteInteger(kTagMain, HorzToStored(text->HorzAlign), kFieldX);
    BlockWriter->WriteInteger(kTagMain, VertToStored(text->VertAlign), kFieldX);
    // The count has to precede the lines, because the reader uses it to know how many strings
    // follow.
    BlockWriter->WriteInteger(kTagMain, static_cast<int32_t>(text->Lines.size()), kFieldX);
    for (const std::string& line : text->Lines)
        BlockWriter->WriteString(kTagMain, line, kFieldX);
    BlockWriter->WriteDouble(kTagSpacing, text->LineSpacing, kFieldX);
}

// ---------------------------------------------------------------- start

std::unique_ptr<Tv2dAttrib> CreateFreeTextCrayon(double height)
{
    auto text = std::make_unique<Tv2dPrintTextAttrib>("");
    auto h = std::make_unique<Tv2dVectorFontHeight>();
    // All three heights get the same value, as in SingleLine.
    h->SetHeights(height, height, height);
    text->SetFontHeight(std::move(h));
    // bold while selected, on screen and on paper
    text->FontStyle->SetStyle(1, 1);
    text->PrintStyle->SetStyle(1, 1);
    text->Color->UseSchemas(true);
    text->Color->SetColors(0x000000, kvisDefaultSelectionColor, 0x808080, "", true);
    text->Color->SetColors(0xFFFFFF, kvisDefaultSelectionColor, 0xC0C0C0, "CAD", false);
    text->PrintColor->SetColor(0x000000, "", true);
    return text;
}

void RegisterTexts2D(TspFilerHierarchy& hierarchy)
{
    // The crayon has to be in the list before a multi-line text is initialised: SetDefaultCrayon
    // chooses it by this name, and SetCrayonName asks the list for its height.
    TvisTextCrayonList::Instance().AddCrayon(CreateFreeTextCrayon(0.25), TmodMultiLineText::FreeTextCrayon);
    hierarchy.RegisterReader(std::make_unique<TmodText2DReader>());
    hierarchy.RegisterWriter(std::make_unique<TmodText2DWriter>());
    hierarchy.RegisterReader(std::make_unique<TmodMultiLineTextReader>());
    hierarchy.RegisterWriter(std::make_unique<TmodMultiLineTextWriter>());
    TwClassFactories::Register<TmodText2D>();
    TwClassFactories::Register<TmodMultiLineText>();
    TvisPainterManager& painters = TvisPainterManager::Instance();
    painters.RegisterPainter("~", std::make_unique<TmodText2DPainter>());
    painters.RegisterPainter("~", std::make_unique<TmodMultiLineTextPainter>());
}

} // namespace sy
