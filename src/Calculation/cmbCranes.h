#pragma once
// Cranes of wall combinations: the crane type (designation, hook height,
// reaches, capacities, stand, swivel radius), the boom line from the
// standing point to the hook, and the areas where the crane may stand. The
// crane types the user keeps are variants of "WallCombinations.CraneTypes",
// stored in millimetres. Nothing compares loads or heights with a crane's
// values: they are kept, stored and drawn as they are.

#include "Geometry2D/geoLine2D.h"
#include "Geometry2D/geoPolyLoops2D.h"
#include "Options/optClusters.h"
#include "Options/optPageDescriptions.h"
#include "Persistence/spFilers.h"

#include <array>
#include <memory>
#include <string>

namespace sy
{

class IspDataBlockReader;
class IspFieldWriter;
class TgeoTransform2D;
class ToptGroup;
class ToptWorkList;

class TcmbCraneType
{
public:
    // The defaults; then the group's values when one is given.
    explicit TcmbCraneType(const ToptGroup* group = nullptr);

    void SetDefaults();
    // Lengths stored in millimetres become metres; capacities stay. Missing
    // entries, or entries of another type, leave the field alone.
    void LoadFromGroup(const ToptGroup& group);
    void Assign(const TcmbCraneType& other) { *this = other; }
    // Version, designator, reaches, capacities, stand, swivel radius, hook
    // height; the minimum reach is not stored. False at the first field
    // missing; the fields read before keep their values.
    bool ReadFromData(IspDataBlockReader& reader);
    void WriteToData(uint32_t tag, IspFieldWriter& writer) const;

    std::string Designator;
    double MaxHeight = 0;
    double MinReach = 0;
    std::array<double, 2> Reach{};    // lower, upper working point
    std::array<double, 2> Capacity{}; // kg
    std::array<double, 2> Stand{};    // wheelbase, track width
    double SwivelRadius = 0;
};

class TcmbCrane : public TObject
{
    SY_CLASS(TcmbCrane, TObject)

public:
    // Registered with the reference manager for its whole life.
    TcmbCrane();
    ~TcmbCrane() override;
    TcmbCrane(const TcmbCrane&) = delete;
    TcmbCrane& operator=(const TcmbCrane&) = delete;

    void Assign(const TcmbCrane& other);
    std::unique_ptr<TcmbCrane> Clone() const;
    // The embedded record: version, crane type, location areas (no boom).
    bool ReadFromData(IspDataBlockReader& reader);
    void WriteToData(uint32_t tag, IspFieldWriter& writer) const;

    void Translate(double dx, double dy);
    void Rotate(double angle, double cx, double cy);
    void Transform(const TgeoTransform2D& transformation);
    void MirrorAtLine(double x1, double y1, double x2, double y2);

    TcmbCraneType& Type() noexcept { return fType; }
    const TcmbCraneType& Type() const noexcept { return fType; }
    // From the standing point (the centre of the crane's circles) to the hook.
    TgeoLine2D& BoomLine() noexcept { return fBoomLine; }
    const TgeoLine2D& BoomLine() const noexcept { return fBoomLine; }
    TgeoPolyLoops2D& LocationAreas() noexcept { return fLocationAreas; }
    const TgeoPolyLoops2D& LocationAreas() const noexcept { return fLocationAreas; }

private:
    TcmbCraneType fType;
    TgeoLine2D fBoomLine{-1};
    TgeoPolyLoops2D fLocationAreas;
};

// The user's crane types: the default group is the type "Standard", every
// named group one more.
class TcmbCraneTypes : public ToptSYCluster
{
    SY_CLASS(TcmbCraneTypes, ToptSYCluster)

public:
    TcmbCraneTypes();
    ~TcmbCraneTypes() override;
    static TcmbCraneTypes& Instance();
    static bool Exists() noexcept;
    // Takes the cluster out of the option base and frees it (module end).
    static void ReleaseInstance();

    int32_t GetOptionFlags() const override { return 1; }
    void Initialize() override;
    void AfterReload() override;
    void DefineEntries() override;
    void BuildPages(ToptPageDescriptions& pages) override;
    void AddVariantPage(const std::string& name, ToptPageDescriptions& pages, ToptWorkgroup* group) override;
    void FillCraneTypePage(ToptPageDescription& page) const;

    ToptWorkList& WorkList() const noexcept { return *fWorkList; }

    static constexpr const char* PageTitle = "Neue Krantyp";

private:
    std::unique_ptr<ToptWorkList> fWorkList;
};

constexpr uint32_t cmbTagCraneType = 0x10000000;
constexpr uint32_t cmbTagBoomLine = 0x10000002;
constexpr uint32_t cmbTagLocationAreas = 0x10000003;

class TcmbCraneReader : public TspObjectReader
{
    SY_CLASS(TcmbCraneReader, TspObjectReader)

public:
    TcmbCraneReader() : TspObjectReader(TcmbCrane::StaticClass(), "CMB_CRANE", 1, 0) {}
    std::unique_ptr<TObject> CreateInstance(const TspClassBlock& block) override;
    bool ReadData(TspDataBlock& block, TObject* object) override;
    bool ReadReferences(TspRefBlock&, TObject*) override { return false; }
};

class TcmbCraneWriter : public TspObjectWriter
{
    SY_CLASS(TcmbCraneWriter, TspObjectWriter)

public:
    TcmbCraneWriter() : TspObjectWriter(TcmbCrane::StaticClass(), "CMB_CRANE", 1, 0) {}
    void Write(TObject* object) override;
};

// Captions, the crane-types cluster, reader and writer.
void RegisterCranes(TspFilerHierarchy& filers);
void UnregisterCranes();

} // namespace sy
