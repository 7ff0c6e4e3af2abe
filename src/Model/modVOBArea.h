#pragma once
// A wall's area by the VOB rule for masonry: the gross face area less the
// openings and special parts the rule deducts. The openings and special
// parts are the wall segments' roles; the segments module supplies them.

#include <functional>
#include <vector>

namespace sy
{

class TWall;

// One opening or special part as the rule sees it.
struct TVOBItem
{
    enum TKind
    {
        Opening,
        SpecialPart
    } Kind = Opening;
    // 0 the rule decides, 1 always deducted, anything else never.
    unsigned char Mode = 0;
    double Width = 0;
    double Height = 0;
    double Area = 0; // of its solid
};

// The roles of exactly the opening and special-part classes among the wall's
// segments; none while the segments module has not registered.
using TVOBItemSource = std::function<std::vector<TVOBItem>(TWall& wall)>;
void SetVOBItemSource(TVOBItemSource source);

class TVOBArea
{
public:
    explicit TVOBArea(TWall* wall);
    virtual ~TVOBArea() = default;

    virtual void Calculate();
    double GetGrossArea() const;
    long double GetDeductions() const;
    static bool IsDeducted(const TVOBItem& item);

    long double Value = 0;
    TWall* Wall;
};

} // namespace sy
