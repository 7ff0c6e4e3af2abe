#include "Reports/rptModelEnumerators.h"

#include "Geometry2D/geoShells2D.h"
#include "Material/matDatabase.h"
#include "Material/matMaterials.h"
#include "Material/matSystems.h"
#include "Model/Segments/sgmBrickCombinations.h"
#include "Model/Segments/sgmBricks.h"
#include "Model/Segments/sgmSegments.h"
#include "Model/Segments/sgmSolids.h"
#include "Model/modGeometryValues.h"
#include "Model/modSite.h"
#include "Model/modVOBArea.h"
#include "Model/modViewerFile.h"
#include "Model/modWall.h"
#include "Options/optClusters.h"
#include "Printing/prtPlanInfo.h"
#include "Utils/utlSortKeys.h"
#include "Utils/utlUnits.h"

namespace sy
{

namespace
{

using rptFields::DateTime;
using rptFields::Float;
using rptFields::Integer;
using rptFields::Text;

TrptEngineOptionsReader& EngineOptionsReader()
{
    static TrptEngineOptionsReader reader;
    return reader;
}

std::string ProjectKeyOf(TObject* object)
{
    std::string key;
    if (auto* w = dynamic_cast<TwObject*>(object))
        w->GetProjectKey(key);
    return key;
}

double WallCalcValue(TWall* wall, const char* item)
{
    double value = 0;
    if (!modCalc::GetCalcValueDouble(wall, modCalc::MakeCalcValueName("wall", item), value))
        return 0;
    return value;
}

// A part as the geometry values see it: its values are stored on the segment.
class TPartValues final : public IsgmPartGeometry
{
public:
    TPartValues(TsgmSegment& segment, TsgmPart& part) : fSegment(segment), fPart(part) {}
    virtual ~TPartValues() = default;
    TObject* GetValueCarrier() override { return &fSegment; }
    double GetThickness() override { return fPart.GetThickness(); }

private:
    TsgmSegment& fSegment;
    TsgmPart& fPart;
};

TsgmPart* PartOf(TObject* object)
{
    auto* segment = dynamic_cast<TsgmSegment*>(object);
    return segment ? dynamic_cast<TsgmPart*>(segment->GetRole()) : nullptr;
}

class TMaterialListIterator : public TrptCustomListIterator
{
public:
    explicit TMaterialListIterator(TMaterialList* list) : fList(list) {}
    int Count() const override { return fList ? fList->Count() : 0; }
    TObject* GetItem(int index) const override { return fList->GetMaterial(index); }

private:
    TMaterialList* fList;
};

class TMaterialSystemsListIterator : public TrptCustomListIterator
{
public:
    explicit TMaterialSystemsListIterator(TMaterialSystemList* list) : fList(list) {}
    int Count() const override { return fList ? fList->Count() : 0; }
    TObject* GetItem(int index) const override { return fList->GetSystem(index); }

private:
    TMaterialSystemList* fList;
};

} // namespace

TrptEngineOptionsReader SetEngineOptionsReader(TrptEngineOptionsReader reader)
{
    TrptEngineOptionsReader previous = std::move(EngineOptionsReader());
    EngineOptionsReader() = std::move(reader);
    return previous;
}

// --- enumerators -------------------------------------------------------------------------------

bool TrptWallsEnumerator::AcceptsObject(TObject* object)
{
    return object && object->InheritsFrom(TWall::StaticClass());
}

bool TrptSegmentsEnumerator::AcceptsObject(TObject* object)
{
    return PartOf(object) != nullptr;
}

std::unique_ptr<TrptCustomListIterator> TrptMaterialsEnumerator::CreateIterator(TObject* root)
{
    return std::make_unique<TMaterialListIterator>(dynamic_cast<TMaterialList*>(root));
}

std::unique_ptr<TrptCustomListIterator> TrptMaterialSystemsEnumerator::CreateIterator(TObject* root)
{
    return std::make_unique<TMaterialSystemsListIterator>(dynamic_cast<TMaterialSystemList*>(root));
}

// --- walls ---------------------------------------------------------------------------------------

void TrptCommonWallAttributeProvider::DefineFields(TrptTableSchema& schema)
{
    TrptFieldList& f = schema.Fields();
    f.Add(Text("WallID", 12));
    f.Add(Integer("WallAddr"));
    f.Add(Text("SystemName", 40));
    f.Add(Text("WallNo", 40));
    f.Add(Text("MaterialID", 40));
    f.Add(Float("Thickness"));
    f.Add(Float("Height"));
    f.Add(Float("Length"));
    f.Add(Float("Area"));
    f.Add(Float("AreaWithOpenings"));
    f.Add(Float("Volume"));
    f.Add(DateTime("ChangedDate"));
    f.Add(Integer("Amount"));
    f.Add(Float("LoLevGap"));
    f.Add(Float("VOBArea"));
    f.Add(Integer("Selected"));
    f.Add(Float("SortWallNo"));
}

std::unique_ptr<TrptTableRecord>
TrptCommonWallAttributeProvider::CreateRecord(TObject* object, const TrptFieldNames& requested)
{
    auto record = std::make_unique<TrptTableRecord>();
    auto* wall = dynamic_cast<TWall*>(object);
    if (!wall)
        return record;
    TrptTableRecord& r = *record;
    TgeoShell2D* shell = wall->GetShell();
    AddValue("WallID", ProjectKeyOf(wall), r, requested);
    AddValue("WallAddr", ReportObjectAddr(wall), r, requested);
    AddValue("SystemName", wall->MaterialSystemName(), r, requested);
    AddValue("WallNo", wall->Ident(), r, requested);
    if (requested.Contains("MaterialID"))
        AddValue("MaterialID", wall->GetMaterialID(), r, requested);
    AddValue("Thickness", shell ? RoundToDigits(4, shell->GetThickness()) : 0.0, r, requested);
    AddValue("Height", shell ? shell->GetHeight() : 0.0, r, requested);
    AddValue("Length", shell ? shell->GetLength() : 0.0, r, requested);
    AddValue("Area", WallCalcValue(wall, "area"), r, requested);
    if (requested.Contains("AreaWithOpenings"))
        AddValue("AreaWithOpenings", wall->GetArea(false), r, requested);
    AddValue("Volume", WallCalcValue(wall, "volume"), r, requested);
    AddValue("ChangedDate", TrptDateTime{wall->GetTimeStamp().ModificationTime()}, r, requested);
    AddValue("Amount", int64_t(wall->GetAmount()), r, requested);
    AddValue("LoLevGap", wall->GetFirstLayerHeight(), r, requested);
    if (requested.Contains("VOBArea"))
    {
        TVOBArea area(wall);
        AddValue("VOBArea", static_cast<double>(area.Value), r, requested);
    }
    AddValue("Selected", int64_t(wall->IsSelected() ? 1 : 0), r, requested);
    AddValue("SortWallNo", DesignationToSortNumber(wall->Ident()), r, requested);
    return record;
}

// --- segments ------------------------------------------------------------------------------------

void TrptCommonSegmentAttributeProvider::DefineFields(TrptTableSchema& schema)
{
    TrptFieldList& f = schema.Fields();
    f.Add(Integer("SegmentAddr"));
    f.Add(Text("SegmentID", 12));
    f.Add(Integer("WallAddr"));
    f.Add(Text("WallID", 12));
    f.Add(Text("SegmentNo", 40));
    f.Add(Integer("SegmentType"));
    f.Add(Integer("PartType"));
    f.Add(Text("MaterialSystemID", 40));
    f.Add(Text("MaterialID", 40));
    f.Add(Text("Material2ID", 40));
    f.Add(Text("AliasMaterialID", 40));
    f.Add(Float("Qty"));
    f.Add(Float("Length"));
    f.Add(Float("Thickness"));
    f.Add(Float("Height"));
    f.Add(Float("HorzGap"));
    f.Add(Float("VertGap"));
    f.Add(Text("Label", 40));
    f.Add(Text("SText", 40));
    f.Add(Integer("SPosition"));
    f.Add(Integer("CutType"));
    f.Add(Float("CutLength"));
    f.Add(Float("CutArea"));
    f.Add(Float("SlotLength"));
    f.Add(Float("SlotArea"));
    f.Add(Float("Area"));
    f.Add(Float("Volume"));
    f.Add(Float("Weight"));
    f.Add(Text("SortKey", 40));
    f.Add(Integer("ReportGroup"));
    f.Add(Float("SortSegmentNo"));
    f.Add(Integer("IsCombined"));
    f.Add(Text("CombinationID", 12));
    f.Add(Integer("CombinationRemainder"));
    f.Add(Text("RoleName", 40));
    f.Add(Integer("BrickJoint"));
    f.Add(Text("CutTypeSymbol", 1));
    f.Add(Text("BrickJointSymbol", 1));
}

std::string TrptCommonSegmentAttributeProvider::GetAliasMaterialID(TObject* segment, const std::string& key)
{
    auto* object = dynamic_cast<TwObject*>(segment);
    TSite* site = nullptr;
    // the owners are a chain of the model tree; a damaged one ends at the bound
    for (int depth = 0; object && !site && depth < 256; ++depth, object = object->GetOwner())
        site = dynamic_cast<TSite*>(object);
    TViewerAdditionalData* data = prtViewerDataOf(site);
    auto* database = data ? dynamic_cast<TMaterialDatabase*>(data->MaterialDatabase.get()) : nullptr;
    if (!database)
        return {};
    return database->ResolveAlias(key);
}

std::string TrptCommonSegmentAttributeProvider::CutTypeSymbol(int32_t cutType)
{
    if ((cutType & 3) == 3)
        return "*";
    if (cutType & 4)
        return "#";
    if (cutType & 8)
        return "/";
    return {};
}

std::unique_ptr<TrptTableRecord>
TrptCommonSegmentAttributeProvider::CreateRecord(TObject* object, const TrptFieldNames& requested)
{
    auto record = std::make_unique<TrptTableRecord>();
    TsgmPart* part = PartOf(object);
    if (!part)
        return record;
    auto& segment = static_cast<TsgmSegment&>(*object);
    TrptTableRecord& r = *record;
    TPartValues values(segment, *part);
    TwObject* owner = segment.GetOwner();
    auto* brick = dynamic_cast<TsgmBrick*>(part);
    TsgmBrickCombination* combination = brick ? brick->GetCombination() : nullptr;
    const int32_t cutType = TPartGeometry::GetCutType(values);
    AddValue("SegmentAddr", ReportObjectAddr(&segment), r, requested);
    AddValue("SegmentID", ProjectKeyOf(&segment), r, requested);
    AddValue("WallAddr", ReportObjectAddr(owner), r, requested);
    AddValue("WallID", ProjectKeyOf(owner), r, requested);
    AddValue("SegmentNo", part->Label, r, requested);
    AddValue("SegmentType", int64_t(part->GetPartTypeCode()), r, requested);
    AddValue("PartType", int64_t(part->GetPartSubTypeCode()), r, requested);
    AddValue("MaterialSystemID", part->MaterialSystemKey, r, requested);
    AddValue("MaterialID", part->MaterialKey, r, requested);
    AddValue("Material2ID", part->SecondMaterialKey, r, requested);
    if (requested.Contains("AliasMaterialID"))
        AddValue("AliasMaterialID", GetAliasMaterialID(&segment, part->MaterialKey), r, requested);
    AddValue("Qty", part->GetQuantity(), r, requested);
    AddValue("Length", part->GetWidth(), r, requested);
    AddValue("Thickness", part->GetThickness(), r, requested);
    AddValue("Height", part->GetHeight(), r, requested);
    AddValue("HorzGap", 0.0, r, requested);
    AddValue("VertGap", 0.0, r, requested);
    AddValue("Label", part->Label, r, requested);
    AddValue("SText", part->Text, r, requested);
    AddValue("SPosition", int64_t(part->GetPartFlag() ? 1 : 0), r, requested);
    AddValue("CutType", int64_t(cutType), r, requested);
    AddValue("CutLength", TPartGeometry::GetCutLength(values, ckAll), r, requested);
    AddValue("CutArea", TPartGeometry::GetCutArea(values, ckAll), r, requested);
    AddValue("SlotLength", TPartGeometry::GetSlotLength(values), r, requested);
    AddValue("SlotArea", TPartGeometry::GetSlotArea(values), r, requested);
    AddValue("Area", TPartGeometry::GetArea(values), r, requested);
    AddValue("Volume", TPartGeometry::GetVolume(values), r, requested);
    AddValue("Weight", TPartGeometry::GetWeight(values), r, requested);
    AddValue("SortKey", MakeSortKey(part->Label), r, requested);
    AddValue("ReportGroup", int64_t(TPartGeometry::GetReportGroup(values)), r, requested);
    AddValue("SortSegmentNo", DesignationToSortNumber(part->Label), r, requested);
    AddValue("IsCombined", int64_t(combination ? 1 : 0), r, requested);
    AddValue("CombinationID", brick ? std::to_string(ReportObjectAddr(combination)) : std::string(), r,
             requested);
    bool remainder = false;
    if (combination && requested.Contains("CombinationRemainder"))
    {
        combination->Sort();
        remainder = combination->First() == brick;
    }
    AddValue("CombinationRemainder", int64_t(remainder ? 1 : 0), r, requested);
    std::string roleName;
    part->GetTypeCaption(roleName);
    AddValue("RoleName", roleName, r, requested);
    AddValue("BrickJoint", int64_t(0), r, requested);
    AddValue("CutTypeSymbol", CutTypeSymbol(cutType), r, requested);
    AddValue("BrickJointSymbol", std::string(), r, requested);
    return record;
}

// --- materials -----------------------------------------------------------------------------------

void TrptCommonMaterialAttributeProvider::DefineFields(TrptTableSchema& schema)
{
    TrptFieldList& f = schema.Fields();
    f.Add(Integer("MaterialAddr"));
    f.Add(Text("MaterialID", 40));
    f.Add(Text("MGroup", 40));
    f.Add(Text("Descript", 80));
    f.Add(Text("Label", 40));
    f.Add(Float("Length"));
    f.Add(Float("Thickness"));
    f.Add(Float("Height"));
    f.Add(Float("HorzGap"));
    f.Add(Float("VertGap"));
    f.Add(Float("CompStrength"));
    f.Add(Float("RawDensity"));
    f.Add(Text("ItemNo", 40));
    f.Add(Integer("QtyPerUnit"));
    f.Add(Float("Weight"));
    f.Add(Text("Alias", 40));
    f.Add(Integer("FormatKey"));
    f.Add(Integer("Color"));
    f.Add(Text("ReportAttribs", 800));
    f.Add(Text("DialogAttribs", 800));
    f.Add(Text("MaterialAttribs", 800));
    f.Add(Text("EngineAttribs", 800));
    f.Add(Text("PalletType", 20));
}

std::unique_ptr<TrptTableRecord>
TrptCommonMaterialAttributeProvider::CreateRecord(TObject* object, const TrptFieldNames& requested)
{
    auto record = std::make_unique<TrptTableRecord>();
    auto* m = dynamic_cast<TMaterial*>(object);
    if (!m)
        return record;
    TrptTableRecord& r = *record;
    AddValue("MaterialAddr", ReportObjectAddr(m), r, requested);
    AddValue("MaterialID", m->MaterialID, r, requested);
    AddValue("MGroup", m->MGroup, r, requested);
    AddValue("Descript", m->Descript, r, requested);
    AddValue("Label", m->Label, r, requested);
    AddValue("Length", m->GetLength(), r, requested);
    AddValue("Thickness", m->GetThickness(), r, requested);
    AddValue("Height", m->GetHeight(), r, requested);
    AddValue("HorzGap", m->HorzGap, r, requested);
    AddValue("VertGap", m->VertGap, r, requested);
    AddValue("CompStrength", m->CompStrength, r, requested);
    AddValue("RawDensity", m->RawDensity, r, requested);
    AddValue("ItemNo", m->ItemNo, r, requested);
    AddValue("QtyPerUnit", int64_t(m->QtyPerUnit), r, requested);
    AddValue("Weight", m->Weight, r, requested);
    AddValue("Alias", m->Alias, r, requested);
    AddValue("FormatKey", int64_t(m->FormatKey), r, requested);
    AddValue("Color", int64_t(m->Color), r, requested);
    AddValue("ReportAttribs", m->GetReportAttribs(), r, requested);
    AddValue("DialogAttribs", m->GetDialogAttribs(), r, requested);
    AddValue("MaterialAttribs", m->GetMaterialAttribs(), r, requested);
    AddValue("EngineAttribs", m->GetEngineAttribs(), r, requested);
    AddValue("PalletType", m->PalletType, r, requested);
    return record;
}

// --- material systems ----------------------------------------------------------------------------

void TrptCommonMaterialSystemAttributeProvider::DefineFields(TrptTableSchema& schema)
{
    TrptFieldList& f = schema.Fields();
    f.Add(Text("MaterialSystemID", 40));
    f.Add(Integer("MaterialSystemAddr"));
    f.Add(Text("Name", 40));
    f.Add(Text("Description", 80));
    f.Add(Text("Engine", 40));
    f.Add(Text("EngineVariant", 40));
    f.Add(Text("Info", 80));
    f.Add(Integer("OverrideButtJoints"));
    f.Add(Float("ButtJoint"));
    f.Add(Float("Quality", 9, 3));
}

std::unique_ptr<TrptTableRecord>
TrptCommonMaterialSystemAttributeProvider::CreateRecord(TObject* object, const TrptFieldNames& requested)
{
    auto record = std::make_unique<TrptTableRecord>();
    auto* system = dynamic_cast<TMaterialSystem*>(object);
    if (!system)
        return record;
    TrptTableRecord& r = *record;
    bool overrideButtJoints = false;
    double buttJoint = 0;
    if (ToptCluster* cluster = system->EngineOptions().FindCluster("PqtRBEOpt");
        cluster && EngineOptionsReader())
        if (!EngineOptionsReader()(*cluster, overrideButtJoints, buttJoint))
        {
            overrideButtJoints = false;
            buttJoint = 0;
        }
    AddValue("MaterialSystemID", system->Name, r, requested);
    AddValue("MaterialSystemAddr", ReportObjectAddr(system), r, requested);
    AddValue("Name", system->Name, r, requested);
    AddValue("Description", system->Description, r, requested);
    AddValue("Engine", system->Engine, r, requested);
    AddValue("EngineVariant", system->EngineVariant, r, requested);
    AddValue("Info", system->Info, r, requested);
    AddValue("OverrideButtJoints", int64_t(overrideButtJoints ? 1 : 0), r, requested);
    AddValue("ButtJoint", buttJoint, r, requested);
    AddValue("Quality", system->Quality, r, requested);
    return record;
}

} // namespace sy
