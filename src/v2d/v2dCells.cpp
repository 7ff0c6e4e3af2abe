/*
 * Draws table cells: a filled rectangle, up to four border bars and text placed inside a margin,
 * optionally clipped to the cell. Tv2dCell fits a single text to the cell height, while
 * Tv2dTextFrame keeps the text's own height and can wrap it over several lines. For the frame,
 * Text serves as a template: temporary line objects take its attributes and height and are drawn
 * in its place. Wrapping is done by a free function that knows no canvas and gets widths from a
 * callback. Canvas settings changed for drawing are put back by a scope guard.
 */
#include "v2d/v2dCells.h"

#include "v2d/v2dTexts.h"

#include "v2d/Attribs/v2dAttribs.h"
#include "v2d/Attribs/v2dCrayons.h"
#include "v2d/Render/v2dCanvas.h"
#include "v2d/Render/v2dClipRegions.h"

#include "Geometry2D/geoBoundingBox2D.h"
#include "Geometry2D/geoTransform2D.h"

#include <algorithm>
#include <cmath>

namespace sy
{

// ---------------------------------------------------------------- line breaking

std::string v2dStripFrameMarks(const std::string& text)
{
    // Carriage returns and bars are layout marks in the source text, not characters to print.
    std::string out;
    out.reserve(text.size());
    for (char c : text)
        if (c != '\r' && c != '|')
            out += c;
    return out;
}

// Splits text into lines whose measured width fits the available one. A carriage return forces a
// break, a space is a break that disappears, and a bar is a break that prints a hyphen. With one
// unit per character and 3 available, "ab cd" gives "ab" and "cd"; with 4 available, "abc|def"
// gives "abc-" and "def".
std::vector<std::string> v2dBreakLines(const std::string& text, int32_t available,
                                       const std::function<int32_t(const std::string&)>& measure)
{
    std::vector<std::string> lines;
    std::string work = text;
    // Positions count from 1 as the scan rules are stated.
    size_t pos = 1;
    // Position of the latest possible break in the current line, or -1 while there is none; hyphen
    // tells whether that break came from a bar.
    long long breakPos = -1;
    bool hyphen = false;
    std::string buffer;
    while (pos < work.size())
    {
        const char c = work[pos - 1];
        // Marks are left out of the measured text, as they will not be printed.
        if (c != '\r' && c != '|')
            buffer += c;
        // A carriage return is handled like an overflow, so both kinds of break share the code
        // below.
        const bool overflow = c == '\r' || measure(buffer) > available;
        if (!overflow)
        {
            if (c == ' ' || c == '\r')
                breakPos = (long long)pos, hyphen = false;
            else if (c == '|')
                breakPos = (long long)pos, hyphen = true;
            ++pos;
            continue;
        }
        // The forced break replaces any earlier space or bar, so everything before the return
        // stays on one line.
        if (c == '\r')
            breakPos = (long long)pos, hyphen = false;
        // Without a recorded break the word is cut before the character that no longer fits:
        // "abcdef" with 3 available gives "abc" and "def".
        size_t cut = breakPos > 0 && size_t(breakPos) <= pos ? size_t(breakPos) : pos;
        // Narrower than its first character: that character still makes a
        // line of its own instead of being dropped with an empty line.
        if (cut == 1 && c != '\r')
            cut = 2;
        std::string line = v2dStripFrameMarks(work.substr(0, cut - 1));
        if (hyphen)
            line += "-";
        lines.push_back(std::move(line));
        const char atCut = cut - 1 < work.size() ? work[cut - 1] : '\0';
        // The return or space at the cut is consumed by the break. A return at position 1 thus
        // yields one empty line and is then skipped, which keeps blank lines and lets the loop
        // advance.
        if (atCut == '\r' || atCut == ' ' || cut < 2)
            ++cut;
        // The rest is scanned as a new text, so all the line state starts afresh.
        work = cut - 1 < work.size() ? work.substr(cut - 1) : std::string();
        pos = 1;
        breakPos = -1;
        hyphen = false;
        buffer.clear();
    }
    // The remainder is added without a condition, so even an empty text returns one line.
    lines.push_back(v2dStripFrameMarks(work));
    return lines;
}

// ---------------------------------------------------------------- cell

namespace
{
// Runs f when the scope ends, including by an exception. f must not be empty, whatever it captures
// by reference must outlive the guard, and a copy of the guard would run f a second time.
struct TRestore
{
    std::function<void()> f;
    ~TRestore() { f(); }
};
} // namespace

// Text and Fill are created here and then used without null checks throughout the cell.
Tv2dCell::Tv2dCell(bool pickable)
    : Tv2dObject(pickable), Text(std::make_unique<Tv2dText>(pickable)),
      Fill(std::make_unique<Tv2DFillAttrib>(""))
{
}

Tv2dCell::~Tv2dCell() = default;

void Tv2dCell::SetCell(const std::string& text, double x, double y, double w, double h)
{
    Text->SetText(text, x, y, 0);
    Origin.SetXY(x, y);
    Width = w;
    Height = h;
}

void Tv2dCell::SetCellWithHeight(const std::string& text, double x, double y, double w, double h,
                                 double textHeight)
{
    SetCell(text, x, y, w, h);
    Text->SetHeight(textHeight);
}

void Tv2dCell::SetBorders(bool top, bool left, bool bottom, bool right)
{
    // Index order is 0 bottom, 1 right, 2 top, 3 left; DrawBorders relies on the same order.
    Borders[2] = top;
    Borders[3] = left;
    Borders[0] = bottom;
    Borders[1] = right;
}

uint8_t Tv2dCell::GetVertAlign() const
{
    return Text->VertAlign;
}
uint8_t Tv2dCell::GetHorzAlign() const
{
    return Text->HorzAlign;
}
void Tv2dCell::SetVertAlign(uint8_t code)
{
    Text->SetVertAlign(code);
}
void Tv2dCell::SetHorzAlign(uint8_t code)
{
    Text->SetHorzAlign(code);
}

void Tv2dCell::SetAttrib(std::unique_ptr<Tv2dAttrib> attrib)
{
    Text->SetAttrib(std::move(attrib));
}

void Tv2dCell::SetAttribNode(Tv2dAttribNode* node)
{
    Text->SetAttribNode(node);
}

void Tv2dCell::DrawBackground(Tv2dCanvas& canvas)
{
    if (NoBackground)
        return;
    const double x = Origin.X, y = Origin.Y;
    // The fill is applied before the guard is declared, so Restore runs only after an Apply that
    // returned.
    Fill->Apply(GetAttribVariant(), canvas, Blend.get());
    TRestore restore{[&] { Fill->Restore(canvas); }};
    // The rectangle is outlined with the pen, so the pen takes the brush colour to leave no
    // visible frame. The colour is read after Apply and put back before the guard restores the
    // fill's settings.
    const TColorRef pen = canvas.GetPen().Color;
    canvas.SetPenColor(canvas.GetBrush().Color);
    canvas.DrawRectangle(x, y, x + Width, y + Height);
    canvas.SetPenColor(pen);
}

void Tv2dCell::DrawBorders(Tv2dCanvas& canvas)
{
    const double x = Origin.X, y = Origin.Y;
    Fill->Boundary->Apply(GetAttribVariant(), canvas, Blend.get());
    TRestore restore{[&] { Fill->Boundary->Restore(canvas); }};
    // Top means the larger Y here: that bar lies at y + Height, the bottom one at y.
    if (Borders[2])
        canvas.DrawHorizontalBar(x, y + Height, Width);
    if (Borders[0])
        canvas.DrawHorizontalBar(x, y, Width);
    if (Borders[3])
        canvas.DrawVerticalBar(x, y, Height);
    if (Borders[1])
        canvas.DrawVerticalBar(x + Width, y, Height);
}

// Runs draw with the cell rectangle intersected into the canvas's clip region. The guard takes
// that rectangle out again before ending the region, so clipping set up by a caller is left as it
// was.
void Tv2dCell::WithTextClip(Tv2dCanvas& canvas, const std::function<void()>& draw)
{
    if (!ClipText)
    {
        draw();
        return;
    }
    Tv2dClipRegion& region = Tv2dClipping::Instance().RegionFor(canvas);
    TRestore end{[&]
                 {
                     region.RemoveLast();
                     region.End();
                 }};
    region.AddBoxXY(rgnAnd, Origin.X, Origin.Y, Origin.X + Width, Origin.Y + Height);
    region.Apply();
    draw();
}

void Tv2dCell::DrawText(Tv2dCanvas& canvas)
{
    const double X = Origin.X, Y = Origin.Y, W = Width, H = Height;
    // The text height is recomputed on each drawing and replaces one set earlier: a cell 10 high
    // with margin 1 gets text 8 high.
    Text->SetHeight(H - 2 * Margin);
    int sx = 1, sy = 1;
    canvas.GetAxisDirections(sx, sy);
    // Alignment is meant as seen on the canvas, so the world edge it refers to depends on the axis
    // directions. With Y 0, H 10 and Margin 1, bottom alignment gives y 1 when Y runs up and y 9
    // when it runs down.
    const bool up = sy >= 0, right = sx >= 0;
    // The centre stands for alignment codes not listed below; the margin and indent do not affect
    // it.
    double x = X + W / 2, y = Y + H / 2;
    switch (Text->VertAlign)
    {
    case 0:
        y = up ? Y + Margin : Y + H - Margin;
        break;
    case 3:
        y = up ? Y + H - Margin : Y + Margin;
        break;
    default:
        break;
    }
    switch (Text->HorzAlign)
    {
    case 0:
        x = right ? X + Margin + Indent : X + W - Margin - Indent;
        break;
    case 2:
        x = right ? X + W - Margin - Indent : X + Margin + Indent;
        break;
    default:
        break;
    }
    // This overrides the position given in SetCell, so moving Origin is enough to move the text.
    Text->Position.SetXY(x, y);
    Text->SetState(State);
    WithTextClip(canvas, [&] { Text->Draw(canvas); });
}

bool Tv2dCell::IsInsideBox(const TgeoBoundingBox2D& box, Tv2dCanvas*)
{
    // Sorting the edges keeps the test right for a negative width or height.
    const double x1 = std::min(Origin.X, Origin.X + Width), x2 = std::max(Origin.X, Origin.X + Width);
    const double y1 = std::min(Origin.Y, Origin.Y + Height), y2 = std::max(Origin.Y, Origin.Y + Height);
    return box.IsValid() && x1 >= box.MinX - 1e-6 && x2 <= box.MaxX + 1e-6 && y1 >= box.MinY - 1e-6 &&
           y2 <= box.MaxY + 1e-6;
}

bool Tv2dCell::CrossesBox(const TgeoBoundingBox2D& box, Tv2dCanvas*)
{
    const double x1 = std::min(Origin.X, Origin.X + Width), x2 = std::max(Origin.X, Origin.X + Width);
    const double y1 = std::min(Origin.Y, Origin.Y + Height), y2 = std::max(Origin.Y, Origin.Y + Height);
    return box.IsValid() && x1 <= box.MaxX + 1e-6 && x2 >= box.MinX - 1e-6 && y1 <= box.MaxY + 1e-6 &&
           y2 >= box.MinY - 1e-6;
}

std::unique_ptr<Tv2dObject> Tv2dCell::Clone() const
{
    auto c = std::make_unique<Tv2dCell>(true);
    c->Assign(*this);
    return c;
}

void Tv2dCell::Assign(const Tv2dObject& source)
{
    // Copying onto itself ends here, before the owned text and fill are assigned from themselves.
    if (&source == this)
        return;
    Tv2dObject::Assign(source);
    if (auto* s = dynamic_cast<const Tv2dCell*>(&source))
    {
        Text->Assign(*s->Text);
        Indent = s->Indent;
        Fill->Assign(*s->Fill);
        Origin.AssignPoint(s->Origin);
        Borders = s->Borders;
        Margin = s->Margin;
        Width = s->Width;
        Height = s->Height;
    }
}

void Tv2dCell::AddBounds(TgeoBoundingBox2D& box, Tv2dCanvas*)
{
    box.IncludePoint(Origin);
    box.IncludeXY(Origin.X + Width, Origin.Y + Height);
}

void Tv2dCell::AddToClipRegion(Tv2dClipRegion& region, Tv2dCanvas&)
{
    region.AddBoxXY(rgnOr, Origin.X, Origin.Y, Origin.X + Width, Origin.Y + Height);
}

void Tv2dCell::Draw(Tv2dCanvas& canvas)
{
    // The order matters: borders must cover the edge of the background, and the text must lie
    // above both.
    DrawBackground(canvas);
    DrawBorders(canvas);
    DrawText(canvas);
}

void Tv2dCell::DrawOutline(Tv2dCanvas& canvas)
{
    if (!IsVisible())
        return;
    canvas.BeginOutline();
    TRestore end{[&] { canvas.EndOutline(); }};
    // An outline consists of the border bars alone, without fill or text, so a cell with no
    // borders leaves none.
    DrawBorders(canvas);
}

void Tv2dCell::Transform(const TgeoTransform2D& transformation)
{
    double x1 = Origin.X, y1 = Origin.Y, x2 = Origin.X + Width, y2 = Origin.Y + Height;
    transformation.TransformPoint(x1, y1);
    transformation.TransformPoint(x2, y2);
    Origin.SetXY(x1, y1);
    // Taking absolute values keeps the size positive when the transformation mirrors the cell.
    Width = std::abs(x2 - x1);
    Height = std::abs(y2 - y1);
    Margin *= transformation.GetScale();
}

// ---------------------------------------------------------------- text frame

Tv2dTextFrame::Tv2dTextFrame(bool pickable) : Tv2dCell(pickable) {}

void Tv2dTextFrame::SetFixedTextHeight(bool flag)
{
    Text->SetUseFixedHeight(flag);
}

// The attribute is taken over when the frame has a node and the height is not fixed. Otherwise it
// is discarded with the parameter and the text is switched to a fixed height.
void Tv2dTextFrame::SetAttrib(std::unique_ptr<Tv2dAttrib> attrib)
{
    if (AttribNode && !Text->FixedHeight)
    {
        Text->SetAttrib(std::move(attrib));
        Text->SetUseFixedHeight(false);
        return;
    }
    Text->SetUseFixedHeight(true);
}

void Tv2dTextFrame::SetAttribNode(Tv2dAttribNode* node)
{
    // A null node is ignored, so the text keeps the node it had, whereas the plain cell passes
    // null on.
    if (node)
        Text->SetAttribNode(node);
}

// Prepares one line object: top-aligned at the upper edge, placed sideways by HorzAlign, and moved
// down by index times the text height. DrawLines keeps the X from here but sets its own Y and
// vertical alignment; DrawSingle starts from index 0.
void Tv2dTextFrame::LayoutLine(Tv2dCanvas& canvas, Tv2dText& text, const std::string& line, int index)
{
    const double X = Origin.X, Y = Origin.Y, W = Width, H = Height;
    int sx = 1, sy = 1;
    canvas.GetAxisDirections(sx, sy);
    const bool up = sy >= 0, right = sx >= 0;
    text.SetHorzAlign(HorzAlign);
    text.SetVertAlign(3);
    double y = up ? Y + H - Margin : Y + Margin;
    double x = X + W / 2;
    if (HorzAlign == 0)
        x = right ? X + Margin + Indent : X + W - Margin - Indent;
    else if (HorzAlign == 2)
        x = right ? X + W - Margin - Indent : X + Margin + Indent;
    if (index > 0)
    {
        const double h = Text->GetHeightValue();
        y += up ? -index * h : index * h;
    }
    // The template itself is just moved; copying its own attributes and height onto it would be
    // pointless.
    if (&text == Text.get())
    {
        text.Position.SetXY(x, y);
        return;
    }
    text.SetAttribNode(Text->AttribNode);
    text.SetText(line, x, y, 0);
    text.SetHeight(Text->GetHeightValue());
}

std::vector<std::unique_ptr<Tv2dText>> Tv2dTextFrame::BreakLines(Tv2dCanvas& canvas)
{
    // Widths are compared in device units, as TextExtent reports them: a frame 100 pixels wide
    // with a margin of 4 leaves 92.
    const int32_t available = canvas.WorldToDeviceLength(Width) - 2 * canvas.WorldToDeviceLength(Margin);
    const double height = Text->GetFontHeight(canvas);
    // The text's attributes must be active on the canvas while measuring, or the lines would be
    // broken for another font. The inner block ends that state before the line objects are made.
    Text->ApplyAttrib(canvas);
    std::vector<std::string> lines;
    {
        TRestore restore{[&] { Text->RestoreAttrib(canvas); }};
        lines = v2dBreakLines(Text->Text, available,
                              [&](const std::string& s) { return canvas.TextExtent(s, height, 0).Width; });
    }
    std::vector<std::unique_ptr<Tv2dText>> texts;
    for (size_t i = 0; i < lines.size(); ++i)
    {
        auto t = std::make_unique<Tv2dText>(true);
        LayoutLine(canvas, *t, lines[i], int(i));
        texts.push_back(std::move(t));
    }
    return texts;
}

void Tv2dTextFrame::DrawLines(Tv2dCanvas& canvas)
{
    auto lines = BreakLines(canvas);
    const double n = double(lines.size());
    const double h = Text->GetExtentHeight(canvas);
    const double s = LineSpacing;
    int sx = 1, sy = 1;
    canvas.GetAxisDirections(sx, sy);
    const bool up = sy >= 0;
    const double X = Origin.X, Y = Origin.Y, H = Height;
    (void)X;
    uint8_t code = 3;
    double y = 0;
    switch (VertAlign)
    {
    case 0:
        // y is the top of the first line, chosen so that the last line ends on the margin. With Y
        // 0, Margin 1, three lines of h 2 and s 1, y is 9; the tops are 9, 6 and 3, and the last
        // line ends at 1.
        y = up ? Y + Margin + n * h + (n - 1) * s : Y + H - Margin - n * h - (n - 1) * s;
        break;
    case 1:
    case 2:
    {
        // Lines are anchored at their middle here, so y is the middle of the first line. With H 12
        // and the same three lines the block is 8 high and the middles are 9, 6 and 3, centred on
        // 6.
        code = 2;
        const double b = n * h + (n - 1) * s;
        y = up ? Y + H - (H - b) / 2 - h / 2 : Y + (H - b) / 2 + h / 2;
        break;
    }
    default:
        y = up ? Y + H - Margin : Y + Margin;
        break;
    }
    for (auto& line : lines)
    {
        line->SetVertAlign(code);
        // Replaces the Y set by LayoutLine, which knows neither LineSpacing nor the number of
        // lines.
        line->Position.Y = y;
        y += up ? -(h + s) : (h + s);
    }
    for (auto& line : lines)
    {
        line->SetState(State);
        line->Draw(canvas);
    }
}

void Tv2dTextFrame::DrawSingle(Tv2dCanvas& canvas)
{
    Tv2dText t(true);
    // The marks are removed without breaking the text, so forced returns have no effect when
    // WordWrap is off.
    LayoutLine(canvas, t, v2dStripFrameMarks(Text->Text), 0);
    int sx = 1, sy = 1;
    canvas.GetAxisDirections(sx, sy);
    const bool up = sy >= 0;
    const double Y = Origin.Y, H = Height;
    switch (VertAlign)
    {
    case 0:
        t.SetVertAlign(0);
        t.Position.Y = up ? Y + Margin : Y + H - Margin;
        break;
    case 1:
    case 2:
        t.SetVertAlign(2);
        // The middle is the same for either axis direction, so up is not consulted.
        t.Position.Y = Y + H / 2;
        break;
    case 3:
        t.SetVertAlign(3);
        t.Position.Y = up ? Y + H - Margin : Y + Margin;
        break;
    default:
        t.SetVertAlign(2);
        break;
    }
    t.SetState(State);
    t.Draw(canvas);
}

void Tv2dTextFrame::DrawText(Tv2dCanvas& canvas)
{
    // The clip is set once around all lines rather than for each one, so a block too tall for the
    // frame is cut at its edge.
    WithTextClip(canvas,
                 [&]
                 {
                     if (WordWrap)
                         DrawLines(canvas);
                     else
                         DrawSingle(canvas);
                 });
}

std::unique_ptr<Tv2dObject> Tv2dTextFrame::Clone() const
{
    auto c = std::make_unique<Tv2dTextFrame>(true);
    c->Assign(*this);
    return c;
}

void Tv2dTextFrame::Assign(const Tv2dObject& source)
{
    Tv2dCell::Assign(source);
    // Copying from a plain cell is allowed and leaves the frame's own alignment, wrapping and
    // spacing unchanged.
    if (auto* s = dynamic_cast<const Tv2dTextFrame*>(&source); s && s != this)
    {
        HorzAlign = s->HorzAlign;
        VertAlign = s->VertAlign;
        WordWrap = s->WordWrap;
        LineSpacing = s->LineSpacing;
    }
}

void Tv2dTextFrame::Transform(const TgeoTransform2D& transformation)
{
    Tv2dCell::Transform(transformation);
    Text->SetHeight(Text->GetHeightValue() * transformation.GetScale());
    // After mirroring, the transformed origin is the opposite corner, so it is moved back by the
    // new size. A frame from X 2 to 5 mirrored by -1 has origin -2 and width 3, and ends with
    // origin -5. This must follow the cell's Transform, which computes that size.
    if (transformation.GetElement(1, 1) < 0)
        Origin.Y -= Height;
    if (transformation.GetElement(0, 0) < 0)
        Origin.X -= Width;
}

} // namespace sy
