#include "Framework/CachedCasts.h"

#include "Utils/utlRtti.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace sy::test
{
namespace
{

struct IFirst
{
    virtual ~IFirst() = default;
    virtual int First() = 0;
};
struct ISecond
{
    virtual ~ISecond() = default;
    virtual int Second() = 0;
};

class TPlain : public TObject
{
public:
    int Value = 1;
};
class TWithFirst : public TPlain, public IFirst
{
public:
    int First() override { return 10; }
};
// the interfaces at other places in the object than in TWithFirst
class TWithBoth : public ISecond, public TWithFirst
{
public:
    int Second() override { return 20; }
    int Pad[3] = {};
};
class TBase2 : public TPlain
{
public:
    double Payload = 0;
};
// two TPlain parts: which one a pointer designates decides the answer
class TTwoObjects : public TWithFirst, public TBase2
{
};

} // namespace

TEST(CachedCasts, AnswerAsDynamicCastDoesForEveryClassAndPart)
{
    TPlain plain;
    TWithFirst first;
    TWithBoth both;
    TTwoObjects two;
    struct Case
    {
        const char* what;
        TObject* object;
    };
    const std::vector<Case> cases = {
        {"plain", &plain},
        {"first", &first},
        {"both", &both},
        {"two, first part", static_cast<TWithFirst*>(&two)},
        {"two, second part", static_cast<TBase2*>(&two)},
    };
    // twice round: the second answers come from the table
    for (int round = 0; round < 2; ++round)
        for (const Case& c : cases)
        {
            SCOPED_TRACE(std::string(c.what) + " round " + std::to_string(round));
            EXPECT_EQ(CachedCast<IFirst>(c.object), dynamic_cast<IFirst*>(c.object));
            EXPECT_EQ(CachedCast<ISecond>(c.object), dynamic_cast<ISecond*>(c.object));
            EXPECT_EQ(CachedCast<TWithFirst>(c.object), dynamic_cast<TWithFirst*>(c.object));
            EXPECT_EQ(CachedCast<TBase2>(c.object), dynamic_cast<TBase2*>(c.object));
            EXPECT_EQ(CachedCast<const TPlain>(static_cast<const TObject*>(c.object)),
                      dynamic_cast<const TPlain*>(static_cast<const TObject*>(c.object)));
        }
    // the answers lead to the right objects
    EXPECT_EQ(CachedCast<IFirst>(static_cast<TObject*>(&both))->First(), 10);
    EXPECT_EQ(CachedCast<ISecond>(static_cast<TObject*>(&both))->Second(), 20);
    TObject* const part1 = static_cast<TWithFirst*>(&two);
    TObject* const part2 = static_cast<TBase2*>(&two);
    EXPECT_EQ(CachedCast<TPlain>(part1), static_cast<TPlain*>(static_cast<TWithFirst*>(&two)));
    EXPECT_EQ(CachedCast<TPlain>(part2), static_cast<TPlain*>(static_cast<TBase2*>(&two)));
    EXPECT_NE(CachedCast<TPlain>(part1), CachedCast<TPlain>(part2));
    EXPECT_EQ(CachedCast<TWithFirst>(part2), static_cast<TWithFirst*>(&two));
    // a second object of a class is answered at its own address
    TWithBoth other;
    EXPECT_EQ(CachedCast<ISecond>(static_cast<TObject*>(&other)), static_cast<ISecond*>(&other));
    EXPECT_EQ(CachedCast<IFirst>(static_cast<TObject*>(nullptr)), nullptr);
}

// A thread's tables are destroyed at its end before objects made earlier in
// that thread (and before statics): those may still free models and ask casts.
TEST(CachedCasts, AnswerAfterTheThreadsTableIsGone)
{
    static TWithBoth object;
    static IFirst* askedLate = nullptr;
    static bool asked = false;
    struct TAskOnExit
    {
        ~TAskOnExit()
        {
            askedLate = CachedCast<IFirst>(static_cast<TObject*>(&object));
            asked = true;
        }
    };
    std::thread worker(
        []
        {
            thread_local TAskOnExit early; // constructed before the table, destroyed after it
            (void)&early;
            EXPECT_EQ(CachedCast<IFirst>(static_cast<TObject*>(&object)), static_cast<IFirst*>(&object));
        });
    worker.join();
    ASSERT_TRUE(asked);
    EXPECT_EQ(askedLate, static_cast<IFirst*>(&object));
}

} // namespace sy::test
