#include "v2d/v2dNewTexts.h"

#include "v2d/v2dHelpLines.h"
#include "v2d/v2dPolygons.h"

#include "v2d/Attribs/v2dCrayons.h"
#include "v2d/Render/v2dCanvas.h"
#include "v2d/Render/v2dClipRegions.h"
#include "v2d/Render/v2dTextDrawing.h"
#include "v2d/Render/v2dTextMetric.h"

#include "Geometry2D/geoBoundingBox2D.h"
#include "Geometry2D/geoPolygon2D.h"
#include "Geometry2D/geoTransform2D.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <typeinfo>

namespace sy
{

double v2dTransformTextAngle(const TgeoTransform2D& transformation, double angle)
{
    double ox = 0, oy = 0, ux = std::cos(angle), uy = std::sin(angle);
    transformation.TransformPoint(ox, oy);
    transformation.TransformPoint(ux, uy);
    const double a = std::atan2(uy - oy, ux - ox);
    return transformation.IsMirroring() ? -a : a;
}

namespace
{
// Restores the canvas scale, also when an exception passes.
struct TScaleGuard
{
    Tv2dCanvas& canvas;
    double scale;
    ~TScaleGuard() { canvas.SetScale(scale); }
};
struct TStateGuard
{
    Tv2dObject& object;
    uint8_t state;
    ~TStateGuard() { object.SetState(state); }
};
} // namespace

void RegisterNewTextFactories()
{
    RegisterHelpLineTextFactory(
        [](const Tv2dHelpLineText& spec) -> std::unique_ptr<Tv2dObject>
        {
            auto text = std::make_unique<Tv2dNewText>(false);
            text->SetText(spec.Text, spec.X, spec.Y, spec.Angle, spec.Direction);
            text->SetHorzAlign(uint8_t(spec.HorzAlign));
            text->SetVertAlign(uint8_t(spec.VertAlign));
            if (spec.Crayon)
                text->SetAttribNode(spec.Crayon);
            // the help line's pixel height wins over a crayon's own height
            text->SetPixelHeight(spec.PixelHeight);
            return text;
        });
}

void UnregisterNewTextFactories()
{
    RegisterHelpLineTextFactory(nullptr);
}

// ---------------------------------------------------------------- Tv2dNewText

Tv2dNewText::Tv2dNewText(bool pickable)
    : Tv2dObject(pickable), Provider(std::make_unique<Tv2dStaticTextProvider>(""))
{
}

Tv2dNewText::~Tv2dNewText() = default;

void Tv2dNewText::SetText(const std::string& text, double x, double y, double angle, double direction)
{
    // a static provider (what a text is made with) takes the text in place:
    // a drawing sets the texts of thousands just made
    if (Tv2dTextProvider* provider = Provider.get();
        provider && typeid(*provider) == typeid(Tv2dStaticTextProvider))
        static_cast<Tv2dStaticTextProvider&>(*provider).Text = text;
    else
        Provider = std::make_unique<Tv2dStaticTextProvider>(text);
    Anchor.SetXY(x, y);
    Angle = angle;
    Direction = direction >= 0 ? 1.0 : -1.0;
}

void Tv2dNewText::SetTextString(const std::string& text)
{
    Provider = std::make_unique<Tv2dStaticTextProvider>(text);
}

std::string Tv2dNewText::GetText() const
{
    return Provider ? Provider->GetText() : std::string();
}

void Tv2dNewText::SetPixelHeight(int32_t pixels)
{
    auto h = std::make_unique<Tv2dPixelFontHeight>();
    h->SetHeights(pixels, pixels, pixels);
    FontHeight = std::move(h);
}

void Tv2dNewText::AdoptCrayonHeight()
{
    if (auto* crayon = dynamic_cast<Tv2dExtTextAttrib*>(GetAttrib()))
        FontHeight = crayon->GetFontHeight();
}

void Tv2dNewText::SetAttrib(std::unique_ptr<Tv2dAttrib> attrib)
{
    Tv2dObject::SetAttrib(std::move(attrib));
    AdoptCrayonHeight();
}

void Tv2dNewText::SetAttribNode(Tv2dAttribNode* node)
{
    Tv2dObject::SetAttribNode(node);
    AdoptCrayonHeight();
}

void Tv2dNewText::SetCrayon(const std::string& name)
{
    // a crayon found is adopted by SetAttribNode; without one the height of
    // the crayon kept is taken again
    if (Tv2dAttribNode* node = Tv2dCrayons::Instance().Find(name))
        SetAttribNode(node);
    else
        AdoptCrayonHeight();
}

void Tv2dNewText::ApplyAttrib(Tv2dCanvas& canvas)
{
    Tv2dObject::ApplyAttrib(canvas);
    const double height = FontHeight ? FontHeight->GetHeight(canvas, GetAttribVariant()) : 0.0;
    canvas.LayoutText(GetText(), HorzAlign, Anchor.X, Anchor.Y, VertAlign, height, Angle * Direction);
}

void Tv2dNewText::RestoreAttrib(Tv2dCanvas& canvas)
{
    Tv2dObject::RestoreAttrib(canvas);
    canvas.ResetText();
}

bool Tv2dNewText::HasWorldSize(const Tv2dCanvas& canvas) const
{
    return canvas.IsPrinting() || dynamic_cast<const Tv2dVectorFontHeight*>(FontHeight.get()) != nullptr;
}

Tv2dTextMetric Tv2dNewText::LayoutAt(Tv2dCanvas& canvas, double scale)
{
    TScaleGuard guard{canvas, canvas.GetScale()};
    if (scale > 0)
        canvas.SetScale(scale);
    ApplyAttrib(canvas);
    Tv2dTextMetric metric = canvas.GetTextMetric();
    RestoreAttrib(canvas);
    return metric;
}

double Tv2dNewText::GetTextWidth(Tv2dCanvas* canvas)
{
    if (!canvas)
        return 0;
    const Tv2dTextMetric m = LayoutAt(*canvas, HasWorldSize(*canvas) ? MeasureScale : 0);
    return m.At(0, 0).DistanceTo(m.At(2, 0));
}

double Tv2dNewText::GetTextHeight(Tv2dCanvas* canvas)
{
    if (!canvas)
        return 0;
    const Tv2dTextMetric m = LayoutAt(*canvas, HasWorldSize(*canvas) ? MeasureScale : 0);
    return m.At(0, 0).DistanceTo(m.At(0, 3));
}

std::unique_ptr<TgeoPolygon2D> Tv2dNewText::GetOutline(Tv2dCanvas* canvas)
{
    if (!canvas)
        return nullptr;
    return LayoutAt(*canvas, HasWorldSize(*canvas) ? MeasureScale : 0).GetOutline();
}

std::unique_ptr<TgeoBoundingBox2D> Tv2dNewText::GetTextBox(Tv2dCanvas* canvas)
{
    if (!canvas)
        return nullptr;
    return LayoutAt(*canvas, HasWorldSize(*canvas) ? BoxScale : 0).GetBounds();
}

std::unique_ptr<Tv2dTextMetric> Tv2dNewText::GetTextMetric(Tv2dCanvas* canvas)
{
    if (!canvas)
        return nullptr;
    return LayoutAt(*canvas, 0).Clone();
}

double Tv2dNewText::GetDistance(Tv2dCanvas* canvas, double x, double y)
{
    if (!canvas)
        return 1e10;
    return LayoutAt(*canvas, 0).ContainsPoint(x, y) ? 0 : 1e10;
}

bool Tv2dNewText::IsInsideBox(const TgeoBoundingBox2D& box, Tv2dCanvas* canvas)
{
    return canvas && LayoutAt(*canvas, 0).IsInsideBox(box);
}

bool Tv2dNewText::CrossesBox(const TgeoBoundingBox2D& box, Tv2dCanvas* canvas)
{
    if (!canvas)
        return false;
    const Tv2dTextMetric m = LayoutAt(*canvas, 0);
    return m.IsInsideBox(box) || m.CrossesBox(box);
}

std::unique_ptr<Tv2dObject> Tv2dNewText::Clone() const
{
    auto c = std::make_unique<Tv2dNewText>(true);
    c->Assign(*this);
    return c;
}

void Tv2dNewText::Assign(const Tv2dObject& source)
{
    if (&source == this)
        return;
    Tv2dObject::Assign(source);
    auto* s = dynamic_cast<const Tv2dNewText*>(&source);
    if (!s)
        return;
    Provider = s->Provider ? s->Provider->Clone() : std::make_unique<Tv2dStaticTextProvider>("");
    if (s->FontHeight)
        FontHeight = s->FontHeight->Clone();
    VertAlign = s->VertAlign;
    HorzAlign = s->HorzAlign;
    Angle = s->Angle;
    Direction = s->Direction;
    Anchor.AssignPoint(s->Anchor);
}

void Tv2dNewText::AddBounds(TgeoBoundingBox2D& box, Tv2dCanvas* canvas)
{
    if (!canvas)
        return;
    // A text whose size is kept in pixels has its world size only at the
    // canvas's own scale; measured at the fixed scale its bounds would miss
    // the text (and dirty regions would not repaint it).
    LayoutAt(*canvas, HasWorldSize(*canvas) ? BoundsScale : 0).AddBoundsTo(box);
}

uint8_t Tv2dNewText::KeepsDirtyBounds(const Tv2dCanvas& canvas) const
{
    // A text of a world size is laid out at one scale for its dirty bounds
    // (every state, so the state does not count), as a grid of offsets from
    // its anchor: what the canvas lends it is its device's measures, its
    // font and character set and the directions of its axes. Texts of a
    // screen size grow in the world as the view zooms out; a text of another
    // provider than a static one may change without its list knowing.
    const Tv2dTextProvider* provider = Provider.get();
    const bool fixedText = !provider || typeid(*provider) == typeid(Tv2dStaticTextProvider);
    return typeid(*this) == typeid(Tv2dNewText) && fixedText && !canvas.IsPrinting() && HasWorldSize(canvas)
               ? dbKeptByCanvas
               : dbNotKept;
}

void Tv2dNewText::AddDirtyBounds(TgeoBoundingBox2D& box, Tv2dCanvas* canvas)
{
    if (!canvas)
        return;
    TStateGuard guard{*this, State};
    // Each draw state is laid out as AddBounds lays it out, but the states
    // mostly differ in colour only: a state whose layout inputs (the font
    // its crayon sets, colour aside, its height, the text and the character
    // set) are those of the state before takes that state's bounds instead
    // of measuring the text again. Views cull every text this way at every
    // redraw: the crayon tells each state's face without being applied and
    // restored (three times over); a crayon that cannot tell is applied.
    TScaleGuard scaleGuard{*canvas, canvas->GetScale()};
    if (HasWorldSize(*canvas))
        canvas->SetScale(BoundsScale);
    // The text and character set are the same in every state; the font
    // and height are made in place, into the one of two that does not hold
    // the inputs laid out last. Both start as the canvas's font, and the
    // bounds of a state are made only when it is laid out.
    const Tv2dAttrib* crayon = GetAttrib();
    const std::string text = GetText();
    const Tv2dDeviceFont start = canvas->GetFont();
    bool asked = false; // a font was laid out without applying the crayon
    struct TInputs
    {
        Tv2dDeviceFont Font;
        bool Used = false; // the font is no longer the canvas's
        double Height = 0;
        int32_t CharSet = 0;

        bool SameLayout(const TInputs& other) const
        {
            return Height == other.Height && CharSet == other.CharSet && Font == other.Font;
        }
    };
    TInputs inputs[2] = {{start}, {start}};
    int laidOut = -1; // the inputs laid out last
    for (uint8_t s : {dsNormal, dsSelected, dsPale})
    {
        SetState(s);
        const int variant = GetAttribVariant();
        const int slot = laidOut == 0 ? 1 : 0;
        TInputs& now = inputs[slot];
        if (now.Used)
            now.Font = start;
        now.Used = true;
        const bool applied = crayon && !crayon->GetFace(variant, *canvas, now.Font);
        if (applied)
        {
            Tv2dObject::ApplyAttrib(*canvas);
            now.Font = canvas->GetFont();
        }
        now.Height = FontHeight ? FontHeight->GetHeight(*canvas, variant) : 0.0;
        now.CharSet = canvas->CharSet;
        now.Font.Color = 0; // no measure reads it
        // bounds equal to the last ones are in the box already
        if (laidOut >= 0 && inputs[laidOut].SameLayout(now))
        {
            if (applied)
                RestoreAttrib(*canvas);
            continue;
        }
        if (applied)
            canvas->LayoutText(text, HorzAlign, Anchor.X, Anchor.Y, VertAlign, now.Height, Angle * Direction);
        else
        {
            canvas->LayoutTextIn(now.Font, text, HorzAlign, Anchor.X, Anchor.Y, VertAlign, now.Height,
                                 Angle * Direction);
            asked = true;
        }
        laidOut = slot;
        TgeoBoundingBox2D b;
        canvas->GetTextMetric().AddBoundsTo(b);
        if (applied)
            RestoreAttrib(*canvas);
        if (!b.IsValid())
            continue;
        const double cx = b.GetCenterX(), cy = b.GetCenterY();
        const double hw = (b.MaxX - b.MinX) * 0.75, hh = (b.MaxY - b.MinY) * 0.75;
        box.IncludeXY(cx - hw, cy - hh);
        box.IncludeXY(cx + hw, cy + hh);
    }
    // as restoring the crayon leaves it: no laid-out text behind
    if (asked)
        canvas->ResetText();
}

void Tv2dNewText::AddToClipRegion(Tv2dClipRegion& region, Tv2dCanvas& canvas)
{
    region.Path.AddPolygon(LayoutAt(canvas, 0).GetOutline(), rgnOr);
}

void Tv2dNewText::Draw(Tv2dCanvas& canvas)
{
    if (!IsVisible())
        return;
    // As ApplyAttrib, DrawLaidOutText and RestoreAttrib: the crayon, then the
    // text laid out and drawn at once (the drawing needs one point of the
    // layout), then the crayon back.
    Tv2dObject::ApplyAttrib(canvas);
    try
    {
        const double height = FontHeight ? FontHeight->GetHeight(canvas, GetAttribVariant()) : 0.0;
        v2dDrawTextAt(canvas.GetTextRender(), canvas.Device(), canvas.GetTransform(), Anchor.X, Anchor.Y,
                      GetText(), HorzAlign, VertAlign, height, Angle * Direction, canvas.CharSet);
    }
    catch (...)
    {
        RestoreAttrib(canvas);
        throw;
    }
    RestoreAttrib(canvas);
}

void Tv2dNewText::DrawOutline(Tv2dCanvas& canvas)
{
    if (!IsVisible())
        return;
    Tv2dPolygon box(*LayoutAt(canvas, 0).GetOutline(), false);
    box.DrawOutline(canvas);
}

void Tv2dNewText::Transform(const TgeoTransform2D& transformation)
{
    Anchor.Transform(transformation);
    Angle = v2dTransformTextAngle(transformation, Angle);
    if (FontHeight)
        FontHeight->Transform(transformation);
}

bool Tv2dNewText::MatchesKind(uint16_t kindMask) const
{
    return Tv2dObject::MatchesKind(kindMask) && (kindMask & okTexts) != 0;
}

// ---------------------------------------------------------------- Tv2dNewDimText

Tv2dNewDimText::Tv2dNewDimText(bool pickable)
    : Tv2dObject(pickable), MainText(std::make_unique<Tv2dNewText>(pickable)),
      DigitText(std::make_unique<Tv2dNewText>(pickable))
{
}

Tv2dNewDimText::~Tv2dNewDimText() = default;

void Tv2dNewDimText::SetText(const std::string& mainText, const std::string& digitText, double x, double y,
                             double angle, double direction)
{
    MainText->SetTextString(mainText);
    DigitText->SetTextString(digitText);
    MainText->Direction = direction;
    DigitText->Direction = direction;
    MainText->Angle = angle;
    Anchor.SetXY(x, y);
}

void Tv2dNewDimText::SetFontHeight(std::unique_ptr<Tv2dFontHeight> height)
{
    MainText->SetFontHeight(height ? height->Clone() : nullptr);
    DigitText->SetFontHeight(std::move(height));
}

void Tv2dNewDimText::Prepare(Tv2dCanvas& canvas)
{
    MainText->SetState(State);
    MainText->VertAlign = VertAlign == 1 ? 1 : 0;
    MainText->HorzAlign = 0;
    MainText->Anchor.AssignPoint(Anchor);
    Tv2dTextMetric m = MainText->LayoutAt(canvas, 0);
    DigitText->SetState(State);
    DigitText->Anchor.AssignPoint(m.At(2, 1));
    DigitText->Angle = MainText->Angle;
    DigitText->VertAlign = 0;
    DigitText->HorzAlign = 0;

    double width = 0, height = 0;
    GetExtents(canvas, width, height);
    int sx = 1, sy = 1;
    canvas.GetAxisDirections(sx, sy);
    const double a = double(sx * sy) * MainText->Angle;
    const double c = std::cos(a), s = std::sin(a);
    const double ux = width * c, uy = width * s;    // U = (width, 0) rotated
    const double vx = -height * s, vy = height * c; // V = (0, height) rotated
    double dx = 0, dy = 0;
    if (HorzAlign == 1)
        dx = -0.5 * sx, dy = -0.5 * sx;
    else if (HorzAlign == 2)
        dx = -double(sx), dy = -double(sx);
    double mx = ux * dx, my = uy * dy;
    if (VertAlign == 2)
        mx += vx * (-0.5 * sy), my += vy * (-0.5 * sy);
    else if (VertAlign == 3)
        mx += vx * -double(sy), my += vy * -double(sy);
    for (Tv2dNewText* t : {MainText.get(), DigitText.get()})
        t->Anchor.SetXY(t->Anchor.X + mx, t->Anchor.Y + my);
}

void Tv2dNewDimText::GetExtents(Tv2dCanvas& canvas, double& width, double& height)
{
    const Tv2dTextMetric m = MainText->LayoutAt(canvas, 0);
    const Tv2dTextMetric d = DigitText->LayoutAt(canvas, 0);
    const TgeoPoint2D& o = m.At(0, 3);
    const TgeoPoint2D& e = m.At(2, 3);
    double ax = e.X - o.X, ay = e.Y - o.Y;
    const double len = std::hypot(ax, ay);
    if (len > 0)
        ax /= len, ay /= len;
    else
        ax = std::cos(MainText->Angle), ay = std::sin(MainText->Angle);
    double minU = 1e300, maxU = -1e300, minV = 1e300, maxV = -1e300;
    for (const Tv2dTextMetric* t : {&m, &d})
        for (int col = 0; col < 3; ++col)
            for (int row = 0; row < 4; ++row)
            {
                const TgeoPoint2D& p = t->At(col, row);
                const double u = (p.X - o.X) * ax + (p.Y - o.Y) * ay;
                const double v = -(p.X - o.X) * ay + (p.Y - o.Y) * ax;
                minU = std::min(minU, u), maxU = std::max(maxU, u);
                minV = std::min(minV, v), maxV = std::max(maxV, v);
            }
    width = maxU - minU;
    height = maxV - minV;
}

void Tv2dNewDimText::SetState(uint8_t state)
{
    Tv2dObject::SetState(state);
    MainText->SetState(state);
    DigitText->SetState(state);
}

void Tv2dNewDimText::SetAttrib(std::unique_ptr<Tv2dAttrib> attrib)
{
    if (attrib)
        MainText->SetAttrib(attrib->Clone());
    DigitText->SetAttrib(std::move(attrib));
}

void Tv2dNewDimText::SetAttribNode(Tv2dAttribNode* node)
{
    Tv2dObject::SetAttribNode(node);
    MainText->SetAttribNode(node);
    DigitText->SetAttribNode(node);
}

void Tv2dNewDimText::SetCrayon(const std::string& name)
{
    Tv2dObject::SetCrayon(name);
    MainText->SetCrayon(name);
    DigitText->SetCrayon(name);
}

void Tv2dNewDimText::ReleaseAttrib()
{
    Tv2dObject::ReleaseAttrib();
    if (MainText && DigitText)
    {
        MainText->ReleaseAttrib();
        DigitText->ReleaseAttrib();
    }
}

double Tv2dNewDimText::GetDistance(Tv2dCanvas* canvas, double x, double y)
{
    if (!canvas)
        return 1e10;
    Prepare(*canvas);
    return std::min(MainText->GetDistance(canvas, x, y), DigitText->GetDistance(canvas, x, y));
}

bool Tv2dNewDimText::IsInsideBox(const TgeoBoundingBox2D& box, Tv2dCanvas* canvas)
{
    if (!canvas)
        return false;
    Prepare(*canvas);
    return MainText->IsInsideBox(box, canvas) && DigitText->IsInsideBox(box, canvas);
}

bool Tv2dNewDimText::CrossesBox(const TgeoBoundingBox2D& box, Tv2dCanvas* canvas)
{
    if (!canvas)
        return false;
    Prepare(*canvas);
    return MainText->CrossesBox(box, canvas) || DigitText->CrossesBox(box, canvas);
}

std::unique_ptr<Tv2dObject> Tv2dNewDimText::Clone() const
{
    auto c = std::make_unique<Tv2dNewDimText>(true);
    c->Assign(*this);
    return c;
}

void Tv2dNewDimText::Assign(const Tv2dObject& source)
{
    if (&source == this)
        return;
    Tv2dObject::Assign(source);
    if (auto* s = dynamic_cast<const Tv2dNewDimText*>(&source))
    {
        MainText->Assign(*s->MainText);
        DigitText->Assign(*s->DigitText);
        VertAlign = s->VertAlign;
        HorzAlign = s->HorzAlign;
        Anchor.AssignPoint(s->Anchor);
    }
}

void Tv2dNewDimText::AddBounds(TgeoBoundingBox2D& box, Tv2dCanvas* canvas)
{
    if (!canvas)
        return;
    Prepare(*canvas);
    MainText->AddBounds(box, canvas);
    DigitText->AddBounds(box, canvas);
}

void Tv2dNewDimText::AddDirtyBounds(TgeoBoundingBox2D& box, Tv2dCanvas* canvas)
{
    if (!canvas)
        return;
    Prepare(*canvas);
    MainText->AddDirtyBounds(box, canvas);
    DigitText->AddDirtyBounds(box, canvas);
}

void Tv2dNewDimText::AddToClipRegion(Tv2dClipRegion& region, Tv2dCanvas& canvas)
{
    Prepare(canvas);
    MainText->AddToClipRegion(region, canvas);
    DigitText->AddToClipRegion(region, canvas);
}

void Tv2dNewDimText::Draw(Tv2dCanvas& canvas)
{
    if (!IsVisible())
        return;
    Prepare(canvas);
    MainText->Draw(canvas);
    DigitText->Draw(canvas);
}

void Tv2dNewDimText::DrawOutline(Tv2dCanvas& canvas)
{
    if (!IsVisible())
        return;
    Prepare(canvas);
    MainText->DrawOutline(canvas);
    DigitText->DrawOutline(canvas);
}

void Tv2dNewDimText::Transform(const TgeoTransform2D& transformation)
{
    Anchor.Transform(transformation);
    MainText->Transform(transformation);
    DigitText->Transform(transformation);
}

bool Tv2dNewDimText::MatchesKind(uint16_t kindMask) const
{
    return Tv2dObject::MatchesKind(kindMask) && (kindMask & okTexts) != 0;
}

} // namespace sy
