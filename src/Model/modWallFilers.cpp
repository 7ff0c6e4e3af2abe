#include "Model/modWallFilers.h"

#include "Deprecated/wPolygons.h"
#include "Geometry2D/geoInterlocks2D.h"
#include "Geometry2D/geoShells2D.h"
#include "Model/modWall.h"
#include "Model/modWallLayers.h"
#include "Model/modWallStates.h"
#include "Persistence/spAdoption.h"
#include "Persistence/spBlocks.h"
#include "Persistence/spManagedObjects.h"
#include "Persistence/spReader.h"
#include "Persistence/spWriter.h"
#include "ProjectData/modProperties.h"
#include "ProjectData/modTransitions.h"
#include "Utils/utlStoredLengths.h"

#include <charconv>

namespace sy
{

namespace
{
TObject* WallFilersFirstObject(TspRefBlock& block)
{
    block.First();
    return block.Eof() ? nullptr : block.ReadObject();
}

// The decimal text of a kind; false for anything that is no integer.
bool ParseKind(const std::string& text, int32_t& value)
{
    std::string t = text;
    while (!t.empty() && t.back() == ' ')
        t.pop_back();
    size_t start = 0;
    while (start < t.size() && t[start] == ' ')
        ++start;
    const char* first = t.data() + start;
    const char* last = t.data() + t.size();
    if (first < last && *first == '+')
        ++first;
    auto [ptr, ec] = std::from_chars(first, last, value);
    return ec == std::errc() && ptr == last && first != last;
}

// Sizes no plan comes near: the option pages offer walls up to 10 m thick,
// storeys are a few metres high, and a wall lies a few centimetres to
// metres beside its base line. A stored size beyond these, or no number,
// would make the wall's body and the floor's extent that large or no number
// at all; it is not taken, and the wall keeps the size it was made with (no
// offset). The rest of the record reads on.
constexpr double kMaxWallThickness = 100.0;
constexpr double kMaxWallHeight = 1000.0;
constexpr double kMaxWallOffset = 100.0;
} // namespace

// --- shared -------------------------------------------------------------------------

bool TWallReaderBase::ReadState(TspRefBlock& block, TObject* object)
{
    auto* wall = static_cast<TWall*>(object);
    // Read unchanged: the classes of shell and interlocks stay as they are.
    return AdoptPart(WallFilersFirstObject(block), wall, wall->StateSlot());
}

bool TWallReaderBase::ReadTransitions(TspRefBlock& block, TObject* object)
{
    auto* wall = static_cast<TWall*>(object);
    TObject* candidate = WallFilersFirstObject(block);
    if (!dynamic_cast<TModelTransitionList*>(candidate))
        return true;
    return AdoptPart(candidate, wall, wall->TransitionsSlot());
}

bool TWallReaderBase::ReadLevel(TspRefBlock& block, TObject* object)
{
    auto* wall = static_cast<TWall*>(object);
    if (!AdoptPart(WallFilersFirstObject(block), wall, wall->LevelSlot()))
        return false;
    wall->WireLevel();
    return true;
}

bool TWallReaderBase::ReadLayers(TspRefBlock& block, TObject* object)
{
    auto* wall = static_cast<TWall*>(object);
    if (!AdoptPart(WallFilersFirstObject(block), wall, wall->LayersSlot()))
        return false;
    wall->WireLayers();
    return true;
}

namespace
{
// The stored elevation outline spans the wall as its joints left it (its
// ends reach into the neighbours' faces), while the position holds the
// wall's own ends. Taking the outline refits the shell's end lines to its
// extent; they go back to the position at once, as inserting the wall would
// put them later, so that the wall as read has the ends it was written with
// and its joints, checked before the walls are inserted, find their corners.
void TakeStoredOutline(TWall& wall, const TgeoPolygon2D& outline)
{
    wall.GetShell()->SetElevationOutline(outline);
    SuspendShellUpdates();
    try
    {
        wall.RebuildShell();
    }
    catch (...)
    {
        ResumeShellUpdates();
        throw;
    }
    ResumeShellUpdates();
}

// After the read: a state names its wall as subject, whatever the file said;
// the end connections stored as ids name objects of this read, resolved
// through its relocation table. An id the read did not create, or any id
// outside a read, stays nil: it must never pick up whatever object holds
// that id in this session.
void SettleWall(TWall& wall)
{
    if (TWallState* state = wall.GetWallState(); state && state->Subject() != &wall)
        state->SetSubject(&wall);
    const TspRelocationTable* table = TspReader::ActiveRelocation();
    for (int end = 0; end < 2; ++end)
    {
        TmodWeakRef& ref = wall.EndConnectionRef(end);
        if (ref.StoredId() == 0)
            continue;
        if (table)
            ref.Relocate(*table);
        else
            ref.Set(nullptr);
    }
}
} // namespace

// --- 3.2 ------------------------------------------------------------------------------

TWallReader32::TWallReader32() : TWallReaderBase(TWall::StaticClass(), "wWall", 3, 2) {}

bool TWallReader32::ReadData(TspDataBlock& block, TObject* object)
{
    auto* wall = static_cast<TWall*>(object);
    switch (block.GetTag())
    {
    case kWallMainTag:
    {
        std::string depiction, ident;
        int32_t side = 0;
        if (!block.ReadString(depiction))
            return false;
        wall->LoadDepiction(depiction);
        if (!block.ReadString(ident))
            return false;
        wall->LoadAttributes(ident, wall->Description());
        if (!block.ReadInteger(side))
            return false;
        wall->LoadViewSide(static_cast<uint8_t>(side));
        if (!block.ReadDouble(wall->FloorNumberPosition))
            return false;
        if (block.Minor >= 1 && !block.ReadDouble(wall->ElevationNumberPosition))
            return false;
        return true;
    }
    case kWallMaterialTag:
    {
        std::string brick, system;
        if (!block.ReadString(brick))
            return false;
        wall->LoadBaseBrick(brick);
        if (!block.ReadString(system))
            return false;
        wall->LoadMaterialSystem(system);
        return true;
    }
    case kWallShellTag:
    {
        // Thickness, height, position, outline. When the outline reads, the
        // shell is rebuilt without refitting an outline replaced at once;
        // otherwise in the plain order, stopping at the first failure.
        double thickness = 0, height = 0;
        if (!block.ReadDouble(thickness))
            return false;
        const bool haveHeight = block.ReadDouble(height);
        TmodShellPosition read(nullptr);
        const bool havePosition = haveHeight && read.ReadData(block);
        TgeoPolygon2D outline;
        const bool haveOutline = havePosition && outline.ReadData(block);
        if (haveOutline)
            SuspendShellUpdates();
        try
        {
            if (IsStoredLengthWithin(thickness, kMaxWallThickness))
            {
                wall->GetPosition().SetThickness(thickness);
                wall->GetShell()->SetThickness(thickness);
            }
            if (haveHeight && IsStoredLengthWithin(height, kMaxWallHeight))
                wall->GetShell()->SetHeight(height);
            for (int end = 0; end < 2; ++end)
            {
                // What a failed position read got as far as stays set.
                wall->GetPosition().SetKind(end, read.GetKind(end));
                wall->GetPosition().GetBasePoint(end).Assign(read.GetBasePoint(end));
            }
            if (havePosition)
                wall->RebuildShell();
        }
        catch (...)
        {
            if (haveOutline)
                ResumeShellUpdates();
            throw;
        }
        if (haveOutline)
        {
            ResumeShellUpdates();
            TakeStoredOutline(*wall, outline);
        }
        return havePosition;
    }
    case kWallEndsTag:
    {
        for (int end = 0; end < 2; ++end)
        {
            int32_t value = 0;
            if (!block.ReadInteger(value))
                return false;
            wall->LoadEndKindOverride(end, static_cast<uint8_t>(value));
            wall->Parquetry().Invalidate();
        }
        for (int end = 0; end < 2; ++end)
        {
            uint32_t id = 0;
            if (!block.ReadCardinal(id))
                return false;
            wall->EndConnectionRef(end).SetStoredId(id);
        }
        return true;
    }
    case kWallOffsetTag:
    {
        double offset = 0;
        if (!block.ReadDouble(offset))
            return false;
        if (IsStoredLengthWithin(offset, kMaxWallOffset))
            wall->GetPosition().SetOffset(offset);
        return true;
    }
    case kWallMitreTag:
        return block.ReadDouble(wall->MinMitreDeviation) && block.ReadDouble(wall->MaxMitreDeviation);
    case kWallMarkerTag:
        return block.ReadBoolean(wall->MarkerFlag);
    case kWallParquetryTag:
        return wall->Parquetry().ReadData(block);
    default:
        return wall->GetAttributes().ReadItem(*wall, block.GetTag(), block);
    }
}

bool TWallReader32::ReadReferences(TspRefBlock& block, TObject* object)
{
    auto* wall = static_cast<TWall*>(object);
    if (block.Tag == kWallOffsetTag && block.Kind == kWallStateKind)
        return ReadState(block, object);
    if (block.Tag == kWallOffsetTag && block.Kind == kWallTransitionsKind)
        return ReadTransitions(block, object);
    if (block.Tag == kWallShellTag && block.Kind == kWallLevelKind)
        return ReadLevel(block, object);
    if (block.Tag == kWallShellTag && block.Kind == kWallLayersKind)
        return ReadLayers(block, object);
    if (block.Tag == kWallMarkerTag)
        return wall->GetAttributes().ReadReferences(block);
    return false;
}

void TWallReader32::Loaded(TObject* object)
{
    TWallReaderBase::Loaded(object);
    auto* wall = static_cast<TWall*>(object);
    SettleWall(*wall);
    TmodWallAttribUpdaterList::Instance().UpdateWall(*wall);
}

// --- 2.1 ------------------------------------------------------------------------------

TWallReader21::TWallReader21() : TWallReaderBase(TWall::StaticClass(), "wWall", 2, 1) {}

bool TWallReader21::ReadData(TspDataBlock& block, TObject* object)
{
    auto* wall = static_cast<TWall*>(object);
    switch (block.GetTag())
    {
    case 0x10000000:
    {
        std::string depiction;
        if (!block.ReadString(depiction))
            return false;
        wall->LoadDepiction(depiction);
        return true;
    }
    case 0x10000001:
    {
        std::string ident, brick;
        int32_t side = 0, ignored = 0;
        if (!block.ReadString(ident))
            return false;
        wall->LoadAttributes(ident, wall->Description());
        if (!block.ReadString(brick))
            return false;
        wall->LoadBaseBrick(brick);
        if (!block.ReadInteger(side))
            return false;
        wall->LoadViewSide(static_cast<uint8_t>(side));
        return block.ReadInteger(ignored) && block.ReadDouble(wall->FloorNumberPosition);
    }
    case 0x10000002:
    {
        int32_t thickness = 0, height = 0;
        if (!block.ReadInteger(thickness))
            return false;
        if (IsStoredLengthWithin(thickness / 10000.0, kMaxWallThickness))
        {
            wall->GetShell()->SetThickness(thickness / 10000.0);
            wall->GetPosition().SetThickness(thickness / 10000.0);
        }
        if (!block.ReadInteger(height))
            return false;
        if (IsStoredLengthWithin(height / 10000.0, kMaxWallHeight))
            wall->GetShell()->SetHeight(height / 10000.0);
        std::string system, startKind, endKind;
        if (!block.ReadString(system))
            return false;
        wall->LoadMaterialSystem(system);
        int32_t kind = 0;
        // A kind that is no number fails this block, not the whole file.
        if (!block.ReadString(startKind) || !ParseKind(startKind, kind))
            return false;
        wall->GetPosition().SetKind(0, kind);
        if (!block.ReadString(endKind) || !ParseKind(endKind, kind))
            return false;
        wall->GetPosition().SetKind(1, kind);
        for (int end = 0; end < 2; ++end)
        {
            int32_t x = 0, y = 0;
            if (!block.ReadInteger(x) || !block.ReadInteger(y))
                return false;
            wall->GetPosition().GetBasePoint(end).X = x / 10000.0;
            wall->GetPosition().GetBasePoint(end).Y = y / 10000.0;
        }
        int32_t over = 0;
        if (!block.ReadInteger(over))
            return false;
        wall->RebuildShell();
        wall->LoadEndKindOverride(0, static_cast<uint8_t>(over));
        wall->Parquetry().Invalidate();
        if (!block.ReadInteger(over))
            return false;
        wall->LoadEndKindOverride(1, static_cast<uint8_t>(over));
        wall->Parquetry().Invalidate();
        if (block.Minor > 0)
            for (int end = 0; end < 2; ++end)
            {
                uint32_t id = 0;
                if (!block.ReadCardinal(id))
                    return false;
                wall->EndConnectionRef(end).SetStoredId(id);
            }
        return true;
    }
    case 0x10000003:
        return true;
    default:
        return false;
    }
}

bool TWallReader21::ReadReferences(TspRefBlock& block, TObject* object)
{
    auto* wall = static_cast<TWall*>(object);
    if (block.Tag == 0x10000000 && block.Kind == kWallPropertiesKind)
        return AdoptPart(WallFilersFirstObject(block), wall, wall->AdditionalPropertiesSlot());
    if (block.Tag == 0x10000001 && block.Kind == kWallStateKind)
        return ReadState(block, object);
    if (block.Tag == 0x10000001 && block.Kind == kWallTransitionsKind)
        return ReadTransitions(block, object);
    if (block.Tag != 0x10000003)
        return false;
    switch (block.Kind)
    {
    case kWallLevelKind:
        return ReadLevel(block, object);
    case kWallLayersKind:
        return ReadLayers(block, object);
    case kWallOldPolygonKind:
    {
        TObject* candidate = WallFilersFirstObject(block);
        auto* source = dynamic_cast<TwPolygon*>(candidate);
        if (!source || !ClaimPart(candidate, wall))
            return false;
        // In metres and normalised (1e-6) by the polygon object itself; a
        // further cleaning at 0.1 mm would drop the vertices of short
        // edges. The old polygon object is taken and freed; the wall keeps
        // the outline.
        std::unique_ptr<TgeoPolygon2D> outline = source->GetPolygon();
        TakeStoredOutline(*wall, *outline);
        FreePart(std::unique_ptr<TObject>(candidate));
        return true;
    }
    case kWallInterlocksKind:
    {
        TgeoInterlockList2D& list = *wall->GetInterlocks();
        for (int i = 0; i < list.Count(); ++i)
            DisownPart(list.GetInterlock(i));
        list.Clear();
        for (block.First(); !block.Eof(); block.Next())
            if (auto* lock = ClaimPartAs<TgeoInterlock2D>(block.ReadObject(), wall))
                list.AddInterlock(std::unique_ptr<TgeoInterlock2D>(lock));
        return true;
    }
    default:
        return false;
    }
}

void TWallReader21::Loaded(TObject* object)
{
    TWallReaderBase::Loaded(object);
    SettleWall(*static_cast<TWall*>(object));
}

// --- writer ---------------------------------------------------------------------------

TWallWriter32::TWallWriter32() : TwVisualWriter(TWall::StaticClass(), "wWall", 3, 2) {}

void TWallWriter32::Write(TObject* object)
{
    auto* wall = static_cast<TWall*>(object);
    TspBlockWriter& w = *BlockWriter;
    constexpr int32_t x = IspFieldWriter::DefaultX;
    w.WriteString(kWallMainTag, wall->DepictionName(), x);
    w.WriteString(kWallMainTag, wall->Ident(), x);
    w.WriteInteger(kWallMainTag, wall->GetViewSide(), x);
    w.WriteDouble(kWallMainTag, wall->FloorNumberPosition, x);
    w.WriteDouble(kWallMainTag, wall->ElevationNumberPosition, x);
    w.WriteString(kWallMaterialTag, wall->BaseBrick(), x);
    w.WriteString(kWallMaterialTag, wall->MaterialSystemName(), x);
    w.WriteDouble(kWallShellTag, wall->GetShell()->GetThickness(), x);
    w.WriteDouble(kWallShellTag, wall->GetShell()->GetHeight(), x);
    wall->GetPosition().WriteData(kWallShellTag, w);
    wall->GetShell()->ElevationOutline().WriteData(static_cast<int32_t>(kWallShellTag), w);
    w.WriteInteger(kWallEndsTag, wall->GetEndKindOverride(0), x);
    w.WriteInteger(kWallEndsTag, wall->GetEndKindOverride(1), x);
    w.WriteCardinal(kWallEndsTag, wall->EndConnectionRef(0).GetWriteId(), x);
    w.WriteCardinal(kWallEndsTag, wall->EndConnectionRef(1).GetWriteId(), x);
    WriteObjectReference(w, kWallShellTag, kWallLayersKind, &wall->GetLayers());
    WriteObjectReference(w, kWallShellTag, kWallLevelKind, wall->GetLevel());
    WriteObjectReference(w, kWallOffsetTag, kWallStateKind, wall->GetWallState());
    WriteObjectReference(w, kWallOffsetTag, kWallTransitionsKind, wall->GetTransitions());
    w.WriteBoolean(kWallMarkerTag, wall->MarkerFlag, x);
    wall->Parquetry().WriteData(kWallParquetryTag, w);
    wall->GetAttributes().WriteReferences(kWallMarkerTag, kWallAttribKind, w);
    w.WriteDouble(kWallMitreTag, wall->MinMitreDeviation, x);
    w.WriteDouble(kWallMitreTag, wall->MaxMitreDeviation, x);
    w.WriteDouble(kWallOffsetTag, wall->GetPosition().GetOffset(), x);
}

// --- states ---------------------------------------------------------------------------

TWallStateReader::TWallStateReader(const TClassInfo& cls, const std::string& signature)
    : TspObjectReader(cls, signature, 1, 0, &TObjectStateReader::StaticClass())
{
    if (&cls == &TLockedWallState::StaticClass())
        SetFactory([] { return std::make_unique<TLockedWallState>(nullptr); });
    else
        SetFactory([] { return std::make_unique<TChangeableWallState>(nullptr); });
}

TWallStateWriter::TWallStateWriter(const TClassInfo& cls, const std::string& signature)
    : TspObjectWriter(cls, signature, 1, 0, &TObjectStateWriter::StaticClass())
{
}

void RegisterWallFilers(TspFilerHierarchy& hierarchy)
{
    hierarchy.RegisterReader(std::make_unique<TWallReader21>());
    hierarchy.RegisterReader(std::make_unique<TWallReader32>());
    hierarchy.RegisterWriter(std::make_unique<TWallWriter32>());
    hierarchy.RegisterReader(std::make_unique<TWallStateReader>(TLockedWallState::StaticClass(), "LWState"));
    hierarchy.RegisterWriter(std::make_unique<TWallStateWriter>(TLockedWallState::StaticClass(), "LWState"));
    hierarchy.RegisterReader(
        std::make_unique<TWallStateReader>(TChangeableWallState::StaticClass(), "CWState"));
    hierarchy.RegisterWriter(
        std::make_unique<TWallStateWriter>(TChangeableWallState::StaticClass(), "CWState"));
}

} // namespace sy
