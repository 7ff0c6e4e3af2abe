#pragma once
// The records of walls ("wWall": readers 2.1 and 3.2, writer 3.2) and of
// their states ("LWState", "CWState" below "ObjState"). A wall is written as
// the levels "wObj" and "wVis" (which carries its element data and product
// category) followed by the wall level.

#include "Geometry2D/geoPolygon2D.h"
#include "Persistence/spFilers.h"
#include "Root/wVisuals.h"

namespace sy
{

constexpr uint32_t kWallMainTag = 0x10000000;
constexpr uint32_t kWallOffsetTag = 0x10000001;
constexpr uint32_t kWallEndsTag = 0x10000002;
constexpr uint32_t kWallShellTag = 0x10000003;
constexpr uint32_t kWallMaterialTag = 0x10000007;
constexpr uint32_t kWallMitreTag = 0x1000000E;
constexpr uint32_t kWallMarkerTag = 0x10000012;
constexpr uint32_t kWallParquetryTag = 0x10000023;
constexpr uint32_t kWallLevelKind = 0x20000001;
constexpr uint32_t kWallAttribKind = 0x20000001;
constexpr uint32_t kWallOldPolygonKind = 0x20000003;
constexpr uint32_t kWallLayersKind = 0x2000000B;
constexpr uint32_t kWallInterlocksKind = 0x20000017;
constexpr uint32_t kWallStateKind = 0x20000018;
constexpr uint32_t kWallTransitionsKind = 0x20000019;
constexpr uint32_t kWallPropertiesKind = 0x2000001F;

// The two wall readers share this base, which is never registered: 2.1 is
// a level of its own, not a level below 3.2.
class TWallReaderBase : public TwVisualReader
{
    SY_CLASS(TWallReaderBase, TwVisualReader)
public:
    using TwVisualReader::TwVisualReader;

protected:
    bool ReadState(TspRefBlock& block, TObject* wall);
    bool ReadTransitions(TspRefBlock& block, TObject* wall);
    bool ReadLevel(TspRefBlock& block, TObject* wall);
    bool ReadLayers(TspRefBlock& block, TObject* wall);
};

class TWallReader32 : public TWallReaderBase
{
    SY_CLASS(TWallReader32, TWallReaderBase)
public:
    TWallReader32();
    bool ReadData(TspDataBlock& block, TObject* object) override;
    bool ReadReferences(TspRefBlock& block, TObject* object) override;
    void Loaded(TObject* object) override;
};

class TWallReader21 : public TWallReaderBase
{
    SY_CLASS(TWallReader21, TWallReaderBase)
public:
    TWallReader21();
    bool ReadData(TspDataBlock& block, TObject* object) override;
    bool ReadReferences(TspRefBlock& block, TObject* object) override;
    void Loaded(TObject* object) override;
};

class TWallWriter32 : public TwVisualWriter
{
    SY_CLASS(TWallWriter32, TwVisualWriter)
public:
    TWallWriter32();
    void Write(TObject* object) override;
};

// The state records: no data and no references of their own; the subject
// comes from "ObjState".
class TWallStateReader : public TspObjectReader
{
    SY_CLASS(TWallStateReader, TspObjectReader)
public:
    TWallStateReader(const TClassInfo& cls, const std::string& signature);
    bool ReadData(TspDataBlock&, TObject*) override { return false; }
    bool ReadReferences(TspRefBlock&, TObject*) override { return false; }
};

class TWallStateWriter : public TspObjectWriter
{
    SY_CLASS(TWallStateWriter, TspObjectWriter)
public:
    TWallStateWriter(const TClassInfo& cls, const std::string& signature);
    void Write(TObject*) override {}
};

void RegisterWallFilers(TspFilerHierarchy& hierarchy);

} // namespace sy
