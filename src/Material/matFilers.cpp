#include "Material/matFilers.h"

#include "Material/matDatabase.h"
#include "Material/matFeatures.h"
#include "Material/matMaterials.h"
#include "Material/matPlants.h"
#include "Material/matPresentation.h"
#include "Options/optClusters.h"
#include "Options/optTranslation.h"
#include "Persistence/spAdoption.h"
#include "Persistence/spBlocks.h"
#include "Persistence/spWriter.h"
#include "Utils/utlAssert.h"
#include "Utils/utlStoredLengths.h"

namespace sy
{

namespace
{

template <class T> T* CheckedMaterialObject(TObject* object)
{
    auto* typed = dynamic_cast<T*>(object);
    SY_ASSERT(typed != nullptr, "Material\\matFilers: object of the wrong class");
    return typed;
}

template <class T> std::unique_ptr<TObject> CreateIf(const TspClassBlock& block, const TspFilerBase& filer)
{
    return block.Signature == filer.Signature() ? std::make_unique<T>() : nullptr;
}

} // namespace

// ---------------------------------------------------------------- "Mat"

TMaterialReader::TMaterialReader() : TspObjectReader(TMaterial::StaticClass(), "Mat", 1, 1) {}

std::unique_ptr<TObject> TMaterialReader::CreateInstance(const TspClassBlock& block)
{
    return CreateIf<TMaterial>(block, *this);
}

bool TMaterialReader::ReadData(TspDataBlock& block, TObject* object)
{
    auto* m = CheckedMaterialObject<TMaterial>(object);
    switch (block.GetTag())
    {
    case matTagHeader:
        if (!block.ReadString(m->MaterialID) || !block.ReadString(m->MGroup) ||
            !block.ReadString(m->Descript) || !block.ReadString(m->Label) || !block.ReadString(m->Alias) ||
            !block.ReadInteger(m->Color) || !block.ReadString(m->ItemNo) ||
            !block.ReadInteger(m->QtyPerUnit) || !block.ReadInteger(m->FormatKey) ||
            !block.ReadString(m->PalletType))
            return false;
        return block.Minor < 1 || block.ReadString(m->ReservedText);
    case matTagExtents:
        return m->Extents.ReadFrom(block) && block.ReadDouble(m->HorzGap) && block.ReadDouble(m->VertGap) &&
               block.ReadDouble(m->CompStrength) && block.ReadDouble(m->RawDensity) &&
               block.ReadDouble(m->Weight) && block.ReadInteger(m->ProfileKind) &&
               block.ReadDouble(m->ReservedValue);
    case matTagConduits:
    {
        int32_t count = 0;
        // a hostile count fails the block before anything is allocated
        if (!block.ReadInteger(count) || count < 0 || count > TConduits::kMaxCount)
            return false;
        m->Conduits.SetCount(count);
        for (int32_t i = 0; i < count; ++i)
        {
            double v = 0;
            if (!block.ReadDouble(v))
                return false;
            m->Conduits.SetValue(i, v);
        }
        return true;
    }
    case matTagAttribs:
        if (!m->Attribs.ReadFrom(block))
            return false;
        m->EngineProps.Parse(m->GetEngineAttribs());
        return true;
    case matTagDepiction:
        return m->Depiction.ReadFrom(block);
    case matTagFeature:
        return block.ReadString(m->Feature);
    case matTagProfileDepth:
    {
        double depth = 0;
        if (!block.ReadDouble(depth))
            return false;
        m->ProfileDepth = StoredLengthOrNone(depth, kMaxProfileDepth);
        return true;
    }
    default:
        return false;
    }
}

bool TMaterialReader::ReadReferences(TspRefBlock&, TObject* object)
{
    CheckedMaterialObject<TMaterial>(object);
    return false;
}

void TMaterialReader::Loaded(TObject*) {}

TMaterialWriter::TMaterialWriter() : TspObjectWriter(TMaterial::StaticClass(), "Mat", 1, 1) {}

void TMaterialWriter::Write(TObject* object)
{
    auto* m = CheckedMaterialObject<TMaterial>(object);
    TspBlockWriter& w = *BlockWriter;
    w.WriteString(matTagHeader, m->MaterialID, kFieldX);
    w.WriteString(matTagHeader, m->MGroup, kFieldX);
    w.WriteString(matTagHeader, m->Descript, kFieldX);
    w.WriteString(matTagHeader, m->Label, kFieldX);
    w.WriteString(matTagHeader, m->Alias, kFieldX);
    w.WriteInteger(matTagHeader, m->Color, kFieldX);
    w.WriteString(matTagHeader, m->ItemNo, kFieldX);
    w.WriteInteger(matTagHeader, m->QtyPerUnit, kFieldX);
    w.WriteInteger(matTagHeader, m->FormatKey, kFieldX);
    w.WriteString(matTagHeader, m->PalletType, kFieldX);
    w.WriteString(matTagHeader, m->ReservedText, kFieldX);
    m->Extents.WriteTo(matTagExtents, w);
    w.WriteDouble(matTagExtents, m->HorzGap, kFieldX);
    w.WriteDouble(matTagExtents, m->VertGap, kFieldX);
    w.WriteDouble(matTagExtents, m->CompStrength, kFieldX);
    w.WriteDouble(matTagExtents, m->RawDensity, kFieldX);
    w.WriteDouble(matTagExtents, m->Weight, kFieldX);
    w.WriteInteger(matTagExtents, m->ProfileKind, kFieldX);
    w.WriteDouble(matTagExtents, m->ReservedValue, kFieldX);
    w.WriteInteger(matTagConduits, m->Conduits.Count(), kFieldX);
    for (int32_t i = 0; i < m->Conduits.Count(); ++i)
        w.WriteDouble(matTagConduits, m->Conduits.GetValue(i), kFieldX);
    m->Attribs.WriteTo(matTagAttribs, w);
    m->Depiction.WriteTo(matTagDepiction, w);
    w.WriteString(matTagFeature, m->Feature, kFieldX);
    w.WriteDouble(matTagProfileDepth, m->ProfileDepth, kFieldX);
}

// ---------------------------------------------------------------- "MatList"

TMaterialListReader::TMaterialListReader() : TspObjectReader(TMaterialList::StaticClass(), "MatList", 1, 0) {}

std::unique_ptr<TObject> TMaterialListReader::CreateInstance(const TspClassBlock& block)
{
    return CreateIf<TMaterialList>(block, *this);
}

bool TMaterialListReader::ReadData(TspDataBlock&, TObject* object)
{
    CheckedMaterialObject<TMaterialList>(object);
    return false;
}

bool TMaterialListReader::ReadReferences(TspRefBlock& block, TObject* object)
{
    auto* list = CheckedMaterialObject<TMaterialList>(object);
    if (block.Tag != matTagMain)
        return false;
    return list->List().ReadReferences(block, TMaterial::StaticClass(), list);
}

void TMaterialListReader::Loaded(TObject*) {}

TMaterialListWriter::TMaterialListWriter() : TspObjectWriter(TMaterialList::StaticClass(), "MatList", 1, 0) {}

void TMaterialListWriter::Write(TObject* object)
{
    CheckedMaterialObject<TMaterialList>(object)->List().WriteReferences(matTagMain, matKindList,
                                                                         *BlockWriter);
}

// ---------------------------------------------------------------- "MatRef"

TMaterialRefReader::TMaterialRefReader() : TspObjectReader(TMaterialRef::StaticClass(), "MatRef", 1, 0) {}

std::unique_ptr<TObject> TMaterialRefReader::CreateInstance(const TspClassBlock& block)
{
    return CreateIf<TMaterialRef>(block, *this);
}

bool TMaterialRefReader::ReadData(TspDataBlock& block, TObject* object)
{
    auto* r = CheckedMaterialObject<TMaterialRef>(object);
    switch (block.GetTag())
    {
    case matTagHeader:
        return block.ReadString(r->MaterialIDText) && block.ReadInteger(r->Availability);
    case matTagDepiction:
        return r->Depiction.ReadFrom(block);
    case matTagAttribs:
        return r->Attribs.ReadFrom(block);
    case matTagMain:
        return block.ReadString(r->ExtraText);
    default:
        return false;
    }
}

bool TMaterialRefReader::ReadReferences(TspRefBlock& block, TObject* object)
{
    auto* r = CheckedMaterialObject<TMaterialRef>(object);
    if (block.Tag != matTagMain || block.Kind != matKindMaterial)
        return false;
    block.First();
    // a weak link: the material stays its list's
    auto* m = block.Eof() ? nullptr : dynamic_cast<TMaterial*>(block.ReadObject());
    if (!m)
        return false;
    r->SetMaterial(m);
    return true;
}

void TMaterialRefReader::Loaded(TObject*) {}

TMaterialRefWriter::TMaterialRefWriter() : TspObjectWriter(TMaterialRef::StaticClass(), "MatRef", 1, 0) {}

void TMaterialRefWriter::Write(TObject* object)
{
    auto* r = CheckedMaterialObject<TMaterialRef>(object);
    TspBlockWriter& w = *BlockWriter;
    w.WriteString(matTagHeader, r->MaterialIDText, kFieldX);
    w.WriteInteger(matTagHeader, r->Availability, kFieldX);
    r->Depiction.WriteTo(matTagDepiction, w);
    r->Attribs.WriteTo(matTagAttribs, w);
    w.WriteString(matTagMain, r->ExtraText, kFieldX);
}

// ---------------------------------------------------------------- "MatRefList"

TMaterialRefListReader::TMaterialRefListReader()
    : TspObjectReader(TMaterialRefList::StaticClass(), "MatRefList", 1, 0)
{
}

std::unique_ptr<TObject> TMaterialRefListReader::CreateInstance(const TspClassBlock& block)
{
    return CreateIf<TMaterialRefList>(block, *this);
}

bool TMaterialRefListReader::ReadData(TspDataBlock&, TObject* object)
{
    CheckedMaterialObject<TMaterialRefList>(object);
    return false;
}

bool TMaterialRefListReader::ReadReferences(TspRefBlock& block, TObject* object)
{
    auto* list = CheckedMaterialObject<TMaterialRefList>(object);
    if (block.Tag != matTagMain)
        return false;
    return list->List().ReadReferences(block, TMaterialRef::StaticClass(), list);
}

void TMaterialRefListReader::Loaded(TObject*) {}

TMaterialRefListWriter::TMaterialRefListWriter()
    : TspObjectWriter(TMaterialRefList::StaticClass(), "MatRefList", 1, 0)
{
}

void TMaterialRefListWriter::Write(TObject* object)
{
    CheckedMaterialObject<TMaterialRefList>(object)->List().WriteReferences(matTagMain, matKindList,
                                                                            *BlockWriter);
}

// ---------------------------------------------------------------- "MatSys"

TMaterialSystemReader::TMaterialSystemReader()
    : TspObjectReader(TMaterialSystem::StaticClass(), "MatSys", 1, 0)
{
}

std::unique_ptr<TObject> TMaterialSystemReader::CreateInstance(const TspClassBlock& block)
{
    return CreateIf<TMaterialSystem>(block, *this);
}

bool TMaterialSystemReader::ReadData(TspDataBlock& block, TObject* object)
{
    auto* s = CheckedMaterialObject<TMaterialSystem>(object);
    switch (block.GetTag())
    {
    case matTagHeader:
        return block.ReadBoolean(s->Flag) && block.ReadString(s->Name) && block.ReadString(s->Description) &&
               block.ReadString(s->Info) && block.ReadString(s->Engine) && block.ReadString(s->EngineVariant);
    case matTagDepiction:
        return block.ReadString(s->ExtraText);
    case matTagQuality:
        return block.ReadDouble(s->Quality);
    default:
        return false;
    }
}

bool TMaterialSystemReader::ReadReferences(TspRefBlock& block, TObject* object)
{
    auto* s = CheckedMaterialObject<TMaterialSystem>(object);
    block.First();
    if (block.Tag == matTagMain && block.Kind == matKindRefList)
    {
        if (block.Eof() || !AdoptPart(block.ReadObject(), s, s->RefsSlot()))
            return false;
        s->Refs().System = s;
        return true;
    }
    if (block.Tag == matTagMain && block.Kind == matKindList)
        return !block.Eof() && AdoptPart(block.ReadObject(), s, s->EngineOptionsSlot());
    if (block.Tag == matTagParameterSets)
    {
        for (; !block.Eof(); block.Next())
        {
            auto* set = ClaimPartAs<ToptParameterSet>(block.ReadObject(), s);
            if (!set)
                return false;
            s->ParameterSets().Add(std::unique_ptr<ToptParameterSet>(set));
        }
        return true;
    }
    return false;
}

void TMaterialSystemReader::Loaded(TObject*) {}

TMaterialSystemWriter::TMaterialSystemWriter()
    : TspObjectWriter(TMaterialSystem::StaticClass(), "MatSys", 1, 0)
{
}

void TMaterialSystemWriter::Write(TObject* object)
{
    auto* s = CheckedMaterialObject<TMaterialSystem>(object);
    TspBlockWriter& w = *BlockWriter;
    w.WriteBoolean(matTagHeader, s->Flag, kFieldX);
    w.WriteString(matTagHeader, s->Name, kFieldX);
    w.WriteString(matTagHeader, s->Description, kFieldX);
    w.WriteString(matTagHeader, s->Info, kFieldX);
    w.WriteString(matTagHeader, s->Engine, kFieldX);
    w.WriteString(matTagHeader, s->EngineVariant, kFieldX);
    w.WriteString(matTagDepiction, s->ExtraText, kFieldX);
    WriteObjectReference(w, matTagMain, matKindRefList, &s->Refs());
    WriteObjectReference(w, matTagMain, matKindList, &s->EngineOptions());
    for (int i = 0; i < s->ParameterSets().Count(); ++i)
        WriteObjectReference(w, matTagParameterSets, matKindList, s->ParameterSets().Items(i));
    w.WriteDouble(matTagQuality, s->Quality, kFieldX);
}

// ---------------------------------------------------------------- "MatSysList"

TMaterialSystemListReader::TMaterialSystemListReader()
    : TspObjectReader(TMaterialSystemList::StaticClass(), "MatSysList", 1, 0)
{
}

std::unique_ptr<TObject> TMaterialSystemListReader::CreateInstance(const TspClassBlock& block)
{
    return CreateIf<TMaterialSystemList>(block, *this);
}

bool TMaterialSystemListReader::ReadData(TspDataBlock&, TObject* object)
{
    CheckedMaterialObject<TMaterialSystemList>(object);
    return false;
}

bool TMaterialSystemListReader::ReadReferences(TspRefBlock& block, TObject* object)
{
    auto* list = CheckedMaterialObject<TMaterialSystemList>(object);
    if (block.Tag != matTagMain)
        return false;
    const bool ok = list->List().ReadReferences(block, TMaterialSystem::StaticClass(), list);
    list->TakeSystems();
    return ok;
}

void TMaterialSystemListReader::Loaded(TObject*) {}

TMaterialSystemListWriter::TMaterialSystemListWriter()
    : TspObjectWriter(TMaterialSystemList::StaticClass(), "MatSysList", 1, 0)
{
}

void TMaterialSystemListWriter::Write(TObject* object)
{
    CheckedMaterialObject<TMaterialSystemList>(object)->List().WriteReferences(matTagMain, matKindList,
                                                                               *BlockWriter);
}

// ---------------------------------------------------------------- "MatDB"

TMaterialDatabaseReader::TMaterialDatabaseReader()
    : TspObjectReader(TMaterialDatabase::StaticClass(), "MatDB", 1, 0)
{
}

std::unique_ptr<TObject> TMaterialDatabaseReader::CreateInstance(const TspClassBlock& block)
{
    return CreateIf<TMaterialDatabase>(block, *this);
}

bool TMaterialDatabaseReader::ReadData(TspDataBlock&, TObject* object)
{
    CheckedMaterialObject<TMaterialDatabase>(object);
    return false;
}

bool TMaterialDatabaseReader::ReadReferences(TspRefBlock& block, TObject* object)
{
    auto* db = CheckedMaterialObject<TMaterialDatabase>(object);
    if (block.Tag != matTagMain)
        return false;
    block.First();
    if (block.Eof())
        return false;
    if (block.Kind == matKindList)
        return AdoptPart(block.ReadObject(), db, db->MaterialsSlot());
    if (block.Kind == matKindSystems)
        return AdoptPart(block.ReadObject(), db, db->SystemsSlot());
    return false;
}

void TMaterialDatabaseReader::Loaded(TObject* object)
{
    // the whole database is there: engine texts first, then the references
    CheckedMaterialObject<TMaterialDatabase>(object)->Normalize();
}

TMaterialDatabaseWriter::TMaterialDatabaseWriter()
    : TspObjectWriter(TMaterialDatabase::StaticClass(), "MatDB", 1, 0)
{
}

void TMaterialDatabaseWriter::Write(TObject* object)
{
    auto* db = CheckedMaterialObject<TMaterialDatabase>(object);
    WriteObjectReference(*BlockWriter, matTagMain, matKindList, &db->Materials());
    WriteObjectReference(*BlockWriter, matTagMain, matKindSystems, &db->Systems());
}

// ---------------------------------------------------------------- "PLANT"

TPlantReader::TPlantReader() : TspObjectReader(TPlant::StaticClass(), "PLANT", 1, 0) {}

std::unique_ptr<TObject> TPlantReader::CreateInstance(const TspClassBlock& block)
{
    return CreateIf<TPlant>(block, *this);
}

bool TPlantReader::ReadData(TspDataBlock& block, TObject* object)
{
    auto* p = CheckedMaterialObject<TPlant>(object);
    switch (block.GetTag())
    {
    case matTagHeader:
        // the texts are optional: a short block still counts as read
        (void)(block.ReadString(p->TextB) && block.ReadString(p->TextA) && block.ReadString(p->TextC));
        return true;
    case matTagMain:
        (void)block.ReadString(p->TextD);
        return true;
    default:
        return false;
    }
}

bool TPlantReader::ReadReferences(TspRefBlock& block, TObject* object)
{
    auto* p = CheckedMaterialObject<TPlant>(object);
    if (block.Tag != matTagMain || block.Kind != matKindContacts)
        return false;
    const TClassInfo* contactClass = PlantContactClass();
    bool ok = true;
    int index = 0;
    for (block.First(); !block.Eof() && index < 2; block.Next(), ++index)
    {
        TObject* c = block.ReadObject();
        if (!contactClass || !c || !c->InheritsFrom(*contactClass) || !AdoptPart(c, p, p->ContactSlot(index)))
            ok = false;
    }
    return ok;
}

void TPlantReader::Loaded(TObject*) {}

TPlantWriter::TPlantWriter() : TspObjectWriter(TPlant::StaticClass(), "PLANT", 1, 0) {}

void TPlantWriter::Write(TObject* object)
{
    auto* p = CheckedMaterialObject<TPlant>(object);
    TspBlockWriter& w = *BlockWriter;
    w.WriteString(matTagHeader, p->TextB, kFieldX);
    w.WriteString(matTagHeader, p->TextA, kFieldX);
    w.WriteString(matTagHeader, p->TextC, kFieldX);
    WriteObjectReference(w, matTagMain, matKindContacts, p->GetContact(0));
    WriteObjectReference(w, matTagMain, matKindContacts, p->GetContact(1));
    w.WriteString(matTagMain, p->TextD, kFieldX);
}

// ---------------------------------------------------------------- "PLANTLIST"

TPlantListReader::TPlantListReader() : TspObjectReader(TPlantList::StaticClass(), "PLANTLIST", 1, 0) {}

std::unique_ptr<TObject> TPlantListReader::CreateInstance(const TspClassBlock& block)
{
    return CreateIf<TPlantList>(block, *this);
}

bool TPlantListReader::ReadData(TspDataBlock&, TObject* object)
{
    CheckedMaterialObject<TPlantList>(object);
    return false;
}

bool TPlantListReader::ReadReferences(TspRefBlock& block, TObject* object)
{
    auto* list = CheckedMaterialObject<TPlantList>(object);
    if (block.Tag != matTagMain || block.Kind != matKindList)
        return false;
    bool ok = true;
    for (block.First(); !block.Eof(); block.Next())
        if (TObject* o = block.ReadObject())
            ok = AdoptListPart(o, list, list->Plants()) && ok;
    return ok;
}

void TPlantListReader::Loaded(TObject*) {}

TPlantListWriter::TPlantListWriter() : TspObjectWriter(TPlantList::StaticClass(), "PLANTLIST", 1, 0) {}

void TPlantListWriter::Write(TObject* object)
{
    auto* list = CheckedMaterialObject<TPlantList>(object);
    for (int i = 0; i < list->Count(); ++i)
        WriteObjectReference(*BlockWriter, matTagMain, matKindList, list->GetPlant(i));
}

// ---------------------------------------------------------------- start-up

void RegisterMaterialFilers(TspFilerHierarchy& hierarchy)
{
    hierarchy.RegisterReader(std::make_unique<TMaterialReader>());
    hierarchy.RegisterWriter(std::make_unique<TMaterialWriter>());
    hierarchy.RegisterReader(std::make_unique<TMaterialListReader>());
    hierarchy.RegisterWriter(std::make_unique<TMaterialListWriter>());
    hierarchy.RegisterReader(std::make_unique<TMaterialRefReader>());
    hierarchy.RegisterWriter(std::make_unique<TMaterialRefWriter>());
    hierarchy.RegisterReader(std::make_unique<TMaterialRefListReader>());
    hierarchy.RegisterWriter(std::make_unique<TMaterialRefListWriter>());
    hierarchy.RegisterReader(std::make_unique<TMaterialSystemReader>());
    hierarchy.RegisterWriter(std::make_unique<TMaterialSystemWriter>());
    hierarchy.RegisterReader(std::make_unique<TMaterialSystemListReader>());
    hierarchy.RegisterWriter(std::make_unique<TMaterialSystemListWriter>());
    hierarchy.RegisterReader(std::make_unique<TMaterialDatabaseReader>());
    hierarchy.RegisterWriter(std::make_unique<TMaterialDatabaseWriter>());
    hierarchy.RegisterReader(std::make_unique<TPlantReader>());
    hierarchy.RegisterWriter(std::make_unique<TPlantWriter>());
    hierarchy.RegisterReader(std::make_unique<TPlantListReader>());
    hierarchy.RegisterWriter(std::make_unique<TPlantListWriter>());
}

void RegisterMaterial(TspFilerHierarchy& hierarchy)
{
    RegisterMaterialFilers(hierarchy);
    RegisterOptionTranslation("SpecParameters", "Spezielle Parameter");
    RegisterMaterialOption();
    TMaterialDB::Instance();
}

void ReleaseMaterial()
{
    // the database first: its materials give back their shared extents and
    // depiction nodes before the tables go
    UnregisterMaterialOption();
    TMaterialDB::ReleaseInstance();
    TmatFeatureTable::ReleaseInstance();
    TMaterialSystemUpdaters::ReleaseInstance();
    TmatDepictionTable::ReleaseInstance();
    TMaterialExtentsTable::ReleaseInstance();
    TMaterialAttribIDTable::ReleaseInstance();
}

} // namespace sy
