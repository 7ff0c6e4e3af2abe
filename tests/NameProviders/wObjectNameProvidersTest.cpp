// Display names of model objects: the provider of the nearest class answers,
// walls are "W" + designation and "Wand ...", qualified names follow the
// owners, segments name their wall, role and label.

#include "NameProviders/wObjectNameProviders.h"

#include "../Model/Segments/sgmTestSupport.h"

#include "Model/Segments/sgmLintels.h"
#include "Model/Segments/sgmSegments.h"
#include "Model/modFloor.h"
#include "Model/modSite.h"
#include "Model/modWall.h"
#include "Root/wModel.h"

namespace sy::test
{
namespace
{

// One inheritance step below TWall and without a provider of its own, so the lookup has to fall
// back on a base class.
class TWallSubclass : public TWall
{
    SY_CLASS(TWallSubclass, TWall)
};

class ObjectNameProvidersTest : public SegmentTest
{
protected:
    void SetUp() override
    {
        SegmentTest::SetUp();
        // The registry is one shared instance, so TearDown takes the providers out again before
        // the model fixture is torn down.
        RegisterObjectNameProviders();
    }
    void TearDown() override
    {
        UnregisterObjectNameProviders();
        SegmentTest::TearDown();
    }
    // Kind 0 is the short name, 1 the long one and 2 the name qualified by the owners.
    static std::string Name(TObject* object, int kind)
    {
        return TObjectNameProviders::Instance().GetName(object, kind);
    }
};

TEST_F(ObjectNameProvidersTest, NamesByKindAndClass)
{
    auto model = wCreate<TModel>();
    auto* site = wCreate<TSite>().release();
    model->GetChildren().Add(site);
    site->Caption = "Haus";
    auto* floor = wCreate<TFloor>().release();
    site->GetChildren().Add(floor);
    floor->SetIdent("EG");
    auto* wall = wCreate<TWall>().release();
    floor->GetChildren().Add(wall);
    wall->SetIdent("003");
    std::string modelName;
    // The model's own text is queried and not written out, because the qualified names start with
    // it.
    model->GetDescription(modelName);

    struct Case
    {
        TObject* Object;
        int Kind;
        std::string Name;
    };
    // Kind 2 joins the short names with dots, so the wall adds "W003" and not "Wand 003". A floor
    // has the same text for kinds 0 and 1.
    const Case cases[] = {
        {wall, 0, "W003"},
        {wall, 1, "Wand 003"},
        {wall, 2, modelName + ".Haus.EG.W003"},
        {floor, 0, "EG"},
        {floor, 1, "EG"},
        {floor, 2, modelName + ".Haus.EG"},
        {site, 0, "Haus"},
        {site, 2, modelName + ".Haus"},
        {model.get(), 0, modelName},
        {model.get(), 2, modelName},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Name(c.Object, c.Kind), c.Name) << c.Object->ClassName() << " kind " << c.Kind;
}

TEST_F(ObjectNameProvidersTest, TheNearestProviderWins)
{
    TObjectNameProviders& r = TObjectNameProviders::Instance();
    auto wall = wCreate<TWall>();
    TWallSubclass sub;
    sub.SetIdent("7");
    // Class objects are compared by address, which identifies the provider without relying on the
    // names it returns.
    EXPECT_EQ(&r.Find(wall.get())->ClassType(), &TWallNameProvider::StaticClass());
    // distance 1 beats the model-object provider's larger distance
    EXPECT_EQ(&r.Find(&sub)->ClassType(), &TWallNameProvider::StaticClass());
    EXPECT_EQ(Name(&sub, 0), "W7");
    TObject plain;
    // A bare TObject lies outside the class of every registered provider. The registry then
    // answers "unbekannt", as it does for a null object.
    EXPECT_EQ(r.Find(&plain), nullptr);
    EXPECT_EQ(Name(&plain, 0), "unbekannt");
    EXPECT_EQ(Name(nullptr, 0), "unbekannt");
}

TEST_F(ObjectNameProvidersTest, ProvidersAnswerOnlyForTheirClassAndKinds)
{
    auto wall = wCreate<TWall>();
    wall->SetIdent("1");
    // The providers are used directly here, without registration, to see how each treats a wrong
    // kind or class.
    TWallNameProvider walls;
    TFloorNameProvider floors;
    TwObjectNameProvider objects;
    std::string name = "kept";
    // An unknown kind, above or below the range, leaves the caller's string as it was.
    objects.GetName(5, wall.get(), name);
    EXPECT_EQ(name, "kept");
    walls.GetName(-1, wall.get(), name);
    EXPECT_EQ(name, "kept");
    // A valid kind with an object of the wrong class clears the string instead.
    floors.GetName(0, wall.get(), name);
    EXPECT_EQ(name, "");
    name = "x";
    TObject plain;
    objects.GetName(0, &plain, name);
    EXPECT_EQ(name, "");
    EXPECT_EQ(walls.GetDistance(wall.get()), 0);
    // The distance counts the inheritance steps up to the provider's class: 0 is an exact match,
    // and -1 means the object is null or not of that class.
    EXPECT_EQ(objects.GetDistance(wall.get()), wall->ClassType().DistanceTo(TwObject::StaticClass()));
    EXPECT_EQ(floors.GetDistance(wall.get()), -1);
    EXPECT_EQ(walls.GetDistance(nullptr), -1);
}

TEST_F(ObjectNameProvidersTest, SegmentNamesItsWallRoleAndLabel)
{
    auto floor = wCreate<TFloor>();
    auto* wall = wCreate<TWall>().release();
    floor->GetChildren().Add(wall);
    wall->SetIdent("003");
    auto* lintel = wCreate<TsgmSegment>().release();
    wall->GetChildren().Add(lintel);
    lintel->SetRole(TsgmLintel::CreateRole(lintel));
    static_cast<TsgmPart*>(lintel->GetRole())->Label = "L";
    std::string caption;
    lintel->GetRole()->GetTypeCaption(caption);
    ASSERT_FALSE(caption.empty());
    EXPECT_EQ(Name(lintel, 0), "W003-" + caption + " L");
    // Kind 1 does not switch to the long "Wand 003" form; the segment text is the same for both
    // kinds.
    EXPECT_EQ(Name(lintel, 1), "W003-" + caption + " L");

    auto* plain = wCreate<TsgmSegment>().release();
    wall->GetChildren().Add(plain);
    plain->SetRole(TTestRole::CreateRole(plain));
    std::string plainCaption;
    plain->GetRole()->GetTypeCaption(plainCaption);
    // Without a label the name ends after the role caption, with no trailing blank.
    EXPECT_EQ(Name(plain, 0), "W003-" + plainCaption);

    auto loose = wCreate<TsgmSegment>();
    // No wall and no role leave nothing to name. The result is empty and not "unbekannt", since a
    // provider for segments does exist.
    EXPECT_EQ(Name(loose.get(), 0), "");
}

} // namespace
} // namespace sy::test
