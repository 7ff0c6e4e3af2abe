/*
 * Checks that a lock table gives an object to one owner at a time, and that locks end by their
 * owner's Unlock or all together by ReleaseOwner.
 */
#include "Persistence/spLockTable.h"

#include <gtest/gtest.h>

using namespace sy;

namespace
{
class TThing : public TObject
{
    SY_CLASS(TThing, TObject)
public:
    TThing() { TspRefManager::Instance().Register(this); }
    ~TThing() override { TspRefManager::Instance().Unregister(this); }
    // A copy would skip the registering constructor, yet its destructor would still unregister, so
    // copying is ruled out.
    TThing(const TThing&) = delete;
    TThing& operator=(const TThing&) = delete;
};
} // namespace

TEST(spLockTable, LocksAreExclusiveAndEndWithTheirOwner)
{
    TspLockTable table;
    TThing a, b, x, y, z;
    EXPECT_EQ(table.LockObject(&a, &x), &x);
    EXPECT_EQ(table.LockObject(&b, &x), nullptr);
    EXPECT_EQ(table.LockObject(&a, &x), nullptr); // the same owner too
    EXPECT_EQ(table.LockObject(&a, &y), &y);
    EXPECT_EQ(table.LockObject(&a, &z), &z);
    table.Unlock(&y, &b); // not b's lock
    EXPECT_TRUE(table.IsLocked(&y));
    table.ReleaseOwner(&a);
    EXPECT_FALSE(table.IsLocked(&x));
    EXPECT_FALSE(table.IsLocked(&y));
    EXPECT_FALSE(table.IsLocked(&z));
    EXPECT_EQ(table.LockObject(&b, &x), &x);
    table.ReleaseOwner(&a); // no locks: nothing happens
    EXPECT_TRUE(table.IsLocked(&x));
    EXPECT_EQ(table.LockObject(&b, nullptr), nullptr);
    table.ReleaseOwner(&b);
}
