// What an unjoined copy takes along of the outlines its source remembers:
// the unjoined outline's and those sharing one of its end lines (a pair
// joins its copies at one end each); all of them where the source knows no
// unjoined outline.
#include "Geometry2D/geoShells2D.h"

#include "Geometry2D/geoShellOutline2D.h"
#include "Geometry2D/geoTrapecid2D.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <vector>

namespace sy
{
namespace
{

std::unique_ptr<TgeoShell2D> WallAlong(double x1, double y1, double x2, double y2, double thickness)
{
    TgeoTrapecid2D t;
    EXPECT_TRUE(t.SetFromPoints(4, TgeoPoint2D(x1, y1), thickness, TgeoPoint2D(x2, y2), 5));
    auto shell = std::make_unique<TgeoShell2D>(nullptr, true);
    shell->SetFromTrapezoid(t, 1);
    shell->SetHeight(2.5);
    return shell;
}

bool Same(const TgeoLineXY& a, const TgeoLineXY& b)
{
    return std::memcmp(&a, &b, sizeof(TgeoLineXY)) == 0;
}

struct TMemo
{
    bool Held = false;
    TgeoLineXY Start, End;
};

std::vector<TMemo> Memos(const TgeoShell2D& s)
{
    std::vector<TMemo> memos(TgeoShellFaces2D::kRememberedOutlines);
    for (int i = 0; i < TgeoShellFaces2D::kRememberedOutlines; ++i)
        memos[static_cast<size_t>(i)].Held = s.GetFaces().GetRememberedEnds(
            i, memos[static_cast<size_t>(i)].Start, memos[static_cast<size_t>(i)].End);
    return memos;
}

// A wall from (1, 2) to (9, 2) with the walls it meets at either end, taken
// through joins, resets and changes as a floor's rebuilds take it.
struct TFloor
{
    std::unique_ptr<TgeoShell2D> Wall = WallAlong(1, 2, 9, 2, 0.24);
    std::unique_ptr<TgeoShell2D> AtStart = WallAlong(1, -2, 1, 6, 0.3);
    std::unique_ptr<TgeoShell2D> AtEnd = WallAlong(9, -2, 9, 6, 0.3);
    std::unique_ptr<TgeoShell2D> Across = WallAlong(7, -2, 10, 6, 0.2);
    TObject owner;

    void Length() { (void)Wall->GetLength(); }
    void Start(bool far = true)
    {
        EXPECT_TRUE(Wall->JoinWith(*AtStart, false, far, 0, &owner, 1e-6)), Length();
    }
    void End(bool far = true) { EXPECT_TRUE(Wall->JoinWith(*AtEnd, true, far, 0, &owner, 1e-6)), Length(); }
    void Reset() { Wall->ResetConnections(), Length(); }
    // the corners of the outline without offsets, asked for twice in a row
    void Corners()
    {
        TgeoQuadOutline a, b;
        EXPECT_TRUE(Wall->GetFaces().FindOutlineCorners(a, false));
        EXPECT_TRUE(Wall->GetFaces().FindOutlineCorners(b, false));
    }
    void Rebuild(bool startFirst)
    {
        Reset();
        startFirst ? Start() : End();
        startFirst ? End() : Start();
    }
};

struct TCase
{
    const char* Name;
    std::function<void(TFloor&)> Steps;
};

const TCase kCases[] = {
    {"new, length asked", [](TFloor& f) { f.Length(); }},
    {"steady, start joined first", [](TFloor& f) { f.Rebuild(true), f.Rebuild(true), f.Reset(); }},
    {"steady, end joined first", [](TFloor& f) { f.Rebuild(false), f.Rebuild(false), f.Reset(); }},
    {"joined at both ends now", [](TFloor& f) { f.Rebuild(true), f.Rebuild(true); }},
    {"joined at the start now", [](TFloor& f) { f.Rebuild(false), f.Reset(), f.Start(); }},
    {"near faces, then far",
     [](TFloor& f) { f.Reset(), f.Start(false), f.End(false), f.Rebuild(true), f.Reset(); }},
    {"joined with offsets",
     [](TFloor& f)
     {
         f.Reset(), f.Start();
         f.Wall->SetStartOffset(0.1), f.Length();
         f.End();
         f.Wall->SetEndOffset(-0.05), f.Length();
         f.Reset();
     }},
    {"an end line moved since the reset",
     [](TFloor& f)
     {
         f.Rebuild(true);
         f.Wall->SetEndLine(TgeoLine2D(-1, 8.5, 4, 8.5, 0)), f.Start(), f.End();
     }},
    {"the unjoined outline given way",
     [](TFloor& f)
     {
         f.Rebuild(true);
         // three more outlines than there are slots, the unjoined one oldest
         f.Wall->SetEndOffset(0.2), f.Length();
         f.Wall->SetStartOffset(0.3), f.Length();
         f.Wall->SetEndOffset(0.4), f.Length();
     }},
    {"an oblique wall across the end",
     [](TFloor& f)
     {
         f.Reset();
         EXPECT_TRUE(f.Wall->JoinWith(*f.Across, true, true, 0, &f.owner, 1e-6));
         f.Length(), f.Start(), f.Reset();
     }},
    {"a copy's own memory",
     [](TFloor& f)
     {
         f.Rebuild(true), f.Reset();
         auto copy = std::make_unique<TgeoShell2D>(nullptr, true);
         copy->AssignUnjoined(*f.Wall, nullptr);
         EXPECT_TRUE(copy->JoinWith(*f.AtEnd, true, false, 0, &f.owner, 1e-6));
         (void)copy->GetLength();
         f.Wall = std::move(copy);
     }},
};

TEST(geoShellMemory, AnUnjoinedCopyTakesTheOutlinesItCanComeTo)
{
    for (const TCase& c : kCases)
    {
        SCOPED_TRACE(c.Name);
        TFloor floor;
        c.Steps(floor);
        const TgeoShell2D& source = *floor.Wall;
        const std::vector<TMemo> from = Memos(source);
        const int plain = source.GetFaces().GetUnjoinedOutlineSlot();
        // a pooled shell that held another wall's outlines
        TFloor other;
        other.Rebuild(false);
        TgeoShell2D& copy = *other.Wall;
        copy.AssignUnjoined(source, nullptr);
        const std::vector<TMemo> to = Memos(copy);
        const int copyPlain = copy.GetFaces().GetUnjoinedOutlineSlot();
        if (plain >= 0)
        {
            EXPECT_EQ(copyPlain, plain);
        }
        int held = 0;
        for (size_t i = 0; i < from.size(); ++i)
        {
            SCOPED_TRACE(i);
            held += from[i].Held;
            const bool same =
                to[i].Held == from[i].Held &&
                (!to[i].Held || (Same(to[i].Start, from[i].Start) && Same(to[i].End, from[i].End)));
            if (plain < 0)
            {
                // all taken; the copy's refit may have found its unjoined
                // outline anew in place of one of them
                EXPECT_TRUE(same || static_cast<int>(i) == copyPlain);
                continue;
            }
            const TMemo& p = from[static_cast<size_t>(plain)];
            const bool comes = from[i].Held && (static_cast<int>(i) == plain ||
                                                Same(from[i].Start, p.Start) || Same(from[i].End, p.End));
            EXPECT_EQ(to[i].Held, comes);
            if (comes)
            {
                EXPECT_TRUE(same);
            }
        }
        EXPECT_GT(held, 0);
    }
}

// A wall rebuilt again and again from the same joins (no more outlines than
// slots) finds each outline it asks for in its memory, whichever slot
// holds it: nothing is remembered anew, and no outline is held twice.
TEST(geoShellMemory, SteadyRebuildsFindEveryOutlineTheyAskFor)
{
    const std::vector<std::pair<const char*, std::function<void(TFloor&)>>> rounds = {
        {"start first", [](TFloor& f) { f.Rebuild(true); }},
        {"end first", [](TFloor& f) { f.Rebuild(false); }},
        {"near faces", [](TFloor& f) { f.Reset(), f.Start(false), f.End(false); }},
        {"one end only", [](TFloor& f) { f.Reset(), f.End(); }},
        {"each outline asked for again",
         [](TFloor& f) { f.Reset(), f.Corners(), f.Start(), f.Corners(), f.End(), f.Corners(); }},
    };
    for (const auto& [name, round] : rounds)
    {
        SCOPED_TRACE(name);
        TFloor floor;
        round(floor), round(floor);
        const std::vector<TMemo> steady = Memos(*floor.Wall);
        for (int n = 0; n < 4; ++n)
        {
            round(floor);
            const std::vector<TMemo> now = Memos(*floor.Wall);
            for (size_t i = 0; i < now.size(); ++i)
            {
                SCOPED_TRACE(i);
                ASSERT_EQ(now[i].Held, steady[i].Held);
                if (now[i].Held)
                {
                    EXPECT_TRUE(Same(now[i].Start, steady[i].Start) && Same(now[i].End, steady[i].End));
                }
                for (size_t j = 0; j < i; ++j)
                    EXPECT_FALSE(now[i].Held && now[j].Held && Same(now[i].Start, now[j].Start) &&
                                 Same(now[i].End, now[j].End));
            }
        }
    }
}

// The table walks every kind of source the rule tells apart.
TEST(geoShellMemory, TheCasesCoverEveryKindOfSource)
{
    int withoutUnjoined = 0, passedOver = 0, sharing = 0;
    for (const TCase& c : kCases)
    {
        TFloor floor;
        c.Steps(floor);
        const std::vector<TMemo> from = Memos(*floor.Wall);
        const int plain = floor.Wall->GetFaces().GetUnjoinedOutlineSlot();
        if (plain < 0)
        {
            ++withoutUnjoined;
            continue;
        }
        const TMemo& p = from[static_cast<size_t>(plain)];
        for (size_t i = 0; i < from.size(); ++i)
            if (from[i].Held && static_cast<int>(i) != plain)
                (Same(from[i].Start, p.Start) || Same(from[i].End, p.End) ? sharing : passedOver)++;
    }
    EXPECT_GT(withoutUnjoined, 0);
    EXPECT_GT(passedOver, 0);
    EXPECT_GT(sharing, 0);
}

} // namespace
} // namespace sy
