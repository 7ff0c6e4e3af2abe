/*
 * Builds the stored records of plans, frames, views and references byte by byte, reads them as a
 * model and checks the objects that come out. Several tests then write the objects again and
 * compare the blocks of one class level with blocks built by hand; written objects have ids of
 * their own, so the expected records take theirs from IdOf. The other half of the tests feeds in
 * damaged or contradictory records. There the reader has to fall back to defaults, drop a link or
 * stop early while the remaining fields are still read, and a reference must end up with a single
 * owner.
 */
#include "psTestSupport.h"

#include "Geometry2D/geoBoundingBox2D.h"
#include "Geometry2D/geoLine2D.h"
#include "Geometry2D/geoPolygon2D.h"
#include "Geometry2D/geoTransform2D.h"
#include "Model/modSiteAxes.h"

#include <cmath>
#include <limits>

namespace sy::test
{
namespace
{

// NaN makes comparisons such as x < 0 come out false, so a check for negative values alone would
// let it through.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

class PaperSpaceRecordsTest : public PaperSpaceTest
{
protected:
    // Completes the body with its root list, reads it and returns the first object of type T. The
    // body must therefore come without a root list. The read is stored in the caller's variable
    // and not in a local one, so that the objects are still there when the test looks at them.
    template <class T> T* ReadFirst(const Bytes& body, const std::vector<uint32_t>& roots, TModelRead& read)
    {
        Bytes b;
        b.Append(body);
        b.RootList(roots);
        read = Read(b);
        return read.First<T>();
    }
};

TEST_F(PaperSpaceRecordsTest, PlanReadsEveryBlockField)
{
    // The record's values differ from a new plan's in many fields, for example width 0.42 against
    // 0.297 and fold marks on against off, so a field the reader skipped would show up as its
    // default.
    TPlanRecord r;
    Bytes b;
    r.Emit(b);
    TModelRead read;
    TpsPlan* plan = ReadFirst<TpsPlan>(b, {r.Id}, read);
    ASSERT_NE(plan, nullptr);
    EXPECT_EQ(plan->Kind, pskPaperPlan);
    EXPECT_EQ(plan->Number, 2);
    EXPECT_EQ(plan->Name, "EG Ansicht");
    EXPECT_DOUBLE_EQ(plan->Inset(), 0.005);
    EXPECT_DOUBLE_EQ(plan->Spacing, 0.02);
    EXPECT_EQ(plan->PlanDepiction(), "Fein");
    EXPECT_EQ(plan->PrintType, 0x1000000u);
    const TpsPage& page = plan->Page();
    EXPECT_DOUBLE_EQ(page.Width(), 0.42);
    EXPECT_DOUBLE_EQ(page.Height(), 0.297);
    EXPECT_FALSE(page.Punchmarks);
    EXPECT_TRUE(page.Foldmarks);
    EXPECT_FALSE(page.FrameVisible);
    for (int side = 0; side < 4; ++side)
        EXPECT_DOUBLE_EQ(page.Margin(side), r.Margins[static_cast<size_t>(side)]) << side;
    EXPECT_EQ(page.Orientation, 0);
    EXPECT_EQ(page.LargeFormat, pslfLarge);
}

TEST_F(PaperSpaceRecordsTest, PlanKindOrientationAndFormatCodes)
{
    struct TCase
    {
        int32_t Kind, Orientation, Format;
        uint8_t ExpectedKind, ExpectedOrientation, ExpectedFormat;
        int32_t WrittenFormat;
    };
    // Kinds other than 0 become a model plan, and orientations other than 0 become 1. Formats 0
    // and 1 are kept; -1 and the unknown 5 both become undetermined, which is written as -1. The
    // record 5/7/-1 is thus written back as 1/1/-1.
    const TCase cases[] = {
        {0, 0, 0, pskPaperPlan, 0, pslfNormal, 0},
        {1, 1, 1, pskModelPlan, 1, pslfLarge, 1},
        {5, 7, -1, pskModelPlan, 1, pslfUndetermined, -1},
        {-3, -2, 5, pskModelPlan, 1, pslfUndetermined, -1},
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.Kind) + "/" + std::to_string(c.Orientation) + "/" +
                     std::to_string(c.Format));
        TPlanRecord r;
        r.Kind = c.Kind;
        r.Orientation = c.Orientation;
        r.Format = c.Format;
        Bytes b;
        r.Emit(b);
        TModelRead read;
        TpsPlan* plan = ReadFirst<TpsPlan>(b, {r.Id}, read);
        ASSERT_NE(plan, nullptr);
        EXPECT_EQ(plan->Kind, c.ExpectedKind);
        EXPECT_EQ(plan->Page().Orientation, c.ExpectedOrientation);
        EXPECT_EQ(plan->Page().LargeFormat, c.ExpectedFormat);

        // written back with the codes the format allows
        std::vector<uint8_t> written = Written({plan});
        // The expected record starts as the one read and changes just the id and the three codes,
        // so the comparison also covers the untouched fields.
        TPlanRecord expected = r;
        expected.Id = IdOf(plan);
        expected.Kind = c.ExpectedKind;
        expected.Orientation = c.ExpectedOrientation;
        expected.Format = c.WrittenFormat;
        Bytes e;
        expected.Emit(e);
        EXPECT_EQ(BlocksAtLevel(written, expected.Id, kPlanLevel),
                  BlocksAtLevel(e.v, expected.Id, kPlanLevel));
    }
}

TEST_F(PaperSpaceRecordsTest, NewPlanHasTheDefaults)
{
    auto plan = wCreate<TpsPlan>();
    EXPECT_EQ(plan->Name, "Plan");
    EXPECT_EQ(plan->Number, 0);
    EXPECT_EQ(plan->Kind, pskPaperPlan);
    EXPECT_EQ(plan->PrintType, 0x1000000u);
    EXPECT_DOUBLE_EQ(plan->Spacing, 0.01);
    EXPECT_DOUBLE_EQ(plan->Inset(), 0);
    EXPECT_EQ(plan->PlanDepiction(), "automatisch");
    EXPECT_EQ(plan->GetViewDepictionName(), "Papierplan");
    const TpsPage& page = plan->Page();
    EXPECT_DOUBLE_EQ(page.Width(), 0.297);
    EXPECT_DOUBLE_EQ(page.Height(), 0.21);
    EXPECT_EQ(page.Orientation, 1);
    // Side 1 has the wider margin, 22 mm; with y down it is the one at the top of the sheet.
    const double margins[4] = {0.012, 0.022, 0.012, 0.012};
    for (int side = 0; side < 4; ++side)
        EXPECT_DOUBLE_EQ(page.Margin(side), margins[side]);
    EXPECT_TRUE(page.FrameVisible);
    EXPECT_TRUE(page.Punchmarks);
    EXPECT_FALSE(page.Foldmarks);
    EXPECT_EQ(page.LargeFormat, pslfNormal);
}

// Regression: sizes, margins and insets were taken as stored, so a NaN or a
// negative sheet reached the painters and the printed page's frame.
TEST_F(PaperSpaceRecordsTest, DamagedSheetValuesKeepTheDefaults)
{
    struct TCase
    {
        const char* Name;
        double Width, Height, Margin, Inset;
    };
    const double inf = std::numeric_limits<double>::infinity();
    // Each row damages one thing, except "negative margin", which has a negative inset as well.
    // The inset 1e300 is finite, so a test for finite numbers would not catch it; it needs an
    // upper limit.
    const TCase cases[] = {
        {"NaN sheet", kNaN, 0.2, 0.01, 0.0},   {"negative sheet", -0.3, 0.2, 0.01, 0.0},
        {"no sheet", 0.3, 0, 0.01, 0.0},       {"infinite sheet", 0.3, inf, 0.01, 0.0},
        {"NaN margin", 0.3, 0.2, kNaN, 0.0},   {"negative margin", 0.3, 0.2, -0.01, -1.0},
        {"huge inset", 0.3, 0.2, 0.01, 1e300},
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        TPlanRecord r;
        r.Width = c.Width;
        r.Height = c.Height;
        r.Margins = {c.Margin, c.Margin, c.Margin, c.Margin};
        r.Inset = c.Inset;
        Bytes b;
        r.Emit(b);
        TModelRead read;
        TpsPlan* plan = ReadFirst<TpsPlan>(b, {r.Id}, read);
        ASSERT_NE(plan, nullptr);
        const TpsPage& page = plan->Page();
        // Width and height stand or fall together: a NaN width also discards the good height 0.2,
        // and the sheet becomes 0.297 by 0.21. Mixing a stored side with a default one would give
        // a sheet nobody asked for. Margins and inset are judged apart from it.
        const bool sheetOk = TpsPage::IsSheetLength(c.Width) && TpsPage::IsSheetLength(c.Height);
        EXPECT_DOUBLE_EQ(page.Width(), sheetOk ? c.Width : 0.297);
        EXPECT_DOUBLE_EQ(page.Height(), sheetOk ? c.Height : 0.21);
        EXPECT_DOUBLE_EQ(page.Margin(0), TpsPage::IsMarginLength(c.Margin) ? c.Margin : 0.012);
        EXPECT_DOUBLE_EQ(plan->Inset(), TpsPage::IsMarginLength(c.Inset) ? c.Inset : 0.0);
        // the rest of the record is read all the same
        EXPECT_EQ(plan->Name, "EG Ansicht");
        // The content box is built from sheet, margins and inset, so one bad value that slipped
        // through would show up here.
        std::unique_ptr<TgeoBoundingBox2D> box = plan->GetContentBox();
        EXPECT_TRUE(std::isfinite(box->MinX) && std::isfinite(box->MaxY));
    }
}

TEST_F(PaperSpaceRecordsTest, ShortPageSubRecordIsRefusedWhole)
{
    TPlanRecord r;
    // The page part is cut short while the plan's other fields are complete. The page keeps its
    // defaults as a whole instead of mixing them with the values that were still there, and the
    // plan's name is read as usual.
    r.ShortPage = true;
    Bytes b;
    r.Emit(b);
    TModelRead read;
    TpsPlan* plan = ReadFirst<TpsPlan>(b, {r.Id}, read);
    ASSERT_NE(plan, nullptr);
    // nothing of the short page is taken
    EXPECT_DOUBLE_EQ(plan->Page().Width(), 0.297);
    EXPECT_EQ(plan->Page().Orientation, 1);
    EXPECT_TRUE(plan->Page().Punchmarks);
    EXPECT_EQ(plan->Name, "EG Ansicht");
}

TEST_F(PaperSpaceRecordsTest, FrameReadsItsRectangleAndMargin)
{
    struct TCase
    {
        const char* Name;
        std::array<double, 5> Fields;
        bool Valid;
        double Margin;
    };
    // A NaN corner spoils the whole record: the rectangle stays invalid and the stored margin
    // 0.005 is not taken either. A negative margin costs just the margin, which becomes 0.
    const TCase cases[] = {
        {"plain", {0.01, 0.02, 0.28, 0.19, 0.005}, true, 0.005},
        {"NaN corner", {0.01, kNaN, 0.28, 0.19, 0.005}, false, 0},
        {"negative margin", {0.01, 0.02, 0.28, 0.19, -1}, true, 0},
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        Bytes b;
        b.ClassBlock(40, kFrameLevel, 1, 0, "PS_FRAME");
        const std::array<double, 5>& f = c.Fields;
        const Bytes d = Bytes().F64(f[0]).F64(f[1]).F64(f[2]).F64(f[3]).F64(f[4]);
        b.DataBlock(40, 0x10000003, kFrameLevel, 1, 0, d);
        TModelRead read;
        TpsFrame* frame = ReadFirst<TpsFrame>(b, {40}, read);
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->Rectangle().Valid, c.Valid);
        EXPECT_DOUBLE_EQ(frame->Margin, c.Margin);
        // The invalid frame has no rectangle to compare, so the write test runs for the other two
        // rows.
        if (c.Valid)
        {
            EXPECT_DOUBLE_EQ(frame->Rectangle().MinX, 0.01);
            EXPECT_DOUBLE_EQ(frame->Rectangle().MaxY, 0.19);
            std::vector<uint8_t> written = Written({frame});
            Bytes e;
            // The expected block has the margin as it was read: the stored -1 goes back out as 0.
            e.DataBlock(IdOf(frame), 0x10000003, kFrameLevel, 1, 0,
                        Bytes().F64(0.01).F64(0.02).F64(0.28).F64(0.19).F64(c.Margin));
            EXPECT_EQ(BlocksAtLevel(written, IdOf(frame), kFrameLevel), e.v);
        }
    }
}

// Model objects that views refer to: two bare model frames ("wFrame").
void EmitTargets(Bytes& b, std::initializer_list<uint32_t> ids)
{
    for (uint32_t id : ids)
        b.ClassBlock(id, 3, 1, 0, "wFrame");
}

TEST_F(PaperSpaceRecordsTest, ViewReadsKeyGeometryAndReferencesInOrder)
{
    Bytes b;
    EmitTargets(b, {50, 51});
    TViewRecord v;
    v.Refs = {30, 31};
    v.Emit(b);
    TRefRecord r1;
    // The references point crosswise: the first one names object 51, the second 50. If the reader
    // paired references and objects by their order in the stream, the checks on frames[1] and
    // frames[0] would fail.
    r1.Object = 51;
    r1.View = v.Id;
    r1.Emit(b);
    TRefRecord r2;
    r2.Id = 31;
    r2.Object = 50;
    r2.View = v.Id;
    r2.Emit(b);
    TModelRead read;
    TpsView* view = ReadFirst<TpsView>(b, {50, 51, v.Id}, read);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->PainterKey(), "~.Floor");
    EXPECT_EQ(view->Marker, 7u);
    // The third column of the matrix holds the shift, 0.05 in x and 0.03 in y.
    EXPECT_DOUBLE_EQ(view->Transformation().M[0][2], 0.05);
    EXPECT_DOUBLE_EQ(view->Transformation().M[1][2], 0.03);
    EXPECT_EQ(view->Boundary().GetCount(), 4);
    EXPECT_DOUBLE_EQ(view->ReferenceLine().P2.Y, 4);
    ASSERT_EQ(view->References().Count(), 2);
    // the frames are made in stream order
    std::vector<TFrame*> frames = read.All<TFrame>();
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(view->References().GetRef(0)->GetObject(), frames[1]);
    EXPECT_EQ(view->References().GetRef(1)->GetObject(), frames[0]);
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(view->References().GetRef(i)->GetView(), view);

    // written back: the view's blocks as built by hand, references by id
    std::vector<uint8_t> written = WrittenTree(*view);
    TViewRecord e = v;
    e.Id = IdOf(view);
    // The references got new ids when they were written, so the expected list names those, in the
    // same order.
    e.Refs = {IdOf(view->References().GetRef(0)), IdOf(view->References().GetRef(1))};
    Bytes eb;
    e.Emit(eb);
    EXPECT_EQ(BlocksAtLevel(written, e.Id, kViewLevel), BlocksAtLevel(eb.v, e.Id, kViewLevel));
    // each reference writes its object first, then its view
    const uint32_t refId = IdOf(view->References().GetRef(0));
    std::vector<TBlockHeader> refBlocks;
    for (const TBlockHeader& h : BlockHeaders(written))
        if (h.Id == refId && h.Type == 2)
            refBlocks.push_back(h);
    ASSERT_EQ(refBlocks.size(), 2u);
    EXPECT_EQ(refBlocks[0].Kind, 0x20000014u);
    EXPECT_EQ(refBlocks[1].Kind, 0x20000011u);
}

// Regression: a reference named by two views (or twice by one) was owned and
// freed by both; its stored back link could name a view that died first.
TEST_F(PaperSpaceRecordsTest, AReferenceBelongsToOneViewWhateverTheFileSays)
{
    Bytes b;
    EmitTargets(b, {50});
    TViewRecord first;
    first.Refs = {30};
    first.Emit(b);
    TViewRecord second;
    second.Id = 21;
    // The second view names the same reference twice, on top of the first view's claim. Of the
    // three claims one may succeed.
    second.Refs = {30, 30};
    second.Emit(b);
    TRefRecord r;
    r.Object = 50;
    r.View = second.Id; // the stored link names the other view
    r.Emit(b);
    TModelRead read;
    ReadFirst<TpsView>(b, {50, first.Id, second.Id}, read);
    std::vector<TpsView*> views;
    for (TpsView* v : read.All<TpsView>())
        views.push_back(v);
    ASSERT_EQ(views.size(), 2u);
    // The test does not fix which of the two views wins. It takes the one that has the reference
    // and expects the other to be empty.
    TpsView* owner = views[0]->References().Count() == 1 ? views[0] : views[1];
    TpsView* other = owner == views[0] ? views[1] : views[0];
    ASSERT_EQ(owner->References().Count(), 1);
    EXPECT_EQ(other->References().Count(), 0);
    // The back link has to follow the actual owner, whatever the record's stored link says.
    EXPECT_EQ(owner->References().GetRef(0)->GetView(), owner);
    // freeing both views frees the reference once (the sanitizer watches)
}

TEST_F(PaperSpaceRecordsTest, ViewStopsAtTheFirstObjectThatIsNoReference)
{
    Bytes b;
    EmitTargets(b, {50});
    TViewRecord v;
    // Object 50 is a frame and stands in the middle of the list. Reading ends there, so 30 is kept
    // and 31 is left out although it is a valid reference.
    v.Refs = {30, 50, 31};
    v.Emit(b);
    TRefRecord r1;
    r1.Object = 50;
    r1.Emit(b);
    TRefRecord r2 = r1;
    r2.Id = 31;
    r2.Emit(b);
    TModelRead read;
    TpsView* view = ReadFirst<TpsView>(b, {50, v.Id}, read);
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->References().Count(), 1);
    ASSERT_EQ(read.All<TFrame>().size(), 1u);
    EXPECT_EQ(view->References().GetRef(0)->GetObject(), read.All<TFrame>()[0]);
}

// Regression: a reference could name the view that owns it (or its plan),
// and painting the view then painted itself without end.
TEST_F(PaperSpaceRecordsTest, AReferenceToPaperSpaceIsRefused)
{
    Bytes b;
    TPlanRecord plan;
    plan.Emit(b);
    TViewRecord v;
    v.Refs = {30, 31};
    v.Emit(b);
    TRefRecord toView;
    // The first reference names its own view, the second the plan. Both belong to paper space.
    toView.Object = v.Id;
    toView.Emit(b);
    TRefRecord toPlan;
    toPlan.Id = 31;
    toPlan.Object = plan.Id;
    toPlan.Emit(b);
    TModelRead read;
    auto* view = ReadFirst<TpsView>(b, {plan.Id, v.Id}, read);
    ASSERT_NE(view, nullptr);
    ASSERT_NE(read.First<TpsPlan>(), nullptr);
    // The references themselves stay in the list; it is their object that is refused and left
    // null, which gives the painter nothing to follow.
    ASSERT_EQ(view->References().Count(), 2);
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(view->References().GetRef(i)->GetObject(), nullptr) << i;
}

TEST_F(PaperSpaceRecordsTest, ViewWithDamagedGeometryKeepsItsDefaults)
{
    struct TCase
    {
        const char* Name;
        double Transform0, BoundaryX;
    };
    const TCase cases[] = {{"NaN transformation", kNaN, 1}, {"infinite boundary", 1, INFINITY}};
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        Bytes b;
        TViewRecord v;
        // In the first case the boundary is sound, yet the test expects it to be empty: a bad
        // transformation discards the rest of the geometry with it. The painter key is not part of
        // that and is still read.
        v.Transform[0] = c.Transform0;
        v.Boundary[1].first = c.BoundaryX;
        v.Emit(b);
        TModelRead read;
        TpsView* view = ReadFirst<TpsView>(b, {v.Id}, read);
        ASSERT_NE(view, nullptr);
        EXPECT_DOUBLE_EQ(view->Transformation().M[0][0], 1);
        EXPECT_EQ(view->Boundary().GetCount(), 0);
        EXPECT_EQ(view->PainterKey(), "~.Floor");
    }
}

TEST_F(PaperSpaceRecordsTest, BlockViewTakesOneBlockReferenceOfItsOwn)
{
    Bytes b;
    EmitTargets(b, {50});
    TViewRecord v;
    v.Signature = "PS_BLOCKVIEW";
    v.Level = kBlockViewLevel;
    v.Refs = {30};
    v.Emit(b);
    // The block reference 32 is stored in a link block at the block view's own level, apart from
    // the list of plain references that holds 30. This is why the view ends up with one listed
    // reference and the block reference beside it.
    b.RefBlock(v.Id, 0x10000000, kBlockViewLevel, 1, 0, 0x20000001, {32});
    TRefRecord plain;
    plain.Object = 50;
    plain.Emit(b);
    TRefRecord blockRef;
    blockRef.Id = 32;
    blockRef.Signature = "PS_BLOCKVIEWREF";
    blockRef.Level = kRefSubLevel;
    // The reference's own fields in stored order: the label's angle 0.5, then its anchor (2, 1.5).
    blockRef.Own = Bytes().F64(0.5).F64(2).F64(1.5);
    blockRef.Emit(b);
    TModelRead read;
    auto* view = ReadFirst<TpsBlockView>(b, {50, v.Id}, read);
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->GetBlockRef(), nullptr);
    EXPECT_EQ(view->GetBlockRef()->GetView(), view);
    EXPECT_DOUBLE_EQ(view->GetBlockRef()->LabelAngle, 0.5);
    EXPECT_DOUBLE_EQ(view->GetBlockRef()->LabelAnchor().X, 2);
    EXPECT_DOUBLE_EQ(view->GetBlockRef()->LabelAnchor().Y, 1.5);
    EXPECT_EQ(view->References().Count(), 1);
    // a wall frame is no block: the reference is not valid
    EXPECT_FALSE(view->GetBlockRef()->IsValid());

    std::vector<uint8_t> written = WrittenTree(*view);
    Bytes e;
    // At its own level the block view writes the one link to its block reference and nothing else.
    e.RefBlock(IdOf(view), 0x10000000, kBlockViewLevel, 1, 0, 0x20000001, {IdOf(view->GetBlockRef())});
    EXPECT_EQ(BlocksAtLevel(written, IdOf(view), kBlockViewLevel), e.v);
    Bytes er;
    er.DataBlock(IdOf(view->GetBlockRef()), 0x10000003, kRefSubLevel, 1, 0, Bytes().F64(0.5).F64(2).F64(1.5));
    EXPECT_EQ(BlocksAtLevel(written, IdOf(view->GetBlockRef()), kRefSubLevel), er.v);
}

// Regression: the block reference could be one the view's own list (or
// another view) held, and was then freed twice.
TEST_F(PaperSpaceRecordsTest, BlockReferenceHeldElsewhereIsRefused)
{
    Bytes b;
    TViewRecord v;
    v.Signature = "PS_BLOCKVIEW";
    v.Level = kBlockViewLevel;
    // The same reference 32 is named by the view's list and, below, as its block reference. The
    // list keeps it and the block reference stays null, so there is one owner to free it.
    v.Refs = {32};
    v.Emit(b);
    b.RefBlock(v.Id, 0x10000000, kBlockViewLevel, 1, 0, 0x20000001, {32});
    TRefRecord blockRef;
    blockRef.Id = 32;
    blockRef.Signature = "PS_BLOCKVIEWREF";
    blockRef.Level = kRefSubLevel;
    blockRef.Own = Bytes().F64(0.5).F64(2).F64(1.5);
    blockRef.Emit(b);
    TModelRead read;
    auto* view = ReadFirst<TpsBlockView>(b, {v.Id}, read);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->References().Count(), 1);
    EXPECT_EQ(view->GetBlockRef(), nullptr);
}

TEST_F(PaperSpaceRecordsTest, SiteAxisRangeIsReadFiniteAndWithinTheAxis)
{
    struct TCase
    {
        const char* Name;
        double Start, End;
        double ExpectedStart, ExpectedEnd;
    };
    // Parameters beyond the axis are pulled to its ends: -2 becomes 0 and 3 becomes 1. A NaN start
    // discards the pair, so the sound end 0.5 becomes 1 as well.
    const TCase cases[] = {
        {"inside", 0.25, 0.75, 0.25, 0.75},
        {"beyond the ends", -2, 3, 0, 1},
        {"NaN", kNaN, 0.5, 0, 1},
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        Bytes b;
        TRefRecord r;
        r.Signature = "PS_SITEAXIS_VIEWREF";
        r.Level = kRefSubLevel;
        r.Own = Bytes().F64(c.Start).F64(c.End);
        r.Emit(b);
        TModelRead read;
        auto* ref = ReadFirst<TpsSiteAxisViewRef>(b, {r.Id}, read);
        ASSERT_NE(ref, nullptr);
        EXPECT_DOUBLE_EQ(ref->StartParam, c.ExpectedStart);
        EXPECT_DOUBLE_EQ(ref->EndParam, c.ExpectedEnd);
        // Writing gives the corrected range, so the out-of-range values do not survive a round of
        // reading and writing.
        std::vector<uint8_t> written = Written({ref});
        Bytes e;
        e.DataBlock(IdOf(ref), 0x10000003, kRefSubLevel, 1, 0,
                    Bytes().F64(c.ExpectedStart).F64(c.ExpectedEnd));
        EXPECT_EQ(BlocksAtLevel(written, IdOf(ref), kRefSubLevel), e.v);
    }
}

} // namespace
} // namespace sy::test
