#include "Views/visClassCasts.h"

#include <gtest/gtest.h>

#include <string>

namespace sy
{
namespace
{

class TShape : public TObject
{
    SY_CLASS(TShape, TObject)
public:
    int Shape = 0;
};

class IMark
{
public:
    virtual ~IMark() = default;
    int Mark = 0;
};

// Its mark lies before its TObject part.
class TMarkedShape : public IMark, public TShape
{
    SY_CLASS(TMarkedShape, TShape)
};

class TLeft : public TObject
{
    SY_CLASS(TLeft, TObject)
public:
    int Left = 0;
};

class TRight : public TObject
{
    SY_CLASS(TRight, TObject)
public:
    int Right = 0;
};

// Two TObject parts: a cast from either reaches the same left part, at
// another distance from each.
class TPair : public TLeft, public TRight
{
    SY_CLASS(TPair, TLeft)
};

// A cast by class must give what the cast itself gives, the first time and
// from what it kept: for classes that are not the target, for a target part
// away from the TObject part, and for the two TObject parts of one class.
TEST(visClassCasts, AnswerAsTheCastDoesForEveryClassAndPart)
{
    TShape shape;
    TMarkedShape marked;
    TPair pair;
    TLeft left;
    struct TCase
    {
        std::string Name;
        TObject* Object;
    };
    const TCase cases[] = {
        {"plain", &shape},
        {"marked", static_cast<TShape*>(&marked)},
        {"pair, left part", static_cast<TLeft*>(&pair)},
        {"pair, right part", static_cast<TRight*>(&pair)},
        {"left alone", &left},
    };
    // twice round, in turns, so that the kept answers of one class and part
    // are asked after those of others
    for (int round = 0; round < 2; ++round)
        for (const TCase& c : cases)
        {
            SCOPED_TRACE(c.Name + " round " + std::to_string(round));
            EXPECT_EQ(CastByClass<IMark>(c.Object), dynamic_cast<IMark*>(c.Object));
            EXPECT_EQ(CastByClass<TShape>(c.Object), dynamic_cast<TShape*>(c.Object));
            EXPECT_EQ(CastByClass<TLeft>(c.Object), dynamic_cast<TLeft*>(c.Object));
            EXPECT_EQ(CastByClass<TRight>(c.Object), dynamic_cast<TRight*>(c.Object));
            EXPECT_EQ(CastByClass<TPair>(c.Object), dynamic_cast<TPair*>(c.Object));
        }
    // the cases themselves: the pair's parts reach one left part, the marked
    // shape's mark is not where its TObject part is
    EXPECT_EQ(CastByClass<TLeft>(static_cast<TRight*>(&pair)), static_cast<TLeft*>(&pair));
    EXPECT_NE(static_cast<void*>(CastByClass<IMark>(static_cast<TShape*>(&marked))),
              static_cast<void*>(static_cast<TObject*>(static_cast<TShape*>(&marked))));
    EXPECT_EQ(CastByClass<IMark>(static_cast<TObject*>(nullptr)), nullptr);
}

} // namespace
} // namespace sy
