/*
 * Implements the wall combination as a model object: a named group of walls with an outline,
 * pallet and element counts and an optional crane. Walls are reached through the provider
 * interface, so the list can hold references as well as walls. Geometry changes run through
 * Changing, which brackets them as one change. The reader accepts an older layout with an embedded
 * crane and a newer one with references, while the writer serves both. RegisterWallCombinations
 * connects painter, settings, reader, writer, factory and rule; the leader functions near the top
 * supply the painter with the ends of the wall number labels.
 */
#include "Calculation/cmbWallCombinations.h"

#include "Calculation/cmbPainter.h"
#include "Geometry2D/geoBoundingBox2D.h"
#include "Geometry2D/geoLine2D.h"
#include "Geometry2D/geoShells2D.h"
#include "Geometry2D/geoTransform2D.h"
#include "Model/WallPainters.h"
#include "Model/modFloor.h"
#include "Model/modShellDepictions.h"
#include "Model/modWall.h"
#include "Model/modWallProvider.h"
#include "Persistence/spAdoption.h"
#include "Persistence/spBlocks.h"
#include "Persistence/spWriter.h"
#include "Root/wSpatial.h"
#include "Options/optTranslation.h"
#include "Utils/utlTraceLog.h"
#include "Views/visPainters.h"
#include "v2d/v2dViewManager.h"

#include <cmath>

namespace sy
{

namespace
{

// A null object gives a null provider, which the callers rely on for indexes out of range.
IsyWallProvider* ProviderOf(TwObject* object)
{
    return dynamic_cast<IsyWallProvider*>(object);
}

std::string NamesJoined(const TcmbWallCombination& combination, const char* separator)
{
    std::string text;
    for (int i = 0; i < combination.GetCount(); ++i)
    {
        // The separator depends on the position, not on whether a wall was found: with "+", a
        // missing middle wall between A and B gives "A++B".
        if (i > 0)
            text += separator;
        if (TWall* wall = combination.GetWall(i))
            text += wall->Ident();
    }
    return text;
}

// The leader from the label's anchor along its direction to the far border
// of the text as the view manager's canvas lays it out.
std::unique_ptr<TgeoLine2D> LabelLeader(TObject* wallObject, Tv2dViewManager& viewManager)
{
    auto* provider = dynamic_cast<IsyWallProvider*>(wallObject);
    TWall* wall = provider != nullptr ? provider->GetWall() : nullptr;
    TgeoShell2D* shell = provider != nullptr ? provider->GetShell() : nullptr;
    // Both are needed, the wall for its depiction and the shell for placing the label.
    if (wall == nullptr || shell == nullptr)
        return nullptr;
    // A temporary label, set up only to be measured. The references to its anchor and normal below
    // are valid no longer than it is.
    TFloorWallNumber label;
    if (!label.Setup(*wall, *shell, provider->GetNumberPosition()))
        return nullptr;
    const TgeoPoint2D& a = label.Anchor();
    const TgeoPoint2D& n = label.Normal();
    std::string variant;
    wall->GetDepiction(variant);
    TWallDepictions& d = TWallDepictions::Instance();
    // The least length of the leader, and the only measure when the view manager has no canvas to
    // lay out text.
    double reach = d.GetDirectionHeight(variant) + d.GetDirectionTextDist(variant);
    if (viewManager.Canvas != nullptr)
    {
        TgeoBoundingBox2D box;
        label.AddTextBounds(box, *viewManager.Canvas);
        // Projects the four corners of the text box onto the label's normal and keeps the largest
        // value. With the anchor at (0,0), normal (0,1), a box from (-1,0.5) to (1,1.2) and a
        // starting reach of 0.8, the leader becomes 1.2 long. Taking all four corners makes this
        // work for any direction of the normal.
        if (box.IsValid())
            for (double x : {box.MinX, box.MaxX})
                for (double y : {box.MinY, box.MaxY})
                    reach = std::max(reach, (x - a.X) * n.X + (y - a.Y) * n.Y);
    }
    // A leader with an infinite or undefined end would spoil the connection line, so none is
    // returned.
    if (!std::isfinite(reach))
        return nullptr;
    return std::make_unique<TgeoLine2D>(-1, a.X, a.Y, a.X + n.X * reach, a.Y + n.Y * reach);
}

// A local static is created on first use, so it does not depend on the order in which static
// objects are initialised. It is handed out by reference because SetWallNumberLeaderSource
// replaces it in place.
TcmbWallNumberLeaderSource& LeaderSource()
{
    static TcmbWallNumberLeaderSource source;
    return source;
}
} // namespace

// Returns the source that was set before, so that a caller can put it back afterwards.
TcmbWallNumberLeaderSource SetWallNumberLeaderSource(TcmbWallNumberLeaderSource source)
{
    TcmbWallNumberLeaderSource previous = std::move(LeaderSource());
    LeaderSource() = std::move(source);
    return previous;
}

std::unique_ptr<TgeoLine2D> GetWallNumberLeader(TObject* wallObject, Tv2dViewManager& viewManager)
{
    // A source that is set decides alone: if it returns null, LabelLeader is not tried as a
    // fallback.
    if (LeaderSource())
        return LeaderSource()(wallObject, viewManager);
    return LabelLeader(wallObject, viewManager);
}

// --- the combination

TcmbWallCombination::TcmbWallCombination()
{
    // Pairs with RemoveClient in the destructor, so that the cluster keeps no pointer to a
    // combination that is gone.
    TcmbWallCombinationDepictions::Instance().AddClient(this);
}

TcmbWallCombination::~TcmbWallCombination()
{
    // UnregisterWallCombinations may have released the cluster while combinations are still alive.
    if (TcmbWallCombinationDepictions::Exists())
        TcmbWallCombinationDepictions::Instance().RemoveClient(this);
}

// Runs the operation between BeginChange and EndChange. An exception still ends the change before
// it is passed on, otherwise the bracket would stay open. What the operation had altered up to
// then is not undone.
template <class F> void TcmbWallCombination::Changing(F&& operation)
{
    BeginChange(0);
    try
    {
        operation();
    }
    catch (...)
    {
        EndChange();
        throw;
    }
    EndChange();
}

void TcmbWallCombination::Relocate(const TspRelocationTable& table)
{
    TwVisual::Relocate(table);
    fWalls.Relocate(table, true);
}

// Subscribes to the listed objects themselves, whether walls or references. Without an update
// manager the combination is attached but receives no messages from them.
void TcmbWallCombination::AttachToModel()
{
    TwVisual::AttachToModel();
    TUpdateManager* um = TUpdateManager::Instance();
    if (um == nullptr)
        return;
    for (int i = 0; i < fWalls.GetCount(); ++i)
        if (TwObject* object = fWalls.GetObject(i))
            um->Subscribe(object, this, false);
}

void TcmbWallCombination::RemoveFromModel(bool takeOutOfOwnerList)
{
    // The inverse relations are cut before the base class takes the combination out, so that no
    // wall keeps pointing to a combination outside the model.
    DetachWalls();
    TwVisual::RemoveFromModel(takeOutOfOwnerList);
}

void TcmbWallCombination::AssignFrom(TwObject* source)
{
    TwVisual::AssignFrom(source);
    auto* other = dynamic_cast<TcmbWallCombination*>(source);
    // The base part has been copied by now; a source of another class contributes nothing more.
    if (other == nullptr || other == this)
        return;
    fWalls.Assign(other->fWalls);
    Name = other->Name;
    fOutline.AssignLoops(other->fOutline);
    fPallets.Assign(other->fPallets);
    Elements = other->Elements;
    SavedPallets = other->SavedPallets;
    SavedElements = other->SavedElements;
    // The crane is cloned so that each combination has its own and moving one leaves the other in
    // place. A source without a crane clears the one held here.
    fCrane = other->fCrane ? other->fCrane->Clone() : nullptr;
    Valid = other->Valid;
}

bool TcmbWallCombination::CanMoveTo(TwObject* newOwner)
{
    return dynamic_cast<TFloor*>(newOwner) != nullptr;
}

// Answers for itself with a fixed set of kinds and null for the rest; the second argument plays no
// part.
TObject* TcmbWallCombination::QueryFacet(int kind, TObject*)
{
    switch (kind)
    {
    case 1:
    case 2:
    case 3:
    case 4:
    case 9:
    case 10:
    case 15:
    case 16:
    case 17:
    case 18:
        return this;
    default:
        return nullptr;
    }
}

void TcmbWallCombination::GetDescription(std::string& text)
{
    text = "Wandkombination " + GetWallNamesShort();
}

void TcmbWallCombination::AddSpatialEntries(TwSpatialObjectLocation& location, TwVisual* container)
{
    // Only a floor gets entries, one polygon for each loop of the outline.
    if (dynamic_cast<TFloor*>(container) == nullptr)
        return;
    for (int i = 0; i < fOutline.GetCount(); ++i)
        AddSpatialPolygon(location, this, *fOutline.GetLoop(i));
}

// Outline and crane move within one change, so observers do not see one without the other. The
// walls themselves are not moved here; the same holds for the other transformations below.
void TcmbWallCombination::Translate(double dx, double dy)
{
    Changing(
        [&]
        {
            fOutline.Translate(dx, dy);
            if (fCrane)
                fCrane->Translate(dx, dy);
        });
}

void TcmbWallCombination::Rotate(const TgeoPoint2D* centre, double angle)
{
    // Without a centre the rotation is about the origin.
    const double cx = centre != nullptr ? centre->X : 0.0, cy = centre != nullptr ? centre->Y : 0.0;
    Changing(
        [&]
        {
            fOutline.Rotate(angle, cx, cy);
            if (fCrane)
                fCrane->Rotate(angle, cx, cy);
        });
}

void TcmbWallCombination::MirrorAtLine(const TgeoLine2D& line)
{
    Changing(
        [&]
        {
            fOutline.MirrorAtLine(line.P1.X, line.P1.Y, line.P2.X, line.P2.Y);
            if (fCrane)
                fCrane->MirrorAtLine(line.P1.X, line.P1.Y, line.P2.X, line.P2.Y);
        });
}

void TcmbWallCombination::ApplyTransform(const TgeoTransform2D& transformation)
{
    Changing(
        [&]
        {
            fOutline.Transform(transformation);
            if (fCrane)
                fCrane->Transform(transformation);
        });
}

// An index out of range gives null instead of failing, and GetWall and CreateWallNumber build on
// that.
TwObject* TcmbWallCombination::GetObject(int index) const
{
    return index >= 0 && index < fWalls.GetCount() ? fWalls.GetObject(index) : nullptr;
}

// Null can mean a bad index, an entry that is no provider, or a provider without a wall.
TWall* TcmbWallCombination::GetWall(int index) const
{
    IsyWallProvider* provider = ProviderOf(GetObject(index));
    return provider != nullptr ? provider->GetWall() : nullptr;
}

std::string TcmbWallCombination::GetWallNamesShort() const
{
    return NamesJoined(*this, "+");
}

std::string TcmbWallCombination::GetWallNames() const
{
    return NamesJoined(*this, " - ");
}

// Sets the label up from the same wall, shell and number position as LabelLeader does. The caller
// owns the result; null means that no label can be placed.
std::unique_ptr<TFloorWallNumber> TcmbWallCombination::CreateWallNumber(int index) const
{
    IsyWallProvider* provider = ProviderOf(GetObject(index));
    TWall* wall = provider != nullptr ? provider->GetWall() : nullptr;
    TgeoShell2D* shell = provider != nullptr ? provider->GetShell() : nullptr;
    if (wall == nullptr || shell == nullptr)
        return nullptr;
    auto label = std::make_unique<TFloorWallNumber>();
    if (!label->Setup(*wall, *shell, provider->GetNumberPosition()))
        return nullptr;
    return label;
}

void TcmbWallCombination::SetCounts(const TcmbCombiPalletList* pallets, int32_t elements, int32_t savedPallets,
                                    int32_t savedElements)
{
    // Null leaves the present pallets as they are, while the three counts are still overwritten.
    if (pallets != nullptr)
        fPallets.Assign(*pallets);
    Elements = elements;
    SavedPallets = savedPallets;
    SavedElements = savedElements;
}

// Points into the crane, so it must not be kept once the crane is replaced, as AssignFrom does.
const TgeoLine2D* TcmbWallCombination::GetBoomLine() const
{
    return fCrane ? &fCrane->BoomLine() : nullptr;
}

// Removes only the walls' links back to this combination; the list of walls stays filled.
void TcmbWallCombination::DetachWalls()
{
    for (int i = 0; i < fWalls.GetCount(); ++i)
        if (TWall* wall = GetWall(i))
            wall->RemoveInverseRelation(this);
}

bool IsCombinationValid(TcmbWallCombination& combination)
{
    // This check changes its argument, since the list is packed before it is judged. An empty list
    // is invalid, and so is a list with even one entry that is no wall provider. The field Valid
    // is neither read nor set.
    combination.Walls().Pack();
    if (combination.Walls().IsEmpty())
        return false;
    for (int i = 0; i < combination.GetCount(); ++i)
        if (ProviderOf(combination.GetObject(i)) == nullptr)
            return false;
    return true;
}

// --- the rule

TcmbWallCombinationRule::TcmbWallCombinationRule() : TwObjectRule(TcmbWallCombination::StaticClass()) {}

bool TcmbWallCombinationRule::AppliesTo(const TwObject* object) const
{
    return dynamic_cast<const TcmbWallCombination*>(object) != nullptr;
}

void TcmbWallCombinationRule::Apply(TwObject* object)
{
    // The property is thrown away; what remains of the call is the packing of the wall list done
    // by the validity check.
    TutlTraceLogProperty property("", "", 0);
    Check(object, property);
}

bool TcmbWallCombinationRule::Check(TwObject* object, TutlTraceLogProperty& property)
{
    auto* combination = dynamic_cast<TcmbWallCombination*>(object);
    // Objects of other classes pass, so false always concerns a combination, and only then is the
    // property filled.
    if (combination == nullptr || IsCombinationValid(*combination))
        return true;
    std::string description;
    combination->GetDescription(description);
    property.SetValues(description, "invalid (nil references)", 5);
    return false;
}

// --- stream

TcmbWallCombinationReader::TcmbWallCombinationReader()
    : TwVisualReader(TcmbWallCombination::StaticClass(), "CMB_WALLCOMBINATION", 1, 1)
{
}

bool TcmbWallCombinationReader::ReadData(TspDataBlock& block, TObject* object)
{
    auto* c = dynamic_cast<TcmbWallCombination*>(object);
    if (c == nullptr)
        return false;
    // The minor version separates the two layouts: 0 keeps the crane and a single pallet inside
    // the record, from 1 on both come as references.
    const bool minor0 = block.Minor < 1;
    switch (block.GetTag())
    {
    case cmbTagCounts:
    {
        // This number must be read in either layout, or the three after it would shift by one. A
        // minor 0 record of 6, 40, 2, 15 gives one pallet of capacity 6, Elements 40, SavedPallets
        // 2 and SavedElements 15; from minor 1 on the first number is dropped.
        int32_t first = 0;
        if (!block.ReadInteger(first))
            return false;
        // once the count of a single pallet, later the pallets are objects
        if (minor0)
            c->Pallets().Add(TcmbCombiPallet::CreateWithCapacity(first));
        // Stops at the first number that cannot be read; those read before it stay set.
        return block.ReadInteger(c->Elements) && block.ReadInteger(c->SavedPallets) &&
               block.ReadInteger(c->SavedElements);
    }
    case cmbTagValid:
        return block.ReadBoolean(c->Valid);
    case cmbTagName:
        return block.ReadString(c->Name);
    case cmbTagOutline:
        return c->Outline().ReadData(block);
    case cmbTagEmbeddedCrane:
        // Newer streams still carry this record for older readers. It is declined here because the
        // crane arrives through cmbRefCrane.
        if (!minor0)
            return false;
        // A boom block may come first in a damaged or hand-made stream: the
        // crane it made takes the record, so that neither part is lost.
        if (!c->Crane())
            c->SetCrane(std::make_unique<TcmbCrane>());
        return c->Crane()->ReadFromData(block);
    case cmbTagCraneBoom:
        if (!minor0)
            return false;
        // Uses the crane made by the embedded record if there is one, so the two records may come
        // in either order.
        if (!c->Crane())
            c->SetCrane(std::make_unique<TcmbCrane>());
        return c->Crane()->BoomLine().ReadData(block);
    default:
        return false;
    }
}

bool TcmbWallCombinationReader::ReadReferences(TspRefBlock& block, TObject* object)
{
    auto* c = dynamic_cast<TcmbWallCombination*>(object);
    if (c == nullptr)
        return false;
    switch (block.Tag)
    {
    case cmbRefWalls:
        // The kind is tested first, so a block with the right tag but another kind leaves the wall
        // list untouched.
        return block.Kind == cmbKindWalls && c->Walls().ReadFromBlock(block, nullptr);
    case cmbRefCrane:
        // An empty block counts as not read and leaves the crane as it is.
        block.First();
        if (block.Eof())
            return false;
        // the stored crane replaces an embedded one; a crane another
        // combination holds is refused
        return AdoptPart(block.ReadObject(), c, c->CraneSlot());
    case cmbRefPallets:
        return c->Pallets().ReadReferences(block, c);
    default:
        return false;
    }
}

TcmbWallCombinationWriter::TcmbWallCombinationWriter()
    : TwVisualWriter(TcmbWallCombination::StaticClass(), "CMB_WALLCOMBINATION", 1, 1)
{
}

void TcmbWallCombinationWriter::Write(TObject* object)
{
    auto* c = dynamic_cast<TcmbWallCombination*>(object);
    if (c == nullptr)
        return;
    c->Pallets().WriteReferences(cmbRefPallets, cmbKindObjects, *BlockWriter);
    // Four numbers share this tag and are told apart by order alone, so the sequence must match
    // ReadData. The first serves readers of the older layout, which know only a count and no
    // pallet objects.
    BlockWriter->WriteInteger(cmbTagCounts, c->Pallets().CountValidPallets(), kFieldX);
    BlockWriter->WriteInteger(cmbTagCounts, c->Elements, kFieldX);
    BlockWriter->WriteInteger(cmbTagCounts, c->SavedPallets, kFieldX);
    BlockWriter->WriteInteger(cmbTagCounts, c->SavedElements, kFieldX);
    BlockWriter->WriteString(cmbTagName, c->Name, kFieldX);
    BlockWriter->WriteBoolean(cmbTagValid, c->Valid, kFieldX);
    c->Walls().WriteToBlock(cmbRefWalls, cmbKindWalls, *BlockWriter);
    c->Outline().WriteData(static_cast<int32_t>(cmbTagOutline), *BlockWriter);
    // The crane goes out twice: embedded with its boom for the older layout, and as a reference
    // for the newer one.
    if (TcmbCrane* crane = c->Crane())
    {
        crane->WriteToData(cmbTagEmbeddedCrane, *BlockWriter);
        crane->BoomLine().WriteData(static_cast<int32_t>(cmbTagCraneBoom), *BlockWriter);
        WriteObjectReference(*BlockWriter, cmbRefCrane, cmbKindObjects, crane);
        return;
    }
    // what readers of the older layout expect: a default crane without area
    TcmbCrane standard;
    // No cmbRefCrane is written in this case, so a reader of the newer layout, which declines both
    // records below, ends up without a crane.
    standard.Type().Designator = "Standard";
    standard.WriteToData(cmbTagEmbeddedCrane, *BlockWriter);
    standard.BoomLine().WriteData(static_cast<int32_t>(cmbTagCraneBoom), *BlockWriter);
}

void RegisterWallCombinations(TspFilerHierarchy& filers)
{
    // Provides the crayon that the settings name as the default for InvalidFillCrayon.
    RegisterInvalidFillCrayon();
    RegisterOptionTranslation("WallCombinations", "Wandkombinationen");
    // Called for its effect only, the result is not needed.
    TcmbWallCombinationDepictions::Instance();
    TvisPainterManager::Instance().RegisterPainter(
        "~.Floor", std::make_unique<TcmbWallCombinationPainter>(TcmbWallCombination::StaticClass()));
    filers.RegisterReader(std::make_unique<TcmbWallCombinationReader>());
    filers.RegisterWriter(std::make_unique<TcmbWallCombinationWriter>());
    TwClassFactories::Register<TcmbWallCombination>();
    TwObjectRules::Instance().Add(std::make_unique<TcmbWallCombinationRule>());
}

// Combinations that outlive this call are covered by the Exists test in their destructor.
void UnregisterWallCombinations()
{
    TcmbWallCombinationDepictions::Release();
}

} // namespace sy
