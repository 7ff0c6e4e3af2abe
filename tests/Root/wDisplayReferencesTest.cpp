#include "wTestSupport.h"

#include "Root/wDisplayReferences.h"
#include "v2d/v2dLines.h"

namespace sy::test
{
namespace
{

class DisplayReferenceTest : public TRootFixture
{
};

// A companion of another kind, as annotations bring their own.
class TOtherCompanion final : public Tv2dReferencedObject
{
    SY_CLASS(TOtherCompanion, Tv2dReferencedObject)
public:
    int32_t GetReferenceKind() const override { return 7; }
};

} // namespace

TEST_F(DisplayReferenceTest, DisplayObjectsFindTheirModelObjectWhileItLivesAndNeverKeepItAlive)
{
    auto object = wCreate<TTestObject>();
    auto line = std::make_unique<Tv2dLine>(0, 0.0, 0.0, 1.0, 0.0, true);
    EXPECT_EQ(ReferencedModelObject(*line), nullptr);
    SetReferencedModelObject(*line, *object);
    EXPECT_EQ(ReferencedModelObject(*line), object.get());
    EXPECT_EQ(ReferencedModelObject(line->Reference), object.get());

    // a copy of the display object shares the reference; both find the object
    auto copy = std::make_unique<Tv2dLine>(true);
    copy->Assign(*line);
    EXPECT_EQ(ReferencedModelObject(*copy), object.get());
    EXPECT_EQ(line->Reference->RefCount, 2);

    // the model object dies first: the display objects answer none
    object.reset();
    EXPECT_EQ(ReferencedModelObject(*line), nullptr);
    EXPECT_EQ(ReferencedModelObject(*copy), nullptr);
    // the companion goes with the last display object (the sanitizer build
    // reports it otherwise)
    line.reset();
    copy.reset();
}

TEST_F(DisplayReferenceTest, AnotherKindOfCompanionOrNoReferenceIsNoModelObject)
{
    auto object = wCreate<TTestObject>();
    auto line = std::make_unique<Tv2dLine>(true);
    SetReferencedModelObject(*line, *object);
    // replacing the reference releases the model link
    line->SetReferencedObject(new TOtherCompanion);
    EXPECT_EQ(ReferencedModelObject(*line), nullptr);
    EXPECT_EQ(ReferencedModelObject(line->Reference), nullptr);
    EXPECT_EQ(ReferencedModelObject(static_cast<const Tv2dObjectReference*>(nullptr)), nullptr);
}

} // namespace sy::test
