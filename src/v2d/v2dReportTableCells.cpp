/*
 * Draws the cells and borders of report tables from a rectangle, a set of crayon names and a text.
 * The common part holds Origin, Width, Height and its own attributes, and answers bounds, clipping
 * and box tests from them. A cell refills its background polygon and lays out its text anew in
 * each draw, while a frame draws up to four separate border segments. Nothing laid out is kept for
 * the next draw, so changed fields show without any notification.
 */
#include "v2d/v2dReportTableCells.h"

#include "v2d/v2dLines.h"
#include "v2d/v2dPolygons.h"
#include "v2d/v2dTextUtils.h"

#include "v2d/Render/v2dClipRegions.h"

#include "Geometry2D/geoBoundingBox2D.h"
#include "Geometry2D/geoPolygon2D.h"
#include "Geometry2D/geoTransform2D.h"

#include <algorithm>
#include <cmath>

namespace sy
{

std::string Tv2dReportTableCellAttribs::GetCrayon(int index) const
{
    // An index outside 0 to 6 gives an empty name; the setter ignores such an index.
    return index >= 0 && index < 7 ? Crayons[size_t(index)] : std::string();
}

void Tv2dReportTableCellAttribs::SetCrayon(int index, const std::string& name)
{
    if (index >= 0 && index < 7)
        Crayons[size_t(index)] = name;
}

// ---------------------------------------------------------------- part

Tv2dReportTableCellPart::Tv2dReportTableCellPart()
    : Tv2dObject(false), Attribs(std::make_unique<Tv2dReportTableCellAttribs>())
{
}

Tv2dReportTableCellPart::~Tv2dReportTableCellPart() = default;

// The sizes are taken as they are. With sizes that are not negative, Origin is the corner with the
// smallest coordinates, the upper left one on a page.
void Tv2dReportTableCellPart::SetBounds(double x, double y, double width, double height)
{
    Origin.SetXY(x, y);
    Width = width;
    Height = height;
}

// The tolerance lets a part stick out by rounding errors: a right edge at 10 still fits a box
// ending at 9.9999995. An invalid box contains nothing.
bool Tv2dReportTableCellPart::IsInsideBox(const TgeoBoundingBox2D& box, Tv2dCanvas* canvas)
{
    TgeoBoundingBox2D b;
    AddBounds(b, canvas);
    return box.IsValid() && b.MinX >= box.MinX - 1e-6 && b.MaxX <= box.MaxX + 1e-6 &&
           b.MinY >= box.MinY - 1e-6 && b.MaxY <= box.MaxY + 1e-6;
}

// Tests whether the two rectangles overlap in x and in y, so touching edges and a part wholly
// inside the box count as well.
bool Tv2dReportTableCellPart::CrossesBox(const TgeoBoundingBox2D& box, Tv2dCanvas* canvas)
{
    TgeoBoundingBox2D b;
    AddBounds(b, canvas);
    return box.IsValid() && b.MinX <= box.MaxX + 1e-6 && b.MaxX >= box.MinX - 1e-6 &&
           b.MinY <= box.MaxY + 1e-6 && b.MaxY >= box.MinY - 1e-6;
}

void Tv2dReportTableCellPart::Assign(const Tv2dObject& source)
{
    if (&source == this)
        return;
    Tv2dObject::Assign(source);
    if (auto* s = dynamic_cast<const Tv2dReportTableCellPart*>(&source))
    {
        Origin.AssignPoint(s->Origin);
        Height = s->Height;
        Width = s->Width;
        // Copies the attribute values, not the pointer: a clone can change its crayons without
        // touching its source.
        Attribs->Assign(*s->Attribs);
    }
}

void Tv2dReportTableCellPart::AddBounds(TgeoBoundingBox2D& box, Tv2dCanvas*)
{
    box.IncludePoint(Origin);
    box.IncludeXY(Origin.X + Width, Origin.Y + Height);
}

void Tv2dReportTableCellPart::AddToClipRegion(Tv2dClipRegion& region, Tv2dCanvas&)
{
    region.AddBoxXY(rgnOr, Origin.X, Origin.Y, Origin.X + Width, Origin.Y + Height);
}

void Tv2dReportTableCellPart::Transform(const TgeoTransform2D& transformation)
{
    // Width and Height are measured again between two moved opposite corners. Scaling by 2 about
    // (0, 0) turns a 4 by 3 part at (1, 2) into an 8 by 6 part at (2, 4).
    double x1 = Origin.X, y1 = Origin.Y, x2 = Origin.X + Width, y2 = Origin.Y + Height;
    transformation.TransformPoint(x1, y1);
    transformation.TransformPoint(x2, y2);
    Origin.SetXY(x1, y1);
    Width = std::abs(x2 - x1);
    Height = std::abs(y2 - y1);
}

// ---------------------------------------------------------------- frame

void Tv2dReportTableCellFrame::DrawFrame(Tv2dCanvas& canvas)
{
    const double X = Origin.X, Y = Origin.Y, W = Width, H = Height;
    struct Side
    {
        // Index into Crayons, which differs from the drawing order: the last side drawn, the top,
        // uses crayon 1.
        int crayon;
        double x1, y1, x2, y2;
    } sides[4] = {
        {0, X, Y, X, Y + H}, {2, X + W, Y, X + W, Y + H}, {3, X, Y + H, X + W, Y + H}, {1, X, Y, X + W, Y}};
    for (const Side& s : sides)
    {
        const std::string& name = Attribs->Crayons[size_t(s.crayon)];
        if (name.empty())
            continue;
        Tv2dLine line(lkSegment, s.x1, s.y1, s.x2, s.y2, false);
        line.SetCrayon(name);
        line.Draw(canvas);
    }
}

std::unique_ptr<Tv2dObject> Tv2dReportTableCellFrame::Clone() const
{
    // A frame adds no fields to the part, so the inherited Assign is enough.
    auto c = std::make_unique<Tv2dReportTableCellFrame>();
    c->Assign(*this);
    return c;
}

void Tv2dReportTableCellFrame::Draw(Tv2dCanvas& canvas)
{
    if (IsVisible())
        DrawFrame(canvas);
}

// ---------------------------------------------------------------- cell

Tv2dReportTableCell::Tv2dReportTableCell() : Background(std::make_unique<Tv2dPolygon>(false))
{
    // Borders belong to the frame; an outline here would show even on sides without a crayon.
    Background->SetOutlined(false);
}

// Defined here because the header only declares Tv2dPolygon, and deleting Background needs the
// complete type.
Tv2dReportTableCell::~Tv2dReportTableCell() = default;

void Tv2dReportTableCell::SetCell(const std::string& text, double x, double y, double width, double height)
{
    SetBounds(x, y, width, height);
    Text = text;
}

void Tv2dReportTableCell::DrawBackground(Tv2dCanvas& canvas)
{
    // The corners run round the rectangle, so its edges do not cross. The polygon is refreshed
    // even when NoBackground keeps it from being drawn.
    const double X = Origin.X, Y = Origin.Y, W = Width, H = Height;
    TgeoPolygon2D rect;
    rect.AddPoint(X, Y, 0);
    rect.AddPoint(X, Y + H, 0);
    rect.AddPoint(X + W, Y + H, 0);
    rect.AddPoint(X + W, Y, 0);
    Background->SetPoints(rect);
    Background->SetCrayon(Attribs->Crayons[6]);
    if (!NoBackground)
        Background->Draw(canvas);
}

void Tv2dReportTableCell::DrawText(Tv2dCanvas& canvas)
{
    Iv2dTextLayout* utils = v2dGetTextLayout();
    if (!utils)
        return;
    const double X = Origin.X, Y = Origin.Y, W = Width, H = Height;
    // Has to come before the wrapping and building calls, which are not given the format
    // themselves.
    utils->SetFormat(HorzAlign, VertAlign, Attribs->Crayons[5], LineDistance, Attribs->TextHeight);
    // Anchor of the text block. With X = 10, W = 4 and Margin = 0.1, alignment 0 gives 10.1, 2
    // gives 13.9 and other values the middle, 12.
    const double x = HorzAlign == 0 ? X + Margin : HorzAlign == 2 ? X + W - Margin : X + W / 2;
    // As y grows downward, 3 anchors at the top and 0 at the bottom; other values, the default 2
    // among them, use the middle. Y = 5 and H = 2 give 5.1, 6.9 and 6.
    const double y = VertAlign == 3 ? Y + Margin : VertAlign == 0 ? Y + H - Margin : Y + H / 2;
    std::vector<std::string> lines;
    if (WordWrap)
        lines = utils->WrapText(Text, W);
    else
    {
        // Splits at line breaks and keeps empty lines: "a\r\nb\n" gives "a", "b" and an empty
        // line, and an empty text gives one empty line.
        size_t start = 0;
        while (true)
        {
            const size_t end = Text.find_first_of("\r\n", start);
            lines.push_back(Text.substr(start, end == std::string::npos ? std::string::npos : end - start));
            if (end == std::string::npos)
                break;
            // A carriage return with line feed is one break; stepping over one character only
            // would add an empty line between.
            start = end + (Text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
        }
    }
    TgeoTransform2D t;
    t.Translate(x, y);
    std::unique_ptr<Tv2dList> texts = utils->BuildTexts(lines, t, -1);
    if (!texts)
        return;
    // The list belongs to this call and its texts are freed with it on return.
    for (texts->First(); !texts->Eof(); texts->Next())
        texts->Current()->Draw(canvas);
}

std::unique_ptr<Tv2dObject> Tv2dReportTableCell::Clone() const
{
    auto c = std::make_unique<Tv2dReportTableCell>();
    // Background is not copied: the new cell has its own from the constructor and fills it when
    // drawn.
    c->Assign(*this);
    return c;
}

void Tv2dReportTableCell::Assign(const Tv2dObject& source)
{
    Tv2dReportTableCellPart::Assign(source);
    // A source that is a part but no cell hands over only the common fields. Self-assignment is
    // tested again because the base call returns here after its own test.
    if (auto* s = dynamic_cast<const Tv2dReportTableCell*>(&source); s && s != this)
    {
        Text = s->Text;
        Margin = s->Margin;
        LineDistance = s->LineDistance;
        HorzAlign = s->HorzAlign;
        VertAlign = s->VertAlign;
        WordWrap = s->WordWrap;
        NoBackground = s->NoBackground;
    }
}

void Tv2dReportTableCell::Draw(Tv2dCanvas& canvas)
{
    if (!IsVisible())
        return;
    // The background goes first, or it would cover the text.
    DrawBackground(canvas);
    DrawText(canvas);
}

} // namespace sy
