/*
 * Keeps the layers a wall is built of, works out where each one starts, and reads and writes them
 * as a record. The list owns its layers and each layer points back to its list, because a position
 * is not stored but summed from the heights in the list whenever it is asked for. The interval and
 * material queries walk the same vector, with gaps left out unless GetIntervals is asked for them.
 * Reading appends layers with their heights unchecked, and Loaded then throws out the unusable
 * ones. Neighbour links are a separate step, to be repeated after the list changes.
 */
#include "Model/modWallLayers.h"

#include "Geometry2D/geoIntervalls2D.h"
#include "Material/matUsage.h"
#include "Persistence/spBlocks.h"
#include "Persistence/spInterfaced.h"
#include "Persistence/spRefManager.h"
#include "Persistence/spWriter.h"
#include "Utils/utlStoredLengths.h"

#include <algorithm>

namespace sy
{

// --- layer ----------------------------------------------------------------------------

TWallLayer::TWallLayer(TWallLayerList* list) : List(list) {}

TWallLayer::~TWallLayer()
{
    // The hook runs in the destructor body, so the layer's fields still exist while the referring
    // object lets go of it.
    if (OnDestroy)
        OnDestroy();
}

void TWallLayer::Clear()
{
    StoredFlag = false;
    MaterialSystem.clear();
    StoredValues = {0, 0};
    fMaterialThicknesses = {0, 0};
    fMaterialIDs = {std::string(), std::string()};
    fMaterialStates = {2, 2};
    PositionMode = 0;
    Gap = false;
    Height = 0;
    Kind = 1;
    SecondFlag = false;
}

void TWallLayer::Assign(const TWallLayer& other)
{
    StoredFlag = other.StoredFlag;
    MaterialSystem = other.MaterialSystem;
    StoredValues = other.StoredValues;
    fMaterialThicknesses = other.fMaterialThicknesses;
    fMaterialIDs = other.fMaterialIDs;
    fMaterialStates = other.fMaterialStates;
    PositionMode = other.PositionMode;
    Gap = other.Gap;
    Height = other.Height;
    Kind = other.Kind;
    SecondFlag = other.SecondFlag;
}

std::unique_ptr<TWallLayer> TWallLayer::Clone(TWallLayerList* list) const
{
    auto layer = std::make_unique<TWallLayer>(list);
    layer->Assign(*this);
    return layer;
}

// Nothing is cached: each call finds the layer in its list and sums heights, so a changed height
// or a removed layer shows at once. A layer without a list, or not found in it, is at 0.
double TWallLayer::GetPosition() const
{
    if (!List)
        return 0.0;
    int index = List->IndexOf(this);
    if (index < 0)
        return 0.0;
    switch (PositionMode)
    {
    case 0:
    {
        // Mode 0 stands on the layers below. With heights 0.5, 0.25 and 0.25 from the bottom, the
        // third layer starts at 0.75.
        double sum = 0;
        for (int i = 0; i < index; ++i)
            sum += List->GetItem(i)->Height;
        return sum;
    }
    case 1:
    {
        // Mode 1 hangs from the total height. The sum includes the layer's own height, since the
        // result is its lower edge: with a total of 3.0, an own height of 0.25 and 0.25 above it,
        // the layer starts at 2.5 and its top is 2.75.
        double sum = 0;
        for (int i = index; i < List->Count(); ++i)
            sum += List->GetItem(i)->Height;
        return List->TotalHeight - sum;
    }
    // The mode comes from the record as an unchecked byte, so values other than 0 and 1 do arrive
    // here.
    default:
        return 0.0;
    }
}

// A course counts as bottom at index 0 or directly above a gap. In the order course, gap, course,
// course, the layers 0 and 2 qualify and layer 3 does not. Kind 0 never does.
bool TWallLayer::IsBottomCourse() const
{
    if (Kind == 0 || !List)
        return false;
    int index = List->IndexOf(this);
    if (index < 0)
        return false;
    return index == 0 || List->GetItem(index - 1)->Gap;
}

// The order of the calls is the record format. Reading stops at the first failure, and the fields
// read up to then keep their new values.
bool TWallLayer::ReadData(IspDataBlockReader& reader)
{
    int32_t mode = 0, second = 0, kind = 0;
    if (!reader.ReadBoolean(StoredFlag) || !reader.ReadDouble(StoredValues[0]) ||
        !reader.ReadDouble(fMaterialThicknesses[0]) || !reader.ReadString(MaterialSystem) ||
        !reader.ReadString(fMaterialIDs[0]) || !reader.ReadInteger(mode))
        return false;
    // The stored integer is cut to its low byte: 256 becomes mode 0. The two fields below are cut
    // the same way, and the flag is tested after the cut, so 256 gives false.
    PositionMode = static_cast<uint8_t>(mode);
    if (!reader.ReadDouble(Height) || !reader.ReadInteger(second))
        return false;
    SecondFlag = static_cast<uint8_t>(second) != 0;
    if (!reader.ReadInteger(kind))
        return false;
    Kind = static_cast<uint8_t>(kind);
    return reader.ReadBoolean(Gap);
}

bool TWallLayer::ReadData2(IspDataBlockReader& reader)
{
    // The && chain reads from left to right, which keeps the stored order: format 1 first, then
    // thickness, ID and value of the second material.
    return ReadData(reader) && reader.ReadDouble(fMaterialThicknesses[1]) &&
           reader.ReadString(fMaterialIDs[1]) && reader.ReadDouble(StoredValues[1]);
}

// Mirrors ReadData2 field by field. A field added, dropped or moved here has to change there as
// well, or the following fields are read from the wrong place.
void TWallLayer::WriteData(uint32_t tag, IspFieldWriter& writer) const
{
    constexpr int32_t x = IspFieldWriter::DefaultX;
    writer.WriteBoolean(tag, StoredFlag, x);
    writer.WriteDouble(tag, StoredValues[0], x);
    writer.WriteDouble(tag, fMaterialThicknesses[0], x);
    writer.WriteString(tag, MaterialSystem, x);
    writer.WriteString(tag, fMaterialIDs[0], x);
    writer.WriteInteger(tag, PositionMode, x);
    writer.WriteDouble(tag, Height, x);
    writer.WriteInteger(tag, SecondFlag ? 1 : 0, x);
    writer.WriteInteger(tag, Kind, x);
    writer.WriteBoolean(tag, Gap, x);
    writer.WriteDouble(tag, fMaterialThicknesses[1], x);
    writer.WriteString(tag, fMaterialIDs[1], x);
    writer.WriteDouble(tag, StoredValues[1], x);
}

uint8_t WallLayerStateFromCode(int32_t code)
{
    static constexpr uint8_t table[6] = {0, 1, 3, 2, 4, 5};
    return code >= 0 && code < 6 ? table[code] : 2;
}

// --- list -----------------------------------------------------------------------------

TWallLayerList::TWallLayerList()
{
    TspRefManager::Instance().Register(this);
}

TWallLayerList::~TWallLayerList()
{
    // The links and layers go while the list is still registered, so the layers' destroy hooks run
    // before its registration ends.
    ClearLinks();
    fLayers.clear();
    TspRefManager::Instance().Unregister(this);
}

void TWallLayerList::Clear()
{
    ClearLinks();
    fLayers.clear();
    StoredNumber = 0;
}

std::unique_ptr<TWallLayerList> TWallLayerList::Clone() const
{
    auto list = std::make_unique<TWallLayerList>();
    list->Assign(*this);
    return list;
}

void TWallLayerList::Assign(const TWallLayerList& other)
{
    // Without this test Clear would empty the source before it is copied.
    if (&other == this)
        return;
    Clear();
    StoredNumber = other.StoredNumber;
    fOwner = other.fOwner;
    // The copies get this list as their own, so their positions are summed here and not in the
    // source. Their neighbour links start out null.
    for (const auto& l : other.fLayers)
        fLayers.push_back(l->Clone(this));
}

TWallLayer* TWallLayerList::GetItem(int i) const
{
    return i >= 0 && i < Count() ? fLayers[static_cast<size_t>(i)].get() : nullptr;
}

// Compares addresses, not contents: an equal copy of a layer gives -1.
int TWallLayerList::IndexOf(const TWallLayer* layer) const
{
    for (size_t i = 0; i < fLayers.size(); ++i)
        if (fLayers[i].get() == layer)
            return static_cast<int>(i);
    return -1;
}

TWallLayer& TWallLayerList::AddLayer()
{
    // The vector holds pointers, so the returned reference stays valid when the list grows, until
    // the layer itself is removed.
    fLayers.push_back(std::make_unique<TWallLayer>(this));
    return *fLayers.back();
}

void TWallLayerList::Append(std::unique_ptr<TWallLayer> layer)
{
    // The layer may come from another list. Its back pointer must follow the new owner, or
    // GetPosition would search the old list.
    layer->List = this;
    fLayers.push_back(std::move(layer));
}

std::unique_ptr<TgeoIntervallList2D> TWallLayerList::GetIntervals(bool includeGaps) const
{
    auto list = std::make_unique<TgeoIntervallList2D>();
    for (const auto& l : fLayers)
        if (includeGaps || !l->Gap)
            list->Add(l->GetPosition(), l->GetTop(), 1e-6);
    // List order need not be order of height, because layers of mode 1 hang from the total height
    // while others stand on those below.
    list->Sort(true);
    return list;
}

// Takes every second course. Gaps are passed over without turning the switch, so for course A,
// gap, course B, course C a start with the first gives A and C, and a start without it gives B
// alone. The offset shifts both ends of an interval.
std::unique_ptr<TgeoIntervallList2D> TWallLayerList::GetAlternateIntervals(bool startWithFirst,
                                                                           double offset) const
{
    auto list = std::make_unique<TgeoIntervallList2D>();
    bool take = startWithFirst;
    for (const auto& l : fLayers)
    {
        if (l->Gap)
            continue;
        if (take)
            list->Add(l->GetPosition() + offset, l->GetTop() + offset, 1e-6);
        take = !take;
    }
    return list;
}

std::unique_ptr<TgeoIntervallList2D> TWallLayerList::GetLayerIntervals(double offset) const
{
    auto list = std::make_unique<TgeoIntervallList2D>();
    for (const auto& l : fLayers)
        if (!l->Gap)
            list->Add(l->GetPosition() + offset, l->GetTop() + offset, 1e-6);
    return list;
}

// Adds to what the histogram already holds; it is not cleared here, so several lists can be
// counted into one.
void TWallLayerList::FillHistogram(TmatHistogram& histogram, uint8_t kind) const
{
    for (const auto& l : fLayers)
        if (!l->Gap && l->Kind == kind)
            histogram.Add(l->MaterialSystem, l->GetMaterialID(0));
}

std::unique_ptr<TmatHistogram> TWallLayerList::GetMaterialHistogram(uint8_t kind) const
{
    auto histogram = std::make_unique<TmatHistogram>();
    FillHistogram(*histogram, kind);
    return histogram;
}

TMaterialRef* TWallLayerList::GetMostUsedMaterial(TMaterialDatabase* database) const
{
    if (!database)
        return nullptr;
    return GetMaterialHistogram(1)->FindMostUsedRef(database);
}

// Each ID appears once, in the order of its first use from the bottom. Layers with the IDs (A, B)
// and (B, C) give A, B, C.
std::vector<std::string> TWallLayerList::GetMaterialIDs() const
{
    std::vector<std::string> ids;
    for (const auto& l : fLayers)
    {
        if (l->Gap)
            continue;
        for (int i = 0; i < 2; ++i)
        {
            const std::string& id = l->GetMaterialID(i);
            if (!id.empty() && std::find(ids.begin(), ids.end(), id) == ids.end())
                ids.push_back(id);
        }
    }
    return ids;
}

void TWallLayerList::LinkNeighbours()
{
    ClearLinks();
    // Written as i + 1 < size because size() - 1 would wrap around to a huge number for an empty
    // list.
    for (size_t i = 0; i + 1 < fLayers.size(); ++i)
    {
        // These are plain pointers that own nothing. Adding or removing layers does not update
        // them, so the links have to be built again afterwards.
        fLayers[i]->Next = fLayers[i + 1].get();
        fLayers[i + 1]->Previous = fLayers[i].get();
    }
}

void TWallLayerList::ClearLinks()
{
    for (auto& l : fLayers)
        l->Previous = l->Next = nullptr;
}

void TWallLayerList::RemoveInvalid()
{
    // The links go first, as a remaining layer could otherwise point to an erased one. They are
    // not rebuilt here.
    ClearLinks();
    // Runs from the top down, so that an erase moves only layers already checked. The decrement
    // inside the condition ends the loop at 0 without an unsigned wrap.
    for (size_t i = fLayers.size(); i-- > 0;)
    {
        double h = fLayers[i]->Height;
        // NaN fails both bounds and goes too.
        if (!(h >= 0.001 && h <= 100))
            fLayers.erase(fLayers.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

// --- record ---------------------------------------------------------------------------

TWallLayerListReader10::TWallLayerListReader10()
    : TWallLayerListReaderBase(TWallLayerList::StaticClass(), "WallLayerList", 1, 0)
{
}

TWallLayerListReader14::TWallLayerListReader14()
    : TWallLayerListReaderBase(TWallLayerList::StaticClass(), "WallLayerList", 1, 4)
{
}

std::unique_ptr<TObject> TWallLayerListReaderBase::CreateInstance(const TspClassBlock& block)
{
    // A block of another signature gives no object.
    return block.Signature == Signature() ? std::make_unique<TWallLayerList>() : nullptr;
}

bool TWallLayerListReaderBase::ReadData(TspDataBlock& block, TObject* object)
{
    auto* list = static_cast<TWallLayerList*>(object);
    switch (block.GetTag())
    {
    case kLayerNumberTag:
        return block.ReadCardinal(list->StoredNumber);
    case kLayerTotalHeightTag:
    {
        // The layers positioned from the top hang from the total height, and
        // with them the wall's layer lines and the intervals its interlocks
        // alternate in: one beyond 1000 m, which no wall comes near, or no
        // number is not taken, and the list keeps the height it has.
        constexpr double kMaxTotalHeight = 1000.0;
        double height = 0;
        if (!block.ReadDouble(height))
            return false;
        if (IsStoredLengthWithin(height, kMaxTotalHeight))
            list->TotalHeight = height;
        return true;
    }
    case kLayerItemsTag:
    {
        // A count of zero or below reads no layers and still succeeds.
        int32_t count = 0;
        if (!block.ReadInteger(count))
            return false;
        // The count is outside data: layers are appended one by one as they
        // are read, never reserved up front.
        for (int32_t i = 0; i < count; ++i)
        {
            auto layer = std::make_unique<TWallLayer>(list);
            // The layer joins the list only when it has been read whole. After a failure the
            // layers before it stay in the list.
            if (!ReadLayer(block, *layer))
                return false;
            list->Append(std::move(layer));
        }
        return true;
    }
    default:
        return false;
    }
}

void TWallLayerListReaderBase::Loaded(TObject* object)
{
    // ReadData takes layer heights as they come, so until this has run the list may hold layers
    // with negative, huge or NaN heights, and the positions summed from them are just as unusable.
    static_cast<TWallLayerList*>(object)->RemoveInvalid();
}

bool TWallLayerListReader10::ReadLayer(TspDataBlock& block, TWallLayer& layer)
{
    return layer.ReadData(block);
}

bool TWallLayerListReader14::ReadLayer(TspDataBlock& block, TWallLayer& layer)
{
    if (!layer.ReadData2(block))
        return false;
    // The extension: what its failures leave unread does not change the result.
    const int32_t m = block.Minor;
    int32_t ignored = 0;
    // The extension grows with the minor version: from 2 on one integer, from 3 on two flags with
    // their optional parts, and at 4 the two state codes.
    if (m > 1 && !block.ReadInteger(ignored))
        return true;
    if (m > 2)
    {
        bool flags[2] = {false, false};
        if (!block.ReadBoolean(flags[0]) || !block.ReadBoolean(flags[1]))
            return true;
        for (bool set : flags)
        {
            if (!set)
                continue;
            // Each set flag is followed by an integer, a count and that many strings. They are
            // read only to reach the fields behind them.
            int32_t k = 0;
            if (!block.ReadInteger(ignored) || !block.ReadInteger(k))
                return true;
            std::string text;
            for (int32_t i = 0; i < k; ++i)
                if (!block.ReadString(text))
                    return true;
        }
    }
    // Records before 1.4 have no state codes, so their layers keep the initial state 2. The states
    // are set only when both codes could be read.
    if (m == 4)
    {
        int32_t c0 = 0, c1 = 0;
        if (!block.ReadInteger(c0) || !block.ReadInteger(c1))
            return true;
        layer.SetMaterialState(0, WallLayerStateFromCode(c0));
        layer.SetMaterialState(1, WallLayerStateFromCode(c1));
    }
    return true;
}

TWallLayerListWriter::TWallLayerListWriter()
    : TspObjectWriter(TWallLayerList::StaticClass(), "WallLayerList", 1, 4)
{
}

void TWallLayerListWriter::Write(TObject* object)
{
    auto* list = static_cast<TWallLayerList*>(object);
    constexpr int32_t x = IspFieldWriter::DefaultX;
    // The count and all layer fields share one tag, so only their order tells them apart. The
    // reader takes the count first and then that many layers.
    BlockWriter->WriteCardinal(kLayerNumberTag, list->StoredNumber, x);
    BlockWriter->WriteInteger(kLayerItemsTag, list->Count(), x);
    for (int i = 0; i < list->Count(); ++i)
    {
        const TWallLayer& l = *list->GetItem(i);
        l.WriteData(kLayerItemsTag, *BlockWriter);
        // Fills the places the 1.4 reader skips: the integer of minor 2 and the two flags of minor
        // 3. As both flags are false, no counts or strings may follow them.
        BlockWriter->WriteInteger(kLayerItemsTag, 0, x);
        BlockWriter->WriteBoolean(kLayerItemsTag, false, x);
        BlockWriter->WriteBoolean(kLayerItemsTag, false, x);
        BlockWriter->WriteInteger(kLayerItemsTag, l.GetMaterialState(0), x);
        BlockWriter->WriteInteger(kLayerItemsTag, l.GetMaterialState(1), x);
    }
    BlockWriter->WriteDouble(kLayerTotalHeightTag, list->TotalHeight, x);
}

void RegisterWallLayerFilers(TspFilerHierarchy& hierarchy)
{
    // 1.0 first: the reader choice then gives records 1.1 to 1.3 to 1.4.
    hierarchy.RegisterReader(std::make_unique<TWallLayerListReader10>());
    hierarchy.RegisterReader(std::make_unique<TWallLayerListReader14>());
    hierarchy.RegisterWriter(std::make_unique<TWallLayerListWriter>());
}

} // namespace sy
