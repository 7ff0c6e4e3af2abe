/*
 * Implements the layer role of a wall segment: its starting values and copying, its kind, its
 * record, its drawing in the elevation and the registration of all this. The kind is either a
 * stored override or is worked out on request from the layer's outline, the wall's staircase level
 * and the lintels and openings that touch the layer. The staircase limits come from the dimension
 * options, the crayons from the depiction cluster, and both clusters are reached through their
 * Instance(). Reader and writer agree on tags and on the order of fields, and the layer setting
 * passes through a pair of mapping functions on its way. RegisterLayers sets up the crayons before
 * the cluster that refers to them by name, then reader, writer, painter and role.
 */
#include "Model/Segments/sgmLayers.h"

#include "Model/Segments/sgmLintels.h"
#include "Model/Segments/sgmPartPainters.h"
#include "Model/Segments/sgmSolidCuts.h"

#include "Geometry2D/geoBSPTree2D.h"
#include "Geometry2D/geoEdgeList2D.h"
#include "Geometry2D/geoPolyLoops2D.h"
#include "Geometry2D/geoPolygon2D.h"
#include "Geometry2D/geoShells2D.h"
#include "Geometry2D/geoSolids2D.h"
#include "Model/modWall.h"
#include "Options/optClusterSlot.h"
#include "Options/optTranslation.h"
#include "Options/optWorkList.h"
#include "Persistence/spBlocks.h"
#include "Persistence/spWriter.h"
#include "Root/wElements.h"
#include "Views/visCrayons.h"
#include "v2d/Attribs/v2dAttribs.h"
#include "v2d/Attribs/v2dColors.h"
#include "v2d/Attribs/v2dExtHatchAttribs.h"
#include "v2d/Attribs/v2dExtLineAttribs.h"
#include "v2d/Attribs/v2dExtTextAttribs.h"
#include "v2d/v2dNewTexts.h"
#include "v2d/v2dViewManager.h"

#include <algorithm>
#include <cmath>

namespace sy
{

namespace
{
// The role type code of openings.
constexpr int kOpeningCode = 1;
// The part of a layer's height (of its width for a turned label) that its
// label's text may take at most.
constexpr double kLabelRoom = 0.8;

// Codes the direction from p to q: 0 right, 1 up, 2 left, 3 down, so that (code + 2) % 4 is the
// opposite direction. Slanted edges and edges no longer than tol give -1. With tol 1e-4, (0,0) to
// (2,0) gives 0 and (2,0) to (2,1) gives 1.
int DirectionCode(const TgeoPoint2D& p, const TgeoPoint2D& q, double tol)
{
    const double dx = q.X - p.X, dy = q.Y - p.Y;
    if (std::fabs(dy) < tol && std::fabs(dx) > tol)
        return dx > 0 ? 0 : 2;
    if (std::fabs(dx) < tol && std::fabs(dy) > tol)
        return dy > 0 ? 1 : 3;
    return -1;
}

bool Contains(const std::vector<int>& codes, int code)
{
    return std::find(codes.begin(), codes.end(), code) != codes.end();
}
} // namespace

TsgmLayerDimensionOptions::TsgmLayerDimensionOptions(TAccessControl* control)
    : TsgmDimensionOptions("Common.AutoDimensioning.NLayers", control)
{
}

TsgmLayerDimensionOptions::~TsgmLayerDimensionOptions()
{
    // The slot is told of the destruction because Instance() hands out the cluster through the
    // same slot.
    ToptClusterInstance<TsgmLayerDimensionOptions>::Forget(this);
}

TsgmLayerDimensionOptions& TsgmLayerDimensionOptions::Instance()
{
    return ToptClusterInstance<TsgmLayerDimensionOptions>::Instance();
}

// Switches both dimension directions on, in the same group but with positions of opposite sign.
// The staircase limits are not set here; they get their defaults as entries in DefineEntries.
void TsgmLayerDimensionOptions::SetDefaults()
{
    HorzDimensioned = true;
    VertDimensioned = true;
    HorzDimGroup = "Segmente";
    VertDimGroup = "Segmente";
    VertPosition = 1;
    HorzPosition = -1;
    CopyDimensioning = false;
}

// Adds the three limits that ComputeKind passes to the wall's GetStaircaseLevel. The length is a
// factor of the wall length (0.75 is three quarters of it), the heights are in millimetres.
// FillPage refers to these entries by the same names, so a renamed entry must be changed in both
// places.
void TsgmLayerDimensionOptions::DefineEntries()
{
    TsgmDimensionOptions::DefineEntries();
    AddDouble("MaxStaircaseLength", 0.75);
    AddDouble("MinStaircaseHeight", 0);
    AddDouble("MaxStaircaseHeight", 1000);
}

void TsgmLayerDimensionOptions::FillPage(ToptPageDescription& page)
{
    struct TRow
    {
        const char* Entry;
        const char* Caption;
        const char* Unit;
        double Max;
        int Decimals;
    };
    // Entry must equal a name added in DefineEntries. Max is the upper bound of the editor; for
    // the length it is 1, the full wall length.
    static const TRow rows[] = {
        {"MaxStaircaseLength", "Maximale L\xC3\xA4nge", "x Wandl\xC3\xA4nge", 1, 2},
        {"MinStaircaseHeight", "Minimale H\xC3\xB6he", "mm", 1000, 0},
        {"MaxStaircaseHeight", "Maximale H\xC3\xB6he", "mm", 1000, 0},
    };
    for (const TRow& r : rows)
    {
        ToptOptionDescription o;
        o.Editor = ToptEditorKind::Double;
        o.Entry = r.Entry;
        o.Caption = r.Caption;
        o.Group = "Geometrie";
        o.Sheet = "Treppensegmente";
        o.Min = 0;
        o.Max = r.Max;
        o.Step = 0.01;
        o.Decimals = r.Decimals;
        o.Unit = r.Unit;
        page.Options.push_back(std::move(o));
    }
}

// Gives the direction codes of those edges of a against which b lies. Two edges touch when they
// run in opposite directions, on the same line within tol, and share a stretch longer than tol.
// This needs both outlines to have the same sense of rotation. Counterclockwise example: a spans
// (0,0) to (4,1), b spans (1,1) to (3,2); a's top edge runs left (2), b's bottom edge runs right
// (0), both lie at Y 1 and share 2 units, so the result holds 2. A code can occur more than once
// if several edges of a touch.
std::vector<int> CollectTouchingSides(const TgeoPolygon2D& a, const TgeoPolygon2D& b, double tol)
{
    std::vector<int> result;
    for (int i = 0; i < a.GetCount(); ++i)
    {
        const TgeoPoint2D& p = a.Vertex(i);
        const TgeoPoint2D& q = a.Vertex(a.NextIndex(i));
        const int code = DirectionCode(p, q, tol);
        // Slanted and very short edges cannot touch in this sense.
        if (code < 0)
            continue;
        for (int j = 0; j < b.GetCount(); ++j)
        {
            const TgeoPoint2D& r = b.Vertex(j);
            const TgeoPoint2D& s = b.Vertex(b.NextIndex(j));
            // Neighbours with the same sense of rotation pass along their common border in
            // opposite directions; equal directions would mean that both lie on the same side of
            // the line.
            if (DirectionCode(r, s, tol) != (code + 2) % 4)
                continue;
            const bool horizontal = code % 2 == 0;
            const double line = horizontal ? p.Y : p.X, other = horizontal ? r.Y : r.X;
            if (std::fabs(line - other) >= tol)
                continue;
            const double a1 = horizontal ? std::min(p.X, q.X) : std::min(p.Y, q.Y);
            const double a2 = horizontal ? std::max(p.X, q.X) : std::max(p.Y, q.Y);
            const double b1 = horizontal ? std::min(r.X, s.X) : std::min(r.Y, s.Y);
            const double b2 = horizontal ? std::max(r.X, s.X) : std::max(r.Y, s.Y);
            // Contact at a mere corner has a shared length of 0 and does not count.
            if (std::min(a2, b2) - std::max(a1, b1) > tol)
            {
                result.push_back(code);
                // One touching edge of b is enough, so an edge of a adds its code at most once.
                break;
            }
        }
    }
    return result;
}

std::unique_ptr<TsgmRole> TsgmLayer::CreateRole(TsgmSegment* segment)
{
    auto layer = std::make_unique<TsgmLayer>();
    layer->Create(segment);
    return layer;
}

// The base goes first, so the values set here prevail. KindOverride 0 leaves the kind to
// ComputeKind, and LayerSetting 2 is also what LayerSettingFromCode falls back to.
void TsgmLayer::Initialize()
{
    TsgmRigidSolid::Initialize();
    Automatic = false;
    Label.clear();
    ExtraFlag = false;
    LayerSetting = 2;
    LayerMode = 1;
    KindOverride = 0;
    SetDimensioned(true);
    ApplyDimensionOptions(true, true);
}

namespace
{
constexpr uint32_t kLayerDimensioningReset = 0x30000005;

// Applies the dimension options to exactly one direction, the horizontal or the vertical one, and
// then notifies the segment's owner.
void ResetFromDefaults(TsgmLayer& layer, bool horizontal)
{
    TsgmSegment* segment = layer.GetSegment();
    {
        // The inner block ends the change bracket before the owner is notified, so the
        // notification comes after the change is closed.
        TsgmChangeBracket bracket(segment);
        layer.ApplyDimensionOptions(horizontal, !horizontal);
    }
    if (TwObject* owner = segment ? segment->GetOwner() : nullptr)
        owner->Notify(kLayerDimensioningReset);
}
} // namespace

void TsgmLayer::ResetHorzDimensioning()
{
    ResetFromDefaults(*this, true);
}

void TsgmLayer::ResetVertDimensioning()
{
    ResetFromDefaults(*this, false);
}

// The copy is first created on the new segment and then takes over the values through Assign.
std::unique_ptr<TsgmRole> TsgmLayer::Clone(TsgmSegment* segment)
{
    std::unique_ptr<TsgmRole> copy = CreateRole(segment);
    copy->Assign(*this);
    return copy;
}

void TsgmLayer::Assign(TsgmRole& source)
{
    TsgmRigidSolid::Assign(source);
    // A source of another role class hands over only what the base copies; the layer's own fields
    // then keep their values.
    if (auto* layer = dynamic_cast<TsgmLayer*>(&source))
    {
        ExtraFlag = layer->ExtraFlag;
        Automatic = layer->Automatic;
        Label = layer->Label;
        LayerSetting = layer->LayerSetting;
        KindOverride = layer->KindOverride;
    }
}

std::unique_ptr<TsgmPropertySetter> TsgmLayer::CreatePropertySetter(TsgmState& state)
{
    return std::make_unique<TsgmLayerPropSetter>(state.GetSegment());
}

// An override other than 0 wins; 0 means that the kind is computed anew on each call, so it
// follows changes of the wall and its segments.
int TsgmLayer::GetKind() const
{
    return KindOverride != 0 ? KindOverride : ComputeKind();
}

// Returns 0 without a wall, 5 for a layer wholly at or above the staircase level, 3 or 4 for one
// touching a lintel, 2 for one touching an opening, and 1 otherwise. The staircase test comes
// first: with a level of 2.5, an outline from Y 2.5 to 2.75 gives 5 whatever its neighbours are.
// After that the first child of the wall that yields a kind decides, so the order of the children
// matters.
int TsgmLayer::ComputeKind() const
{
    TsgmSegment* segment = GetSegment();
    TWall* wall = segment ? segment->GetWall() : nullptr;
    if (!wall)
        return 0;
    const TsgmLayerDimensionOptions& options = TsgmLayerDimensionOptions::Instance();
    const double level = wall->GetStaircaseLevel(
        options.GetMaxStaircaseLength(), options.GetMinStaircaseHeight(), options.GetMaxStaircaseHeight());
    const TgeoPolygon2D& stored = Solid().GetOutlinePolygon();
    // An outline without vertices does not count as above; otherwise the loop would pass it
    // without a single test.
    bool above = stored.GetCount() > 0;
    // One vertex below the level is enough to end the test. The 1e-4 lets a vertex count that lies
    // on the level but for rounding.
    for (int i = 0; i < stored.GetCount() && above; ++i)
        above = stored.Vertex(i).Y >= level - 1e-4;
    if (above)
        return 5;
    // Normalizing works on a copy, so asking for the kind leaves the stored outline as it is.
    std::unique_ptr<TgeoPolygon2D> outline = stored.CreateCopy();
    outline->Normalize(1e-6);
    TwObjectList& children = wall->GetChildren();
    for (int i = 0; i < children.GetCount(); ++i)
    {
        TsgmSegment* other = TsgmSegment::AsSegment(children.GetItem(i));
        // Leaves out children that are no segments, the layer's own segment and segments without a
        // role.
        if (!other || other == segment || !other->GetRole())
            continue;
        TsgmRole* role = other->GetRole();
        // a roller shutter is a lintel too, with a type code of its own
        const bool lintel = dynamic_cast<TsgmLintel*>(role) != nullptr;
        if (!lintel && role->GetTypeCode() != kOpeningCode)
            continue;
        std::unique_ptr<TgeoPolygon2D> polygon = role->GetPolygon(1);
        if (!polygon)
            continue;
        polygon->Normalize(1e-6);
        const std::vector<int> sides = CollectTouchingSides(*outline, *polygon, 1e-4);
        if (lintel)
        {
            // Side 2 is tested before side 0, so a lintel touching both gives 3. With
            // counterclockwise outlines, side 2 is a top edge of the layer and side 0 a bottom
            // edge.
            if (Contains(sides, 2))
                return 3;
            if (Contains(sides, 0))
                return 4;
        }
        else if (Contains(sides, 2))
            return 2;
    }
    return 1;
}

// True when the layer reaches out of the wall's elevation outline by a real area. The layer's
// edges are first classified against the wall; only if at least two pieces lie outside is the wall
// subtracted and the rest examined. A missing shell or an outline with fewer than three vertices
// gives false.
bool TsgmLayer::OverlapsWallShell() const
{
    TsgmSegment* segment = GetSegment();
    TWall* wall = segment ? segment->GetWall() : nullptr;
    TgeoShell2D* shell = wall ? wall->GetShell() : nullptr;
    if (!shell || shell->ElevationOutline().GetCount() < 3)
        return false;
    std::unique_ptr<TgeoPolygon2D> outline = GetPolygon(1);
    if (!outline || outline->GetCount() < 3)
        return false;
    const TgeoPolygon2D& wallOutline = shell->ElevationOutline();
    std::unique_ptr<TgeoBSPTree2D> tree = TgeoBSPTree2D::CreateFromPolygon(wallOutline, 1e-6);
    std::unique_ptr<TgeoEdgeList2D> pieces = tree->ClassifyPolygonEdges(*outline, 1e-6);
    int outside = 0;
    bool allInside = true;
    for (int i = 0; i < pieces->GetCount(); ++i)
    {
        const int kind = pieces->GetEdge(i)->Kind;
        allInside = allInside && kind == 1;
        if (kind == -1)
            ++outside;
    }
    // Spares the subtraction where the edges already decide. Pieces of the kinds 1, 1, -1, 1 have
    // a single one outside and end here with false.
    if (allInside || outside <= 1)
        return false;
    std::unique_ptr<TgeoPolyLoops2D> rest = outline->Subtract(wallOutline, 1e-6, 1e-6);
    if (!rest || rest->GetCount() == 0)
        return false;
    // A loop of at most two vertices encloses no area; a single one among the loops makes the
    // answer false.
    for (int i = 0; i < rest->GetCount(); ++i)
        if (rest->GetLoop(i)->GetCount() <= 2)
            return false;
    return true;
}

// The object asked about is the segment, not the role; null and other objects give false.
bool TsgmLayer::IsSegmentRole(const TObject* object)
{
    auto* segment = dynamic_cast<const TsgmSegment*>(object);
    return segment && dynamic_cast<TsgmLayer*>(segment->GetRole()) != nullptr;
}

// Null when the object is no segment or its role is not a layer.
TsgmLayer* TsgmLayer::SegmentRole(TObject* object)
{
    auto* segment = TsgmSegment::AsSegment(object);
    return segment ? dynamic_cast<TsgmLayer*>(segment->GetRole()) : nullptr;
}

// The record swaps 2 and 3 against the values in memory; the other values are written as they are.
// The default setting 2 is therefore stored as 3, and LayerSettingFromCode turns it back into 2.
int32_t LayerSettingToCode(uint8_t value)
{
    return value == 2 ? 3 : (value == 3 ? 2 : value);
}

uint8_t LayerSettingFromCode(int32_t code)
{
    if (code == 2)
        return 3;
    if (code == 3)
        return 2;
    // Codes outside 0 to 5 become 2, the value Initialize sets, so a record cannot bring in an
    // unknown setting.
    return code >= 0 && code <= 5 ? static_cast<uint8_t>(code) : 2;
}

// --- record --------------------------------------------------------------------------

TsgmLayerReader::TsgmLayerReader()
    : TsgmRigidSolidReader(TsgmLayer::StaticClass(), "SGM_LAYER", 1, 2,
                           []() -> std::unique_ptr<TsgmRole> { return std::make_unique<TsgmLayer>(); })
{
}

// Handles one block, chosen by its tag. False reports an unknown tag or a required field that
// could not be read; fields read before that keep their new values.
bool TsgmLayerReader::ReadData(TspDataBlock& block, TObject* object)
{
    auto* layer = static_cast<TsgmLayer*>(object);
    switch (block.GetTag())
    {
    case kSgmLayerTag:
    {
        // The fields must be read in the order in which TsgmLayerWriter::Write puts them out under
        // this tag.
        if (!block.ReadBoolean(layer->Automatic) || !block.ReadString(layer->Label))
            return false;
        int32_t mode = 0;
        // The mode may be missing, and LayerMode then keeps its value. Only the low byte is taken:
        // 257 gives 1.
        if (block.ReadInteger(mode))
            layer->LayerMode = static_cast<uint8_t>(mode & 0xFF);
        // The flag is required from minor 2 on; an earlier record ends without it and is complete.
        if (block.Minor >= 2)
            return block.ReadBoolean(layer->ExtraFlag);
        return true;
    }
    case kSgmLayerSettingTag:
    {
        int32_t code = 0;
        if (!block.ReadInteger(code))
            return false;
        layer->LayerSetting = LayerSettingFromCode(code);
        return true;
    }
    case kSgmLayerKindTag:
    {
        int32_t kind = 0;
        if (!block.ReadInteger(kind))
            return false;
        // A kind outside 0 to 5 becomes 1, not 0: a record with 9 yields a fixed kind 1, whereas 0
        // would hand the choice to ComputeKind.
        layer->KindOverride = static_cast<uint8_t>(kind >= 0 && kind <= 5 ? kind : 1);
        return true;
    }
    default:
        return false;
    }
}

TsgmLayerWriter::TsgmLayerWriter() : TsgmRigidSolidWriter(TsgmLayer::StaticClass(), "SGM_LAYER", 1, 2) {}

// The four fields under kSgmLayerTag form a sequence that ReadData depends on; a further field
// belongs at the end. KindOverride is written even when it is 0, so a computed kind is not frozen
// by saving.
void TsgmLayerWriter::Write(TObject* object)
{
    auto* layer = static_cast<TsgmLayer*>(object);
    TspBlockWriter& w = *BlockWriter;
    constexpr int32_t x = IspFieldWriter::DefaultX;
    w.WriteBoolean(kSgmLayerTag, layer->Automatic, x);
    w.WriteString(kSgmLayerTag, layer->Label, x);
    w.WriteInteger(kSgmLayerTag, layer->LayerMode, x);
    w.WriteBoolean(kSgmLayerTag, layer->ExtraFlag, x);
    w.WriteInteger(kSgmLayerSettingTag, LayerSettingToCode(layer->LayerSetting), x);
    w.WriteInteger(kSgmLayerKindTag, layer->KindOverride, x);
}

// --- depictions and painter ---------------------------------------------------------

TsgmLayerDepictions::TsgmLayerDepictions(TAccessControl* control)
    : TsgmSolidDepictions("Depiction.Segments.NLayers", control)
{
}

TsgmLayerDepictions::~TsgmLayerDepictions()
{
    ToptClusterInstance<TsgmLayerDepictions>::Forget(this);
}

TsgmLayerDepictions& TsgmLayerDepictions::Instance()
{
    return ToptClusterInstance<TsgmLayerDepictions>::Instance();
}

bool TsgmLayerDepictions::Exists() noexcept
{
    return ToptClusterInstance<TsgmLayerDepictions>::Exists();
}

void TsgmLayerDepictions::DefineEntries()
{
    // The default names are assigned before the base defines its entries at the end, so that they
    // are in place by then. Names of crayons must match those given in RegisterLayerCrayons,
    // letter for letter.
    fDefaultCutFaceCrayon = "Segmentschnittfacetten";
    fDefaultFillCrayon = "Segmentf\xC3\xBCllung";
    fDefaultLineCrayon = "Standard";
    fDefaultHiddenCrayon = "Verdeckte Kanten";
    AddString("IDTextCrayon", "Segmentbezeichnung");
    AddString("ManualCrayon", "Manuelle Segmente");
    TsgmSolidDepictions::DefineEntries();
}

void TsgmLayerDepictions::FillDepictionPage(ToptPageDescription& page)
{
    TsgmSolidDepictions::FillDepictionPage(page);
    // The two layer entries follow the base's options and use the names from DefineEntries.
    page.Options.push_back(
        DepictionOption(ToptEditorKind::TextCrayon, "IDTextCrayon", "", "Bezeichnung", "Allgemein"));
    page.Options.push_back(
        DepictionOption(ToptEditorKind::LineCrayon, "ManualCrayon", "", "Manuelle Segmente", "Allgemein"));
}

void TsgmLayerDepictions::ApplyManualCrayon(const std::string& variant, Tv2dObject& polyline)
{
    ApplyNamed(variant, "ManualCrayon", TvisLineCrayonList::Instance(), polyline, false);
}

void TsgmLayerDepictions::ApplyIdTextCrayon(const std::string& variant, Tv2dObject& text)
{
    ApplyNamed(variant, "IDTextCrayon", TvisTextCrayonList::Instance(), text);
}

TsgmLayerPainter::TsgmLayerPainter()
    : TsgmRigidSolidPainter(TsgmLayer::StaticClass(), TsgmLayerDepictions::Instance(), true)
{
}

// Draws body, slots, grips and label, in this order; an object that is no layer is ignored.
// Depictions is set before any of them because ApplyOutlineCrayon and PaintLabel cast it to the
// layer cluster.
void TsgmLayerPainter::PaintObject(TObject* object, Tv2dViewManager& viewManager, TObject* owner,
                                   TvisPainterList&)
{
    auto* layer = dynamic_cast<TsgmLayer*>(object);
    if (!layer)
        return;
    // The cluster lives with the option base, the painter with the registry.
    Depictions = &TsgmLayerDepictions::Instance();
    PaintBody(*layer, viewManager, owner);
    PaintSlots(*layer, viewManager, owner);
    PaintGrips(*layer, viewManager, owner);
    PaintLabel(*layer, viewManager, owner);
}

// Layers that are not Automatic get the manual crayon. Initialize clears the flag, so a new layer
// is drawn as manual until something sets it.
void TsgmLayerPainter::ApplyOutlineCrayon(TsgmSolid& role, Tv2dObject& polyline)
{
    auto* layer = dynamic_cast<TsgmLayer*>(&role);
    if (layer && !layer->Automatic)
        static_cast<TsgmLayerDepictions&>(*Depictions).ApplyManualCrayon(SolidVariantOf(role), polyline);
    else
        TsgmRigidSolidPainter::ApplyOutlineCrayon(role, polyline);
}

// Puts the label at the anchor on the lowest edge of the outline. No label, no outline or no
// anchor means no text. A label of more than two bytes in a layer narrower than high is turned by
// a quarter, so that it runs along the longer side.
void TsgmLayerPainter::PaintLabel(TsgmLayer& layer, Tv2dViewManager& viewManager, TObject* owner)
{
    if (layer.Label.empty())
        return;
    auto outline = layer.GetFaces(true).GetOutline().CreateNormalizedCopy(1e-6);
    double x = 0, y = 0;
    uint8_t horz = 1, vert = 0;
    if (!outline || !FindLowestEdgeAnchor(*outline, x, y, horz))
        return;
    double angle = 0;
    if (layer.Label.size() > 2 && layer.GetWidth() < layer.GetHeight())
    {
        angle = 1.5707963267948966;
        // The text's own axes turn with it, so both alignments change; the one found with the
        // anchor holds for level text only.
        horz = 0;
        vert = 2;
    }
    auto text = std::make_unique<Tv2dNewText>(true);
    text->SetTextString(layer.Label);
    // The crayon must be applied before the room is checked, because the check below reads the
    // font height that the text has by then.
    static_cast<TsgmLayerDepictions&>(*Depictions).ApplyIdTextCrayon(SolidVariantOf(layer), *text);
    // The label stays inside its layer: the crayon's height over a thinner
    // layer (a levelling course under its label) covered the labels of the
    // course above, and a top band's own edge struck through its name.
    if (auto* height = dynamic_cast<Tv2dVectorFontHeight*>(text->FontHeight.get()))
    {
        // The room is measured across the line of text: the layer's height for level text, its
        // width for turned text. A layer 0.125 high leaves 0.1, so a crayon height of 0.2 is cut
        // to 0.1; a layer 0.5 high leaves 0.4 and the 0.2 stays.
        const double room = kLabelRoom * (angle == 0 ? layer.GetHeight() : layer.GetWidth());
        if (room > 0 && height->ScreenHeight[0] > room)
        {
            auto fitted = std::make_unique<Tv2dVectorFontHeight>();
            fitted->SetHeights(room, room, room);
            text->SetFontHeight(std::move(fitted));
        }
    }
    text->SetText(layer.Label, x, y, angle, 1);
    text->SetHorzAlign(horz);
    text->SetVertAlign(vert);
    text->SetLevel(80);
    viewManager.AddObject(std::move(text), owner, std::string(), 3, viewManager.DefaultViewList);
}

// Adds the text, fill and line crayons whose names serve as defaults in
// TsgmLayerDepictions::DefineEntries. Each crayon has colours for the unnamed schema and for
// "CAD", and its print colours are set apart from them.
void RegisterLayerCrayons()
{
    constexpr TColorRef black = 0x000000, white = 0xFFFFFF, grey = 0x808080, silver = 0xC0C0C0;
    const TColorRef sel = kvisDefaultSelectionColor;

    auto text = std::make_unique<Tv2dPrintTextAttrib>("");
    text->Color->UseSchemas(true);
    text->Color->SetColors(black, black, grey, "", true);
    text->Color->SetColors(white, white, silver, "CAD", false);
    text->PrintColor->SetColors(black, black, grey);
    auto height = std::make_unique<Tv2dVectorFontHeight>();
    height->SetHeights(0.2, 0.2, 0.2);
    text->SetFontHeight(std::move(height));
    TvisTextCrayonList::Instance().AddCrayon(std::move(text), "Segmentbezeichnung");

    TvisFillCrayonList& fills = TvisFillCrayonList::Instance();
    // The first pass makes the solid fill of the segment, the second the hatch of the cut faces at
    // 45 degrees. Screen and print style get the same pattern.
    for (bool hatched : {false, true})
    {
        auto hatch = std::make_unique<Tv2dPrintHatchAttrib>("");
        for (Tv2dHatchStyleAttrib* style : {hatch->HatchStyle.get(), hatch->PrintHatchStyle.get()})
            if (hatched)
                style->SetHatch(true, false, 3.14159265358979323846 / 4, 0.05);
            else
                style->SetSolid();
        hatch->Color->UseSchemas(true);
        hatch->Color->SetColors(white, sel, grey, "", true);
        hatch->Color->SetColors(black, sel, silver, "CAD", false);
        hatch->PrintColor->SetColors(white, sel, grey);
        fills.AddCrayon(std::move(hatch), hatched ? "Segmentschnittfacetten" : "Segmentf\xC3\xBCllung");
    }
    // Refers to the hatch crayon by name and so has to follow the loop that adds it.
    fills.AddHatchLine("Segmentschnittfacetten", 0, "Standard");

    const TColorRef manual = ColorRef(204, 90, 6);
    auto line = std::make_unique<Tv2dLineAttrib>("");
    // All three variants share colour and width on screen; in print below, variant 0 is black and
    // the other two are grey.
    for (int v = 0; v < 3; ++v)
        line->SetVariant(manual, 2, v, psSolid);
    line->Color->UseSchemas(true);
    line->Color->SetColors(manual, manual, grey, "", true);
    line->Color->SetColors(manual, manual, silver, "CAD", false);
    const double width = v2dPrintWidthFromMillimetres(0.35);
    line->SetPrintPen(black, 0, width);
    line->SetPrintPen(grey, 1, width);
    line->SetPrintPen(grey, 2, width);
    TvisLineCrayonList::Instance().AddCrayon(std::move(line), "Manuelle Segmente");
}

// Makes layers known to the program: crayons, clusters, filing, painter and role factory.
void RegisterLayers(TspFilerHierarchy& hierarchy)
{
    RegisterOptionTranslation("NLayers", "Segmente");
    // Comes before the depiction cluster is fetched, whose entries name these crayons.
    RegisterLayerCrayons();
    TsgmLayerDepictions& depictions = TsgmLayerDepictions::Instance();
    // The result is not needed; the call has the option cluster set up at registration and not
    // only at the first ComputeKind.
    TsgmLayerDimensionOptions::Instance();
    hierarchy.RegisterReader(std::make_unique<TsgmLayerReader>());
    hierarchy.RegisterWriter(std::make_unique<TsgmLayerWriter>());
    TvisPainterManager::Instance().RegisterPainter("~.Elevation", std::make_unique<TsgmLayerPainter>());
    TsgmRoleFactory::Instance().Register<TsgmLayer>(&depictions, 1);
}

} // namespace sy
