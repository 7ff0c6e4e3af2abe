#include "wTestSupport.h"

#include "Geometry2D/geoTransform2D.h"
#include "Root/wCapabilities.h"
#include "Root/wElements.h"

namespace sy::test
{
namespace
{

// A plan-like owner: paper view with its y axis flipped.
class TSheet : public TwVisual, public IsyVisibleObject
{
    SY_CLASS(TSheet, TwVisual)
public:
    bool IsShownInParentView() override { return false; }
    std::string GetViewCaption() override { return "Blatt"; }
    void GetAxisFactors(double& x, double& y) override
    {
        x = -1.0;
        y = 1.0;
    }
    int GetViewOrder() override { return 11; }
    std::string GetViewDepictionName() override { return "Papierplan"; }
    bool IsElevation() override { return false; }
    bool IsPaperView() override { return true; }
    bool IsFloorPlan() override { return false; }
};

// Counts the conversions TwVisual::Transform hands it.
class TConverted : public TwVisual, public ICoordSystemConvertible
{
    SY_CLASS(TConverted, TwVisual)
public:
    void ToLocal(const TgeoTransform2D&) override { ++Conversions; }
    int Conversions = 0;
};

} // namespace

// Drawing objects under an owner without views of their own behave as in an
// elevation with unflipped axes; with one, they follow its answers.
TEST(wCapabilities, OwnersWithoutTheInterfaceCountAsElevations)
{
    auto plain = wCreate<TwVisual>();
    auto sheet = wCreate<TSheet>();
    const struct
    {
        TObject* Owner;
        double X, Y;
        bool Elevation;
    } cases[] = {
        {nullptr, 1, 1, true},
        {plain.get(), 1, 1, true},
        {sheet.get(), -1, 1, false},
    };
    for (const auto& c : cases)
    {
        double x = 0, y = 0;
        wCapabilities::AxisFactorsOf(c.Owner, x, y);
        EXPECT_EQ(x, c.X);
        EXPECT_EQ(y, c.Y);
        EXPECT_EQ(wCapabilities::AxisSignOf(c.Owner), c.X * c.Y);
        EXPECT_EQ(wCapabilities::IsElevationOwner(c.Owner), c.Elevation);
    }
    EXPECT_EQ(wCapabilities::VisibleObjectOf(plain.get()), nullptr);
    EXPECT_EQ(wCapabilities::VisibleObjectOf(sheet.get()), static_cast<IsyVisibleObject*>(sheet.get()));
}

// TwVisual::Transform converts every visual of a subtree that can be
// converted, and only those.
TEST(wCapabilities, TransformConvertsTheWholeSubtree)
{
    auto root = wCreate<TConverted>();
    auto child = wCreate<TConverted>();
    auto grandChild = wCreate<TConverted>();
    auto plain = wCreate<TwVisual>();
    TConverted* c = child.get();
    TConverted* g = grandChild.get();
    child->GetChildren().Add(grandChild.release());
    child->GetChildren().Add(plain.release());
    root->GetChildren().Add(child.release());
    TgeoTransform2D t;
    root->Transform(t);
    EXPECT_EQ(root->Conversions, 1);
    EXPECT_EQ(c->Conversions, 1);
    EXPECT_EQ(g->Conversions, 1);
}

} // namespace sy::test
