#pragma once
// The stream records of the material database: "Mat" 1.1, "MatList",
// "MatRef", "MatRefList", "MatSys", "MatSysList", "MatDB", "PLANT" and
// "PLANTLIST" 1.0, each directly below the filer root; and the module's
// start-up and release.

#include "Persistence/spFilers.h"

#include <cstdint>

namespace sy
{

constexpr uint32_t matTagMain = 0x10000000;
constexpr uint32_t matTagHeader = 0x10000001;
constexpr uint32_t matTagExtents = 0x10000003;
constexpr uint32_t matTagParameterSets = 0x10000009;
constexpr uint32_t matTagConduits = 0x10000011;
constexpr uint32_t matTagAttribs = 0x10000012;
constexpr uint32_t matTagDepiction = 0x10000013;
constexpr uint32_t matTagQuality = 0x10000015;
constexpr uint32_t matTagProfileDepth = 0x10000022;
constexpr uint32_t matTagFeature = 0x10000025;

constexpr uint32_t matKindRefList = 0x20000000;
constexpr uint32_t matKindList = 0x20000001;
constexpr uint32_t matKindSystems = 0x20000002;
constexpr uint32_t matKindMaterial = 0x20000015;
constexpr uint32_t matKindContacts = 0x2000001c;

#define SY_MAT_FILERS(Name, Class, Sig, Major, Minor)                                                        \
    class Name##Reader : public TspObjectReader                                                              \
    {                                                                                                        \
        SY_CLASS(Name##Reader, TspObjectReader)                                                              \
    public:                                                                                                  \
        Name##Reader();                                                                                      \
        std::unique_ptr<TObject> CreateInstance(const TspClassBlock& block) override;                        \
        bool ReadData(TspDataBlock& block, TObject* object) override;                                        \
        bool ReadReferences(TspRefBlock& block, TObject* object) override;                                   \
        void Loaded(TObject* object) override;                                                               \
    };                                                                                                       \
    class Name##Writer : public TspObjectWriter                                                              \
    {                                                                                                        \
        SY_CLASS(Name##Writer, TspObjectWriter)                                                              \
    public:                                                                                                  \
        Name##Writer();                                                                                      \
        void Write(TObject* object) override;                                                                \
    };

SY_MAT_FILERS(TMaterial, TMaterial, "Mat", 1, 1)
SY_MAT_FILERS(TMaterialList, TMaterialList, "MatList", 1, 0)
SY_MAT_FILERS(TMaterialRef, TMaterialRef, "MatRef", 1, 0)
SY_MAT_FILERS(TMaterialRefList, TMaterialRefList, "MatRefList", 1, 0)
SY_MAT_FILERS(TMaterialSystem, TMaterialSystem, "MatSys", 1, 0)
SY_MAT_FILERS(TMaterialSystemList, TMaterialSystemList, "MatSysList", 1, 0)
SY_MAT_FILERS(TMaterialDatabase, TMaterialDatabase, "MatDB", 1, 0)
SY_MAT_FILERS(TPlant, TPlant, "PLANT", 1, 0)
SY_MAT_FILERS(TPlantList, TPlantList, "PLANTLIST", 1, 0)
#undef SY_MAT_FILERS

// The readers and writers of the nine records.
void RegisterMaterialFilers(TspFilerHierarchy& hierarchy);

// Start code of the module: the filers in the program's hierarchy and the
// caption "Spezielle Parameter" of the option path component
// "SpecParameters". The singletons are created on first use.
void RegisterMaterial(TspFilerHierarchy& hierarchy = TspFilerHierarchy::Instance());
// Program end: the current database, then the material singletons.
void ReleaseMaterial();

} // namespace sy
