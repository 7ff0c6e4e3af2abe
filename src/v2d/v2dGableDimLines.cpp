/*
 * Collects positions in rows that share a direction and a base, then turns them into chevrons,
 * distance texts and an optional spine. Positions enter through the point list, which moves a
 * repeated position to its newest row. BuildObjects makes a fresh list of drawing objects from the
 * rows on each call; AddToView hands these to the view manager, while AddObjectBounds only
 * measures them and lets them go.
 */
#include "v2d/v2dGableDimLines.h"

#include "v2d/v2dLines.h"
#include "v2d/v2dNewTexts.h"
#include "v2d/v2dViewManager.h"

#include "Geometry2D/geoBoundingBox2D.h"
#include "Utils/utlFormat.h"

#include <algorithm>
#include <cmath>

namespace sy
{

namespace
{
bool Near(double a, double b)
{
    // The limit is inclusive and absolute: 1.0 and 1.0005 match, 1.0 and 1.002 do not. Matching
    // does not chain: 1.0 matches 1.0008 and that matches 1.0016, yet 1.0 does not match 1.0016.
    return std::abs(a - b) <= 0.001;
}
} // namespace

void Tv2dGableDimPointList::AddPosition(int32_t direction, double base, double x)
{
    // The last call wins. If 2.0 stands in the row with direction 1 and base 0, adding it with
    // direction -1 and base 5 takes it out of the old row first. A row emptied this way is
    // dropped, which shifts the indexes of the rows after it.
    if (Contains(x))
    {
        RemovePosition(x);
        RemoveEmptyRows();
    }
    // A matching row keeps the base it was created with, so a base of 0.0005 joins a row at 0 and
    // is measured from 0.
    for (Tv2dGableDimPoints& row : fRows)
        if (row.Direction == direction && Near(row.Base, base))
        {
            if (std::none_of(row.Positions.begin(), row.Positions.end(),
                             [&](double p) { return Near(p, x); }))
                row.Positions.push_back(x);
            return;
        }
    fRows.push_back({direction, base, {x}});
}

// May leave rows without positions behind, and IsEmpty counts those as content; RemoveEmptyRows
// clears them.
void Tv2dGableDimPointList::RemovePosition(double x)
{
    for (Tv2dGableDimPoints& row : fRows)
        row.Positions.erase(
            std::remove_if(row.Positions.begin(), row.Positions.end(), [&](double p) { return Near(p, x); }),
            row.Positions.end());
}

bool Tv2dGableDimPointList::Contains(double x) const
{
    for (const Tv2dGableDimPoints& row : fRows)
        for (double p : row.Positions)
            if (Near(p, x))
                return true;
    return false;
}

void Tv2dGableDimPointList::RemoveEmptyRows()
{
    fRows.erase(std::remove_if(fRows.begin(), fRows.end(), [](const auto& r) { return r.Positions.empty(); }),
                fRows.end());
}

double Tv2dGableDimPointList::GetMaxPosition() const
{
    // Without positions this start value is returned, and GetMinPosition returns 1e10, so the
    // range comes out inverted; check for content before using either.
    double m = -1e10;
    for (const auto& row : fRows)
        for (double p : row.Positions)
            m = std::max(m, p);
    return m;
}

double Tv2dGableDimPointList::GetMinPosition() const
{
    double m = 1e10;
    for (const auto& row : fRows)
        for (double p : row.Positions)
            m = std::min(m, p);
    return m;
}

int Tv2dGableDimPointList::GetPositionCount() const
{
    int n = 0;
    for (const auto& row : fRows)
        n += int(row.Positions.size());
    return n;
}

void Tv2dGableDimLine::Setup(const std::string& lineCrayon, const std::string& textCrayon, double lineY,
                             double markSize, int32_t level)
{
    LineCrayon = lineCrayon;
    TextCrayon = textCrayon;
    LineY = lineY;
    MarkSize = markSize;
    Level = level;
}

std::unique_ptr<Tv2dList> Tv2dGableDimLine::BuildObjects(bool withSpine, bool withCross)
{
    auto list = std::make_unique<Tv2dList>();
    // After this a non-empty Rows holds at least one position, which the spine's end points below
    // rely on.
    Rows.RemoveEmptyRows();
    const double L = LineY, s = MarkSize;
    std::vector<Tv2dLine*> lines;
    auto addLine = [&](double x1, double y1, double x2, double y2, bool pickable)
    {
        auto l = std::make_unique<Tv2dLine>(lkSegment, x1, y1, x2, y2, pickable);
        // The pointer is taken before the move empties l. The list owns the line, so these
        // pointers hold only as long as the list keeps it.
        lines.push_back(l.get());
        list->Add(std::move(l));
    };
    for (int r = 0; r < Rows.Count(); ++r)
    {
        const Tv2dGableDimPoints& row = Rows.GetItem(r);
        for (double x : row.Positions)
        {
            // The tip sits on x and the arms open away from the step: with x = 1 and s = 0.2 a
            // negative direction draws them to 1.2, a positive one to 0.8. Direction 0 gets no
            // chevron.
            if (row.Direction < 0)
            {
                addLine(x, L, x + s, L + s, false);
                addLine(x, L, x + s, L - s, false);
            }
            else if (row.Direction > 0)
            {
                addLine(x, L, x - s, L + s, false);
                addLine(x, L, x - s, L - s, false);
            }
            if (withCross)
                addLine(x, L - s, x, L + s, false);
            auto t = std::make_unique<Tv2dNewText>(true);
            // The sign is dropped and the distance scaled by 1000: x = 2.35 from base 1.1 reads
            // 1250.
            const std::string text = FloatToStrFixed(std::abs(x - row.Base) * 1000, 0, 15);
            // With the flag set the figure is centred above the position; the placing next to the
            // chevron is the other branch.
            if (TextBeside || row.Direction == 0)
            {
                t->SetText(text, x, L + s, 0, 1);
                t->SetVertAlign(0);
                t->SetHorzAlign(1);
            }
            else
            {
                // beside the chevron, on the line's height where the line
                // ends there; where the spine runs on past the chevron on the
                // text's side the figure goes above it, as it would stand on
                // its own line
                const bool left = row.Direction > 0;
                // The 1e-9 margin keeps the outermost position from counting as on the spine. For
                // direction 1 at 1, 2 and 3, the figure at 1 stays at height L, while those at 2
                // and 3 go up to L + s.
                const bool onSpine = withSpine && (left ? x > Rows.GetMinPosition() + 1e-9
                                                        : x < Rows.GetMaxPosition() - 1e-9);
                t->SetText(text, left ? x - 2 * s : x + 2 * s, onSpine ? L + s : L, 0, 1);
                t->SetVertAlign(onSpine ? 0 : 2);
                t->SetHorzAlign(left ? 2 : 0);
            }
            t->SetCrayon(TextCrayon);
            list->Add(std::move(t));
        }
    }
    // Only the spine is pickable among the lines; a single position gives it zero length.
    if (withSpine && !Rows.IsEmpty())
        addLine(Rows.GetMinPosition(), L, Rows.GetMaxPosition(), L, true);
    for (Tv2dLine* l : lines)
        l->SetCrayon(LineCrayon);
    return list;
}

void Tv2dGableDimLine::AddToView(Tv2dViewManager& viewManager, TObject* owner, bool withSpine, bool withCross,
                                 int viewList)
{
    auto list = BuildObjects(withSpine, withCross);
    for (list->First(); !list->Eof(); list->Next())
    {
        // Extracting first passes ownership on, so the temporary list does not destroy what the
        // view now holds.
        auto o = list->Extract();
        o->SetLevel(Level);
        viewManager.AddObject(std::move(o), owner, "", 2, viewList);
    }
}

void Tv2dGableDimLine::AddObjectBounds(TgeoBoundingBox2D& box, bool withSpine, bool withCross,
                                       Tv2dCanvas* canvas)
{
    auto list = BuildObjects(withSpine, withCross);
    for (list->First(); !list->Eof(); list->Next())
    {
        // Prepare needs a canvas and comes before the bounds are asked for; without one the bounds
        // are taken unprepared.
        if (canvas)
            list->Current()->Prepare(*canvas);
        list->Current()->AddBounds(box, canvas);
    }
}

} // namespace sy
