/*
 * Checks how painters are registered under category paths and which of them a painter list holds
 * for a class. A registration names a path, a class and whether the painter is exclusive; a list
 * made for a path then combines that category's painters with those of its parents. The tests
 * register first and create the list afterwards, then compare painter names per class or paint
 * model objects and look at the paint log and the display objects. The large table replays the
 * program's registrations, so that a change to the combining rules shows up in the lists the views
 * use.
 */
#include "visTestSupport.h"

#include "Utils/utlAssert.h"

namespace sy
{
namespace
{

using namespace sy::test;

using visPainters = ViewsFixture;

// One row of the table below. Its fields stand in a different order from the arguments of
// Register, which takes the exclusive flag before the painter name.
struct TRegistration
{
    const char* Key;
    const char* Class;
    // Used only as the name to look for in a list, so the painter class itself is not needed here.
    const char* Painter;
    // A category accepts one exclusive painter per class and drops the next one. Where a class
    // occurs twice in a category, as TWall does in "~.Floor", the second row is therefore not
    // exclusive.
    bool Exclusive;
};

// Every painter registration the program's modules make at start, in module
// order (the wall painters before the wall attributes).
const TRegistration kRegistrations[] = {
    {"~", "TAnnotation", "TAnnotationPainter", true},
    {"~", "TDimLine", "TDimLinePainter", true},
    {"~", "TFrame", "TFramePainter", true},
    {"~", "TfigCircle", "TfigCirclePainter", true},
    {"~", "TfigOverlay", "TfigOverlayPainter", true},
    {"~", "TfigPolygon", "TfigPolygonPainter", true},
    {"~", "TfigRectangle", "TfigRectanglePainter", true},
    {"~", "TmodAngleDim2D", "TmodAngleDim2DPainter", true},
    {"~", "TmodArc2D", "TmodArc2DPainter", true},
    {"~", "TmodBlock2D", "TmodBlock2DPainter", true},
    {"~", "TmodCircle2D", "TmodCircle2DPainter", true},
    {"~", "TmodDimLine2D", "TmodDimLine2DPainter", true},
    {"~", "TmodHelpLines", "TmodHelpLinesPainter", true},
    {"~", "TmodLine2D", "TmodLine2DPainter", true},
    {"~", "TmodMultiLineText", "TmodMultiLineTextPainter", true},
    {"~", "TmodPoint2D", "TmodPoint2DPainter", true},
    {"~", "TmodPolyline2D", "TmodPolyline2DPainter", true},
    {"~", "TmodSplitter2D", "TmodSplitter2DPainter", true},
    {"~", "TmodText2D", "TmodText2DPainter", true},
    {"~", "TrelLeftWallMitre", "TrelWallMitrePainter", true},
    {"~", "TrelRightWallMitre", "TrelWallMitrePainter", true},
    {"~", "TrelWallRefCrossJoint", "TrelWallRefJointPainter", true},
    {"~", "TrelWallRefEndJoint", "TrelWallRefJointPainter", true},
    {"~.Floor", "TFloor", "TFloorPainter", true},
    {"~.Floor", "TWall", "TFloorWallPainter", true},
    {"~.Floor", "TWall", "TmodWallAttribsPainter", false},
    {"~.Floor", "TblockFloorPlan", "TblockFloorPlanPainter", true},
    {"~.Floor", "TblockPolygon", "TblockPolygonPainter", true},
    {"~.Floor", "TblockRelation", "TblockRelationPainter", true},
    {"~.Floor", "TcmbWallCombination", "TcmbWallCombinationPainter", true},
    {"~.Floor", "TmodShell2D", "TmodShell2DPainter", true},
    {"~.Floor", "TpsBlockViewRef", "TpsBlockViewRefPainter", true},
    {"~.Floor", "TpsSiteAxisViewRef", "TpsSiteAxisViewPainter", true},
    {"~.Floor", "TrelRefConnector", "TrelRefConnectorPainter", true},
    {"~.Floor", "TrelWallCrossJoint", "TrelWallJointPainter", true},
    {"~.Floor", "TrelWallEndJoint", "TrelWallJointPainter", true},
    {"~.Floor", "TrelWallReference", "TrelWallReferenceFloorPainter", true},
    {"~.Floor", "TsgmLintel", "TsgmPrefabPartOverhangFloorPainter", true},
    {"~.Floor", "TsgmOpening", "TsgmFloorOpeningPainter", true},
    {"~.Floor", "TsgmRollerShutter", "TsgmPrefabPartOverhangFloorPainter", true},
    {"~.Floor", "TsgmSegment", "TsgmSegmentPainter", true},
    {"~.Floor", "TsgmSlot", "TsgmFloorSlotPainter", true},
    {"~.Floor.Preview", "TWall", "TFloorWallPreviewPainter", true},
    {"~.Floor.Preview", "TfigOverlay", "TfigOverlayPreviewPainter", true},
    {"~.Floor.Preview", "TmodBlock2D", "TmodBlock2DPreviewPainter", true},
    {"~.Floor.Preview", "TrelWallReference", "TrelWallReferencePreviewFloorPainter", true},
    {"~.Floor.Blocks", "TblockPolygon", "TblockCompositePainter", true},
    {"~.Elevation", "THeightIndication", "THeightIndicationPainter", true},
    {"~.Elevation", "TWall", "TElevationWallPainter", true},
    {"~.Elevation", "TWall", "TmodWallAttribsPainter", false},
    {"~.Elevation", "TdimGableDimension", "TdimGableDimensionPainter", true},
    {"~.Elevation", "TdimGapDimension", "TdimGapDimensionPainter", true},
    {"~.Elevation", "TdimLevelDimension", "TdimLevelDimensionPainter", true},
    {"~.Elevation", "TdimShellGapDimension", "TdimShellGapDimensionPainter", true},
    {"~.Elevation", "TmodExpansionJoint", "TmodExpansionJointPainter", true},
    {"~.Elevation", "TmodShellView", "TmodShellViewPainter", true},
    {"~.Elevation", "TrelWallReference", "TrelWallReferenceElevationPainter", true},
    {"~.Elevation", "TsgmBrick", "TsgmBrickPainter", true},
    {"~.Elevation", "TsgmBrickCutPosition", "TsgmBrickCutPositionPainter", true},
    {"~.Elevation", "TsgmBrickJoints", "TsgmBrickJointPainter", true},
    {"~.Elevation", "TsgmBrickedArea", "TsgmPrefabPartPainter", true},
    {"~.Elevation", "TsgmBrickedLayer", "TsgmPrefabPartPainter", true},
    {"~.Elevation", "TsgmElementJoints", "TsgmElementJointsPainter", true},
    {"~.Elevation", "TsgmLayer", "TsgmLayerPainter", true},
    {"~.Elevation", "TsgmLintel", "TsgmPrefabPartPainter", true},
    {"~.Elevation", "TsgmOpening", "TsgmOpeningPainter", true},
    {"~.Elevation", "TsgmRollerShutter", "TsgmRollerShutterPainter", true},
    {"~.Elevation", "TsgmSegment", "TsgmSegmentPainter", true},
    {"~.Elevation", "TsgmSlot", "TsgmSlotPainter", true},
    {"~.Elevation", "TsgmSpecialPart", "TsgmPrefabPartPainter", true},
    {"~.Elevation.Preview", "TfigOverlay", "TfigOverlayPreviewPainter", true},
    {"~.Elevation.Preview", "TmodBlock2D", "TmodBlock2DPreviewPainter", true},
    {"~.Elevation.Calculation", "TWall", "TprtVeltoCalculatoryWallPainter", false},
    {"~.Elevation.Calculation", "TsgmLayer", "TprtVeltoCalculatorySegmentPainter", true},
    {"~.Elevation.Calculation", "TsgmLintel", "TsgmPrefabPartPainter", true},
    {"~.Elevation.Calculation", "TsgmOpening", "TsgmOpeningPainter", true},
    {"~.Elevation.Calculation", "TsgmSegment", "TsgmSegmentPainter", true},
    {"~.ShellSection", "TsgmBrick", "TsgmBrickTopViewPainter", true},
    {"~.ShellSection", "TsgmElementJoints", "TsgmElementJointsTopViewPainter", true},
    {"~.ShellSection", "TsgmOpening", "TsgmShellSectionOpeningPainter", true},
    {"~.Paper", "TpsFrame", "TpsFramePainter", true},
    {"~.Paper", "TpsPlan", "TpsPlanPainter", true},
    {"~.Paper", "TpsView", "TpsViewPainter", true},
    {"~.Paper.Preview", "TfigOverlay", "TfigOverlayPreviewPainter", true},
    {"~.Paper.Preview", "TmodBlock2D", "TmodBlock2DPreviewPainter", true},
};

TEST_F(visPainters, PathsSplitAtEverySeparator)
{
    // Dot, slash and backslash all separate, and n separators give n + 1 items. "~..Floor" has two
    // and gives three items, the middle one empty. An empty key still gives one empty item, so the
    // path never comes out without items.
    const std::pair<const char*, std::vector<std::string>> cases[] = {
        {"~.Floor", {"~", "Floor"}},
        {"~/Elevation\\Preview", {"~", "Elevation", "Preview"}},
        {"~..Floor", {"~", "", "Floor"}},
        {"", {""}},
        {"~.", {"~", ""}},
    };
    for (const auto& [key, items] : cases)
        EXPECT_EQ(TvisPath(key).Items, items) << key;
}

TEST_F(visPainters, QueueKeepsFirstOfClassFirstAndDropsSecondExclusive)
{
    // Each further painter of a class goes directly behind the first, not to the end: A1, then A1
    // A2, then A1 A3 A2. The first one registered keeps its place, whatever follows.
    Register("~.Floor", "TA", false, "A1");
    Register("~.Floor", "TB", true, "B1");
    Register("~.Floor", "TA", false, "A2");
    Register("~.Floor", "TA", false, "A3");
    // An exclusive painter already present only blocks other exclusive ones of the same category,
    // so the non-exclusive B2 still joins B1.
    EXPECT_NE(Register("~.Floor", "TB", false, "B2"), nullptr);
    EXPECT_EQ(Register("~.Floor", "TB", true, "B3"), nullptr); // a second exclusive one is dropped
    auto list = Registry().CreatePainterList("~.Floor");
    EXPECT_EQ(Names(*list, "TA"), (std::vector<std::string>{"A1", "A3", "A2"}));
    EXPECT_EQ(Names(*list, "TB"), (std::vector<std::string>{"B1", "B2"}));
}

TEST_F(visPainters, RegistrationOutsideTheRootFails)
{
    // A key has to start with the root item "~". Both keys here lack it, and the registration
    // throws instead of placing the painter somewhere else.
    EXPECT_THROW(Register("Floor", "TA", true, "A"), EAssertionFailed);
    EXPECT_THROW(Register("", "TA", true, "A"), EAssertionFailed);
    // categories made on demand
    Register("~.Floor.Blocks", "TA", true, "A");
    ASSERT_NE(Registry().FindCategory("~.Floor.Blocks"), nullptr);
    // Neither "~.Floor" nor "~.Floor.Blocks" was registered before in this test, so the step in
    // between is made as well and the path leads back to the root.
    EXPECT_EQ(Registry().FindCategory("~.Floor.Blocks")->GetPath(), "~.Floor.Blocks");
}

TEST_F(visPainters, SystemTableGivesTheListsViewsRelyOn)
{
    int dropped = 0;
    // Register returns null for a dropped painter, so the count shows whether two exclusive rows
    // of one category meet on the same class.
    for (const auto& r : kRegistrations)
        if (Register(r.Key, r.Class, r.Exclusive, r.Painter) == nullptr)
            ++dropped;
    EXPECT_EQ(std::size(kRegistrations), 85u);
    EXPECT_EQ(dropped, 0);

    using V = std::vector<std::string>;
    // Parents only add to a class while the list has no exclusive painter for it. For TWall in
    // "~.Elevation.Calculation" the category's own painter is not exclusive, so
    // TElevationWallPainter follows it; that one is exclusive, so TmodWallAttribsPainter stays
    // out. In "~.Floor.Preview" the own painter is exclusive and both wall painters of "~.Floor"
    // stay out.
    struct
    {
        const char* Key;
        const char* Class;
        V Painters;
    } const cases[] = {
        {"~.Floor", "TWall", V{"TFloorWallPainter", "TmodWallAttribsPainter"}},
        {"~.Floor", "TDimLine", V{"TDimLinePainter"}}, // from "~"
        {"~.Floor.Preview", "TWall", V{"TFloorWallPreviewPainter"}},
        {"~.Floor.Preview", "TFloor", V{"TFloorPainter"}},
        {"~.Elevation", "TWall", V{"TElevationWallPainter", "TmodWallAttribsPainter"}},
        {"~.Elevation.Calculation", "TWall", V{"TprtVeltoCalculatoryWallPainter", "TElevationWallPainter"}},
        {"~.Elevation.Calculation", "TsgmSegment", V{"TsgmSegmentPainter"}},
        {"~.Elevation.Calculation", "TsgmLayer", V{"TprtVeltoCalculatorySegmentPainter"}},
        {"~.Elevation.Calculation", "TsgmBrick", V{"TsgmBrickPainter"}},
        {"~.Floor.QE", "TWall", V{}},
        {"~.Floor.QE", "TDimLine", V{}},
        {"~", "TWall", V{}},
        {"~", "TAnnotation", V{"TAnnotationPainter"}},
        {"~.ShellSection", "TsgmOpening", V{"TsgmShellSectionOpeningPainter"}},
        {"~.Paper.Preview", "TfigOverlay", V{"TfigOverlayPreviewPainter"}},
    };
    for (const auto& c : cases)
    {
        auto list = Registry().CreatePainterList(c.Key);
        EXPECT_EQ(Names(*list, c.Class), c.Painters) << c.Key << " " << c.Class;
    }
    // No row registers "~.Floor.QE". An unknown category gives an empty list and does not fall
    // back to its parents, which is why even TDimLine from "~" is absent above.
    EXPECT_EQ(Registry().CreatePainterList("~.Floor.QE")->Count(), 0);
    EXPECT_EQ(Registry().CreatePainterList("~")->Count(), 23); // one entry per class
}

TEST_F(visPainters, ClassListTakesLeafDescendantsAndEveryParentPainter)
{
    // A class written as "TBrickAttrib:TAttrib" names its base after the colon. The class list
    // relies on that relation to choose among the painters of the requested category.
    Register("~", "TBase", true, "RootBase");
    Register("~.Elevation", "TAttrib", true, "Attrib");
    Register("~.Elevation", "TBrickAttrib:TAttrib", true, "BrickAttrib");
    Register("~.Elevation", "TOther", true, "Other");
    Register("~.Elevation.Sub", "TAttrib", true, "SubAttrib");
    auto list = Registry().CreateClassPainterList(ClassOf("TAttrib"), "~.Elevation.Sub");
    // the parent's painters join without the exclusive check, the root's with it
    EXPECT_EQ(Names(*list, "TAttrib"), (std::vector<std::string>{"SubAttrib", "Attrib"}));
    // The class filter applies to the requested category only. TOther is not related to TAttrib,
    // but it comes from the parent here and is kept; in the second list "~.Elevation" is itself
    // the requested category, and TOther is left out.
    EXPECT_EQ(Names(*list, "TOther"), (std::vector<std::string>{"Other"}));
    EXPECT_EQ(Names(*list, "TBase"), (std::vector<std::string>{"RootBase"}));
    auto leaf = Registry().CreateClassPainterList(ClassOf("TAttrib"), "~.Elevation");
    EXPECT_EQ(Names(*leaf, "TBrickAttrib:TAttrib"), (std::vector<std::string>{"BrickAttrib"}));
    EXPECT_TRUE(Names(*leaf, "TOther").empty());
}

TEST_F(visPainters, PaintingIsByExactClassOnly)
{
    Register("~.Floor", "TWall", true, "Wall");
    auto list = Registry().CreatePainterList("~.Floor");
    auto vm = Tv2dViewManager::CreateForScreen(canvas);
    TModelObject wall("TWall"), special("TSpecialWall:TWall");
    list->Paint(&wall, *vm);
    // TSpecialWall derives from TWall but has no painter of its own. The call neither throws nor
    // borrows the base class's painter, it just draws nothing.
    list->Paint(&special, *vm);
    EXPECT_EQ(PaintLog(), (std::vector<std::string>{"Wall(TWall)"}));
    EXPECT_EQ(DisplayOf(*vm, &wall), "Linien/0 |0");
    EXPECT_EQ(DisplayOf(*vm, &special), "");
    // but the registry knows painters for the base class
    EXPECT_TRUE(Registry().HasPainterFor(ClassOf("TWall")));
    // The question is answered downwards: a class counts as having painters if one is registered
    // for it or for a class derived from it. TObject has none of its own but is a base of TWall,
    // while the derived TSpecialWall gets no credit for its base.
    EXPECT_TRUE(Registry().HasPainterFor(TObject::StaticClass()));
    EXPECT_FALSE(Registry().HasPainterFor(ClassOf("TSpecialWall:TWall")));
}

TEST_F(visPainters, LayerNamesAreQualifiedByTheFoilBeingPainted)
{
    TvisPainterList list;
    // Without a foil name the layer name is passed on unchanged, with no leading dot.
    EXPECT_EQ(list.QualifyLayerName("Blockpolygone"), "Blockpolygone");
    list.SetFoilName("Standard");
    EXPECT_EQ(list.QualifyLayerName("Blockpolygone"), "Standard.Blockpolygone");
}

// Paints no lines itself but hands its parts to the painters of a subcategory, which
// GetPainterList provides for the path given here.
class TComposite : public TvisCompositePainter
{
public:
    TComposite() : TvisCompositePainter(ClassOf("TFloor"), true) {}
    std::string GetSubCategory() const override { return "~.Floor.Parts"; }
    void PaintObject(TObject*, Tv2dViewManager& vm, TObject* owner, TvisPainterList&) override
    {
        // The owner is passed on in place of the part, so the display objects of all parts are
        // found under the composite's object and can be removed with it.
        for (auto* part : Parts)
            GetPainterList().PaintObject(part, vm, owner);
    }
    // The parts are not owned and must live until painting is over.
    std::vector<TObject*> Parts;
};

TEST_F(visPainters, CompositePaintsPartsWithItsOwnerAndKeepsItsFirstList)
{
    Register("~.Floor.Parts", "TWall", true, "Part");
    auto composite = std::make_unique<TComposite>();
    // The pointer is taken before the move, because the registry owns the composite afterwards. It
    // stays valid since only the ownership moves, not the object.
    TComposite* c = composite.get();
    Registry().RegisterPainter("~.Floor", std::move(composite));
    TModelObject floor("TFloor"), wall("TWall");
    c->Parts = {&wall};
    auto vm = Tv2dViewManager::CreateForScreen(canvas);
    auto list = Registry().CreatePainterList("~.Floor");
    list->Paint(&floor, *vm);
    // The wall's line is stored under the floor, and nothing is stored under the wall itself.
    EXPECT_EQ(DisplayOf(*vm, &floor), "Linien/0 |0");
    EXPECT_EQ(DisplayOf(*vm, &wall), "");
    // This painter is not exclusive, so a list built now would hold two painters for TWall. The
    // count of one shows that the composite still uses the list from its first painting.
    Register("~.Floor.Parts", "TWall", false, "Late");
    EXPECT_EQ(c->GetPainterList().FindClass(ClassOf("TWall"))->Painters().size(), 1u);
}

TEST_F(visPainters, BasePainterRefusesToPaint)
{
    TvisPainter plain(ClassOf("TWall"), true);
    TvisPainterList list;
    auto vm = Tv2dViewManager::CreateForScreen(canvas);
    TModelObject wall("TWall");
    try
    {
        plain.Paint(&wall, *vm, list);
        FAIL();
    }
    catch (const EAssertionFailed& e)
    {
        // Only a part of the message is compared, so text around it may change. The literal holds
        // an umlaut, so this source and the one with the message need the same encoding to match.
        EXPECT_NE(std::string(e.what()).find("Painter für Kategorie nicht implementiert!"),
                  std::string::npos);
    }
}

} // namespace
} // namespace sy
