/*
 * Checks the class information behind SY_CLASS, the interface lookup of Supports, and both forms
 * of the assertion macros. A small chain of classes, the last of which also offers an interface,
 * serves the first two. The assertion tests read the thrown exception or catch the report through
 * a replaced handler.
 */
#include "Utils/utlAssert.h"
#include "Utils/utlRtti.h"

#include <gtest/gtest.h>

using namespace sy;

namespace
{
class TRttiA : public TObject
{
    SY_CLASS(TRttiA, TObject)
};
class TRttiB : public TRttiA
{
    SY_CLASS(TRttiB, TRttiA)
};
class ISomething
{
public:
    virtual ~ISomething() = default;
    virtual int Answer() = 0;
};
// ISomething has no link to TObject, so it can be reached from a TObject pointer only by way of
// the object's actual class.
class TRttiC : public TRttiB, public ISomething
{
    SY_CLASS(TRttiC, TRttiB)
    int Answer() override { return 42; }
};
} // namespace

TEST(Rtti, ClassNamesAndDistances)
{
    TRttiC c;
    TObject* o = &c;
    EXPECT_EQ(o->ClassName(), "TRttiC");
    EXPECT_EQ(TRttiC::StaticClass().DistanceTo(TRttiC::StaticClass()), 0);
    EXPECT_EQ(TRttiC::StaticClass().DistanceTo(TRttiA::StaticClass()), 2);
    EXPECT_EQ(TRttiC::StaticClass().DistanceTo(TObject::StaticClass()), 3);
    // The distance counts steps up to an ancestor. TRttiB is a descendant of TRttiA, not an
    // ancestor, so the result is -1.
    EXPECT_EQ(TRttiA::StaticClass().DistanceTo(TRttiB::StaticClass()), -1);
    EXPECT_TRUE(o->InheritsFrom(TRttiB::StaticClass()));
    EXPECT_FALSE(TRttiA().InheritsFrom(TRttiB::StaticClass()));
}

TEST(Rtti, SupportsFindsInterfacesOnlyWhereOffered)
{
    TRttiC c;
    TRttiA a;
    TObject* oc = &c;
    TObject* oa = &a;
    ASSERT_NE(Supports<ISomething>(oc), nullptr);
    EXPECT_EQ(Supports<ISomething>(oc)->Answer(), 42);
    EXPECT_EQ(Supports<ISomething>(oa), nullptr);
    EXPECT_EQ(Supports<ISomething>(static_cast<TObject*>(nullptr)), nullptr);
}

TEST(Assert, FailureCarriesTextFileAndLine)
{
    try
    {
        SY_ASSERT(1 + 1 == 3, "TUpdateLocks invariant: fLockCount >= 0");
        FAIL() << "no exception";
    }
    catch (const EAssertionFailed& e)
    {
        EXPECT_EQ(e.Text(), "TUpdateLocks invariant: fLockCount >= 0");
        EXPECT_EQ(e.File(), "Utils/utlRttiTest.cpp");
        EXPECT_GT(e.Line(), 0);
        EXPECT_NE(e.Message().find("line "), std::string::npos);
    }
    EXPECT_THROW(SY_ASSERT(false, ""), EAssertionFailed);
    try
    {
        // An empty text is replaced by a default one, so a report is never blank.
        SY_ASSERT(false, "");
    }
    catch (const EAssertionFailed& e)
    {
        EXPECT_EQ(e.Text(), "Assertion failed");
    }
}

TEST(Assert, NoThrowFormGoesToTheReportHandler)
{
    std::string seen;
    // The handler writes to the local variable seen, so the old handler must be back before the
    // test ends.
    auto old = SetAssertionReportHandler([&](const EAssertionFailed& e) { seen = e.Text(); });
    SY_ASSERT_NOTHROW(true, "never");
    EXPECT_EQ(seen, "");
    SY_ASSERT_NOTHROW(false, "TUpdateManager is singleton");
    EXPECT_EQ(seen, "TUpdateManager is singleton");
    SetAssertionReportHandler(old);
}
