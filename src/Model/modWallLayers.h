#pragma once
// The horizontal layers (courses and gaps) of a wall, bottom first, and their
// record "WallLayerList" (readers 1.0 and 1.4, writer 1.4).

#include "Persistence/spFilers.h"
#include "Utils/utlRtti.h"

#include <array>
#include <functional>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace sy
{

class IspDataBlockReader;
class IspFieldWriter;
class TgeoIntervallList2D;
class TMaterialDatabase;
class TMaterialRef;
class TmatHistogram;
class TWallLayerList;

class TWallLayer
{
public:
    explicit TWallLayer(TWallLayerList* list);
    ~TWallLayer();
    TWallLayer(const TWallLayer&) = delete;
    TWallLayer& operator=(const TWallLayer&) = delete;

    void Clear();
    // Every stored field; not the link object, the list or the neighbours.
    void Assign(const TWallLayer& other);
    std::unique_ptr<TWallLayer> Clone(TWallLayerList* list) const;
    double GetPosition() const;
    double GetTop() const { return GetPosition() + Height; }
    bool IsBottomCourse() const;
    const std::string& GetMaterialID(int i) const { return fMaterialIDs[Idx(i)]; }
    void SetMaterialID(int i, const std::string& id) { fMaterialIDs[Idx(i)] = id; }
    uint8_t GetMaterialState(int i) const { return fMaterialStates[Idx(i)]; }
    void SetMaterialState(int i, uint8_t state) { fMaterialStates[Idx(i)] = state; }
    double GetMaterialThickness(int i) const { return fMaterialThicknesses[Idx(i)]; }
    void SetMaterialThickness(int i, double t) { fMaterialThicknesses[Idx(i)] = t; }
    void SetMaterialSystem(const std::string& name) { MaterialSystem = name; }
    // Format 1 (version 1.0) and format 2 (format 1 and the second material).
    bool ReadData(IspDataBlockReader& reader);
    bool ReadData2(IspDataBlockReader& reader);
    void WriteData(uint32_t tag, IspFieldWriter& writer) const;

    // An object referring to this layer: its reference is cleared through
    // this hook when the layer is destroyed.
    std::function<void()> OnDestroy;
    TWallLayerList* List;
    bool StoredFlag = false;
    std::string MaterialSystem;
    std::array<double, 2> StoredValues{0, 0};
    uint8_t PositionMode = 0;
    bool Gap = false;
    double Height = 0;
    uint8_t Kind = 1;
    bool SecondFlag = false;
    TWallLayer* Previous = nullptr;
    TWallLayer* Next = nullptr;

private:
    static size_t Idx(int i) { return i == 0 ? 0 : 1; }
    std::array<double, 2> fMaterialThicknesses{0, 0};
    std::array<std::string, 2> fMaterialIDs;
    std::array<uint8_t, 2> fMaterialStates{2, 2};
};

class TWallLayerList : public TObject
{
    SY_CLASS(TWallLayerList, TObject)
public:
    TWallLayerList();
    ~TWallLayerList() override;
    TWallLayerList(const TWallLayerList&) = delete;
    TWallLayerList& operator=(const TWallLayerList&) = delete;

    void Clear();
    std::unique_ptr<TWallLayerList> Clone() const;
    void Assign(const TWallLayerList& other);
    TWallLayer* GetItem(int i) const;
    int Count() const { return static_cast<int>(fLayers.size()); }
    int IndexOf(const TWallLayer* layer) const;
    TWallLayer& AddLayer();
    void Append(std::unique_ptr<TWallLayer> layer);
    std::unique_ptr<TgeoIntervallList2D> GetIntervals(bool includeGaps) const;
    std::unique_ptr<TgeoIntervallList2D> GetAlternateIntervals(bool startWithFirst, double offset) const;
    std::unique_ptr<TgeoIntervallList2D> GetLayerIntervals(double offset) const;
    std::vector<std::string> GetMaterialIDs() const;
    // Counts (material system, material 0) of every layer of the kind that
    // is no gap.
    void FillHistogram(TmatHistogram& histogram, uint8_t kind) const;
    std::unique_ptr<TmatHistogram> GetMaterialHistogram(uint8_t kind) const;
    // The reference the kind-1 layers use most, none without one.
    TMaterialRef* GetMostUsedMaterial(TMaterialDatabase* database) const;
    void LinkNeighbours();
    void ClearLinks();
    void RemoveInvalid();
    void SetOwner(TObject* owner) { fOwner = owner; }
    TObject* GetOwner() const { return fOwner; }

    double TotalHeight = 0;
    uint32_t StoredNumber = 0;

private:
    std::vector<std::unique_ptr<TWallLayer>> fLayers;
    TObject* fOwner = nullptr;
};

// The material-state codes of the record: written as the state, read through
// (0, 1, 3, 2, 4, 5). A code outside 0..5 reads as state 2 (none needed).
uint8_t WallLayerStateFromCode(int32_t code);

constexpr uint32_t kLayerNumberTag = 0x10000001;
constexpr uint32_t kLayerItemsTag = 0x10000000;
constexpr uint32_t kLayerTotalHeightTag = 0x10000003;

// The two readers share this base, which is never registered: both are
// levels of their own, not one below the other.
class TWallLayerListReaderBase : public TspObjectReader
{
    SY_CLASS(TWallLayerListReaderBase, TspObjectReader)
public:
    using TspObjectReader::TspObjectReader;
    std::unique_ptr<TObject> CreateInstance(const TspClassBlock& block) override;
    bool ReadData(TspDataBlock& block, TObject* object) override;
    bool ReadReferences(TspRefBlock&, TObject*) override { return false; }
    void Loaded(TObject* object) override;

protected:
    virtual bool ReadLayer(TspDataBlock& block, TWallLayer& layer) = 0;
};

class TWallLayerListReader10 : public TWallLayerListReaderBase
{
    SY_CLASS(TWallLayerListReader10, TWallLayerListReaderBase)
public:
    TWallLayerListReader10();

protected:
    bool ReadLayer(TspDataBlock& block, TWallLayer& layer) override;
};

class TWallLayerListReader14 : public TWallLayerListReaderBase
{
    SY_CLASS(TWallLayerListReader14, TWallLayerListReaderBase)
public:
    TWallLayerListReader14();

protected:
    bool ReadLayer(TspDataBlock& block, TWallLayer& layer) override;
};

class TWallLayerListWriter : public TspObjectWriter
{
    SY_CLASS(TWallLayerListWriter, TspObjectWriter)
public:
    TWallLayerListWriter();
    void Write(TObject* object) override;
};

void RegisterWallLayerFilers(TspFilerHierarchy& hierarchy);

} // namespace sy
