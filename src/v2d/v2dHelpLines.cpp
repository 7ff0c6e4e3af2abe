/*
 * Turns two points into short-lived lines and texts and forwards the display object calls to them.
 * BuildParts does the work: hit tests, bounds, clip region and drawing each call it anew and drop
 * the parts afterwards, so a changed field takes effect at the next call. The three crayon nodes
 * are reference counted and shared between copies through Hold.
 */
#include "v2d/v2dHelpLines.h"

#include "v2d/v2dArrows.h"
#include "v2d/v2dLines.h"

#include "v2d/Attribs/v2dCrayons.h"
#include "v2d/Attribs/v2dTextAttribs.h"
#include "v2d/Render/v2dCanvas.h"

#include "Utils/utlAssert.h"
#include "Utils/utlFormat.h"

#include <cmath>

namespace sy
{

namespace
{
// A function-local static is built at the first call, so a factory can also be registered while
// another unit initialises its statics.
Tv2dHelpLineTextFactory& TextFactory()
{
    static Tv2dHelpLineTextFactory factory;
    return factory;
}

// A null node, an empty one and one with another attribute type all throw, so the returned
// reference is bound to a real attribute.
template <class A> A& AttribOf(Tv2dAttribNode* node)
{
    auto* a = node ? dynamic_cast<A*>(node->Attrib.get()) : nullptr;
    if (!a)
        throw EInvalidCast("Tv2dHelpLine: the node holds another kind of crayon");
    return *a;
}
} // namespace

void RegisterHelpLineTextFactory(Tv2dHelpLineTextFactory factory)
{
    TextFactory() = std::move(factory);
}

Tv2dHelpLine::Tv2dHelpLine(bool pickable)
    : Tv2dObject(pickable), ArrowFill(new Tv2dAttribNode(std::make_unique<Tv2DFillAttrib>(""))),
      LineNode(new Tv2dAttribNode(std::make_unique<Tv2dLineAttrib>(""))),
      TextNode(new Tv2dAttribNode(std::make_unique<Tv2dTextAttrib>("")))
{
}

Tv2dHelpLine::~Tv2dHelpLine()
{
    // One release per slot; a slot that Hold has set to null is passed over.
    for (Tv2dAttribNode* n : {ArrowFill, LineNode, TextNode})
        if (n)
            n->Release();
}

void Tv2dHelpLine::Hold(Tv2dAttribNode*& slot, Tv2dAttribNode* node)
{
    // The new node is counted before the old one is released. Otherwise, assigning the node a slot
    // already holds could drop its last count and leave the slot dangling.
    if (node)
        node->AddRef();
    if (slot)
        slot->Release();
    slot = node;
}

void Tv2dHelpLine::SetPoints(double x1, double y1, double x2, double y2)
{
    X1 = x1;
    Y1 = y1;
    X2 = x2;
    Y2 = y2;
}

void Tv2dHelpLine::SetArrows(int32_t length, int32_t halfWidth)
{
    ShowArrows = true;
    ArrowLength = length;
    ArrowHalfWidth = halfWidth;
}

Tv2DFillAttrib& Tv2dHelpLine::GetArrowFillAttrib() const
{
    return AttribOf<Tv2DFillAttrib>(ArrowFill);
}

Tv2dLineAttrib& Tv2dHelpLine::GetLineAttrib() const
{
    return AttribOf<Tv2dLineAttrib>(LineNode);
}

Tv2dTextAttrib& Tv2dHelpLine::GetTextAttrib() const
{
    return AttribOf<Tv2dTextAttrib>(TextNode);
}

std::string Tv2dHelpLine::FormatLength(double value) const
{
    return FloatToStrFixed(value, Digits, Precision);
}

std::vector<std::unique_ptr<Tv2dObject>> Tv2dHelpLine::BuildParts(const Tv2dCanvas* canvas) const
{
    std::vector<std::unique_ptr<Tv2dObject>> parts;
    if (!canvas)
        return parts;
    auto measure = [&](double x1, double y1, double x2, double y2, int32_t pixels)
    {
        // Arrows are drawn only if both fit with room to spare: with ArrowLength 8 a line of 17
        // pixels gets them, one of 16 becomes a plain segment.
        if (ShowArrows && 2 * ArrowLength < pixels)
        {
            auto s = std::make_unique<Tv2dArrowedSection>(false);
            s->SetCoords(x1, y1, x2, y2);
            s->SetArrowSize(ArrowLength, ArrowHalfWidth);
            s->StartArrow->SetAttribNode(ArrowFill);
            s->EndArrow->SetAttribNode(ArrowFill);
            s->SetAttribNode(LineNode);
            parts.push_back(std::move(s));
        }
        else
        {
            auto l = std::make_unique<Tv2dLine>(lkSegment, x1, y1, x2, y2, false);
            l->SetAttribNode(LineNode);
            parts.push_back(std::move(l));
        }
    };
    auto text = [&](double value, double x, double y, double angle, uint8_t side)
    {
        if (!TextFactory())
            return;
        Tv2dHelpLineText t;
        t.Text = FormatLength(value);
        t.X = x;
        t.Y = y;
        t.Angle = angle;
        t.HorzAlign = 1;
        t.VertAlign = side == 1 ? 3 : 0;
        t.Direction = 1;
        t.Crayon = TextNode;
        t.PixelHeight = TextHeight;
        // A factory may return null for a text; the measure line then stands alone.
        if (auto o = TextFactory()(t))
            parts.push_back(std::move(o));
    };
    // The vertical line stands at X2 and the horizontal one runs at Y1, so they meet at (X2, Y1).
    // For (0, 0) and (4, 3) with Scale 1, the texts give 3 at (4, 1.5) and 4 at (2, 0). A
    // direction of 10 pixels or less gets neither line nor text.
    const int32_t vertical = canvas->WorldToDeviceLength(std::fabs(Y2 - Y1));
    if (vertical > 10)
    {
        measure(X2, Y2, X2, Y1, vertical);
        text(std::fabs(Y1 - Y2) * Scale, X2, (Y1 + Y2) / 2, geoHalfPi, VerticalTextSide);
    }
    const int32_t horizontal = canvas->WorldToDeviceLength(std::fabs(X2 - X1));
    if (horizontal > 10)
    {
        measure(X1, Y1, X2, Y1, horizontal);
        text(std::fabs(X2 - X1) * Scale, (X1 + X2) / 2, Y1, 0, HorizontalTextSide);
    }
    return parts;
}

bool Tv2dHelpLine::IsInsideBox(const TgeoBoundingBox2D& box, Tv2dCanvas* canvas)
{
    // One part outside settles it; with no parts the answer is true.
    for (auto& p : BuildParts(canvas))
        if (!p->IsInsideBox(box, canvas))
            return false;
    return true;
}

bool Tv2dHelpLine::CrossesBox(const TgeoBoundingBox2D& box, Tv2dCanvas* canvas)
{
    for (auto& p : BuildParts(canvas))
        if (p->CrossesBox(box, canvas))
            return true;
    return false;
}

std::unique_ptr<Tv2dObject> Tv2dHelpLine::Clone() const
{
    auto c = std::make_unique<Tv2dHelpLine>(Pickable);
    c->Assign(*this);
    return c;
}

void Tv2dHelpLine::Assign(const Tv2dObject& source)
{
    Tv2dObject::Assign(source);
    // A source of another class gives only its base fields. The crayon nodes are shared, not
    // copied, so changing an attribute through GetLineAttrib shows in the source as well.
    if (auto* s = dynamic_cast<const Tv2dHelpLine*>(&source); s && s != this)
    {
        SetPoints(s->X1, s->Y1, s->X2, s->Y2);
        Hold(ArrowFill, s->ArrowFill);
        // a copied help line keeps its arrows
        ShowArrows = s->ShowArrows;
        ArrowHalfWidth = s->ArrowHalfWidth;
        ArrowLength = s->ArrowLength;
        Hold(LineNode, s->LineNode);
        Hold(TextNode, s->TextNode);
        Precision = s->Precision;
        Digits = s->Digits;
        Scale = s->Scale;
        VerticalTextSide = s->VerticalTextSide;
        HorizontalTextSide = s->HorizontalTextSide;
    }
}

void Tv2dHelpLine::AddBounds(TgeoBoundingBox2D& box, Tv2dCanvas* canvas)
{
    if (!canvas)
        return;
    for (auto& p : BuildParts(canvas))
        p->AddBounds(box, canvas);
}

void Tv2dHelpLine::AddToClipRegion(Tv2dClipRegion& region, Tv2dCanvas& canvas)
{
    for (auto& p : BuildParts(&canvas))
        p->AddToClipRegion(region, canvas);
}

void Tv2dHelpLine::Draw(Tv2dCanvas& canvas)
{
    for (auto& p : BuildParts(&canvas))
    {
        // The parts are new at each call and know nothing of the help line's state, so it is
        // handed on before drawing.
        p->SetState(State);
        p->Draw(canvas);
    }
}

void Tv2dHelpLine::DrawOutline(Tv2dCanvas& canvas)
{
    canvas.BeginOutline();
    // The destructor ends the outline even if building or drawing a part throws.
    struct TEnd
    {
        Tv2dCanvas& c;
        ~TEnd() { c.EndOutline(); }
    } end{canvas};
    for (auto& p : BuildParts(&canvas))
    {
        p->SetState(State);
        p->DrawOutline(canvas);
    }
}

} // namespace sy
