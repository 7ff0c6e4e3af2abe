/*
 * Computes a wall's net area as its gross area less the items IsDeducted picks from the registered
 * source; without a wall or a source nothing is deducted.
 */
#include "Model/modVOBArea.h"

#include "Model/modWall.h"

namespace sy
{

namespace
{
TVOBItemSource& VOBAreaSource()
{
    static TVOBItemSource source;
    return source;
}

constexpr double kVOBAreaTol = 1e-6;

bool Greater(double value, double bound)
{
    return value > bound + kVOBAreaTol;
}
} // namespace

void SetVOBItemSource(TVOBItemSource source)
{
    VOBAreaSource() = std::move(source);
}

TVOBArea::TVOBArea(TWall* wall) : Wall(wall)
{
    // Inside the constructor this runs TVOBArea's own Calculate, even for a derived class that
    // overrides it.
    Calculate();
}

void TVOBArea::Calculate()
{
    Value = static_cast<long double>(GetGrossArea()) - GetDeductions();
}

double TVOBArea::GetGrossArea() const
{
    return Wall ? Wall->GetArea(false) : 0.0;
}

bool TVOBArea::IsDeducted(const TVOBItem& item)
{
    if (item.Mode == 1)
        return true;
    if (item.Mode != 0)
        return false;
    // All three bounds must be exceeded by more than 1e-6: 1.0 by 2.5 with area 2.5 is not
    // deducted.
    if (item.Kind == TVOBItem::Opening)
        return Greater(item.Width, 0.3) && Greater(item.Height, 0.3) && Greater(item.Area, 2.5);
    return Greater(item.Area, 0.5);
}

long double TVOBArea::GetDeductions() const
{
    if (!Wall || !VOBAreaSource())
        return 0;
    std::vector<TVOBItem> items = VOBAreaSource()(*Wall);
    long double sum = 0;
    // Openings first, then special parts.
    for (TVOBItem::TKind kind : {TVOBItem::Opening, TVOBItem::SpecialPart})
        for (const TVOBItem& item : items)
            if (item.Kind == kind && IsDeducted(item))
                sum += item.Area;
    return sum;
}

} // namespace sy
