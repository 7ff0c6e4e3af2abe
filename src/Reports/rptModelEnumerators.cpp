/*
 * Turns the walls, part segments, materials and material systems of the model into report table
 * records. An enumerator picks the objects, by class test for the model walks and through a list
 * iterator for the two material lists, and a provider makes one record from each object. A
 * provider declares its columns in DefineFields and fills them in CreateRecord, matched by field
 * name, so the two must be changed together. Computed values run only for requested fields, while
 * object identities are taken regardless, because the order of asking for them decides the
 * numbering.
 */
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
#include "Parquetry/pqtEngineOptions.h"
#include "Printing/prtPlanInfo.h"
#include "Utils/utlSortKeys.h"
#include "Utils/utlUnits.h"

#include <optional>

namespace sy
{

namespace
{

using rptFields::DateTime;
using rptFields::Float;
using rptFields::Integer;
using rptFields::Text;

// A null object gives an empty key, so a segment without an owner reports an empty WallID.
std::string ModelEnumeratorsProjectKeyOf(TwObject* object)
{
    std::string key;
    if (object)
        object->GetProjectKey(key);
    return key;
}

// Looks the value up under the calc name built from "wall" and the item, such as "area" or
// "volume".
double WallCalcValue(TWall* wall, const char* item)
{
    // A failed lookup returns a literal 0 and not this variable, so whatever the call may have
    // left in it is not reported.
    double value = 0;
    if (!modCalc::GetCalcValueDouble(wall, modCalc::MakeCalcValueName("wall", item), value))
        return 0;
    return value;
}

// Asked for every object a walk meets: the class descriptors answer in a
// few steps where a dynamic_cast searches the whole inheritance graph.
TsgmPart* PartOf(TObject* object)
{
    // The class test comes before the static_cast below and is what makes that cast valid; null
    // has to be ruled out first because InheritsFrom is called on the object.
    if (!object || !object->InheritsFrom(TsgmSegment::StaticClass()))
        return nullptr;
    TsgmRole* role = static_cast<TsgmSegment*>(object)->GetRole();
    // A segment with no role, or with a role that is not a part, counts as no part. The segments
    // enumerator and the segment provider both rely on this answer.
    return role && role->InheritsFrom(TsgmPart::StaticClass()) ? static_cast<TsgmPart*>(role) : nullptr;
}

// Presents a material list to the list enumerator by index. The list is only pointed to, not
// owned, so it has to outlive the iterator.
class TMaterialListIterator : public TrptCustomListIterator
{
public:
    explicit TMaterialListIterator(TMaterialList* list) : fList(list) {}
    int Count() const override { return fList ? fList->Count() : 0; }
    // There is no null check here: callers must keep the index below Count(), which is 0 for a
    // null list.
    TObject* GetItem(int index) const override { return fList->GetMaterial(index); }

private:
    TMaterialList* fList;
};

// The same adapter for material systems, with the same rules: a borrowed list, and a null one that
// counts as empty.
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

// --- enumerators -------------------------------------------------------------------------------

bool TrptWallsEnumerator::AcceptsObject(TObject* object)
{
    // Classes derived from TWall are accepted too; a null object is refused.
    return object && object->InheritsFrom(TWall::StaticClass());
}

bool TrptSegmentsEnumerator::AcceptsObject(TObject* object)
{
    // This is the test CreateRecord repeats, so an accepted object does not end up with an empty
    // record as long as its role stays the same.
    return PartOf(object) != nullptr;
}

std::unique_ptr<TrptCustomListIterator> TrptMaterialsEnumerator::CreateIterator(TObject* root)
{
    // A root of another class, or a null one, makes the cast give nullptr, and the iterator then
    // reports a count of 0 instead of failing.
    return std::make_unique<TMaterialListIterator>(dynamic_cast<TMaterialList*>(root));
}

std::unique_ptr<TrptCustomListIterator> TrptMaterialSystemsEnumerator::CreateIterator(TObject* root)
{
    // As for materials, a root that is not a material system list becomes an empty iteration.
    return std::make_unique<TMaterialSystemsListIterator>(dynamic_cast<TMaterialSystemList*>(root));
}

// --- walls ---------------------------------------------------------------------------------------

void TrptCommonWallAttributeProvider::DefineFields(TrptTableSchema& schema)
{
    // CreateRecord repeats these names as literals and has to supply the matching type: text,
    // int64_t for Integer, double for Float and TrptDateTime for DateTime.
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
    // An object that is not a wall returns this record without fields, never a null pointer, so
    // the caller has to expect missing values.
    auto record = std::make_unique<TrptTableRecord>();
    auto* wall = dynamic_cast<TWall*>(object);
    if (!wall)
        return record;
    TrptTableRecord& r = *record;
    // The shell may be null; thickness, height and length each test for that and report 0.0.
    TgeoShell2D* shell = wall->GetShell();
    // taken whether requested or not, as every object's identity (see the
    // segments)
    const int64_t wallAddr = ReportObjectAddr(wall);
    // The lambda runs only when the field is requested, which keeps costly values out of reports
    // that do not show them. It captures by reference, which is fine as long as it is called
    // before this method returns.
    AddComputed("WallID", r, requested, [&] { return ModelEnumeratorsProjectKeyOf(wall); });
    AddValue("WallAddr", wallAddr, r, requested);
    AddComputed("SystemName", r, requested, [&] { return wall->MaterialSystemName(); });
    AddComputed("WallNo", r, requested, [&] { return wall->Ident(); });
    // Arguments of AddValue are evaluated before the call, so the explicit test is what avoids
    // fetching a value nobody asked for.
    if (requested.Contains("MaterialID"))
        AddValue("MaterialID", wall->GetMaterialID(), r, requested);
    // Thickness is the one dimension rounded here; height and length go out as the shell gives
    // them.
    AddComputed("Thickness", r, requested,
                [&] { return shell ? RoundToDigits(4, shell->GetThickness()) : 0.0; });
    AddComputed("Height", r, requested, [&] { return shell ? shell->GetHeight() : 0.0; });
    AddComputed("Length", r, requested, [&] { return shell ? shell->GetLength() : 0.0; });
    // Area and Volume come from the calc values and fall back to 0 when there is none, whereas
    // AreaWithOpenings is asked of the wall directly. The two areas can therefore differ by more
    // than the openings.
    AddComputed("Area", r, requested, [&] { return WallCalcValue(wall, "area"); });
    if (requested.Contains("AreaWithOpenings"))
        AddValue("AreaWithOpenings", wall->GetArea(false), r, requested);
    AddComputed("Volume", r, requested, [&] { return WallCalcValue(wall, "volume"); });
    AddComputed("ChangedDate", r, requested,
                [&] { return TrptDateTime{wall->GetTimeStamp().ModificationTime()}; });
    AddComputed("Amount", r, requested, [&] { return int64_t(wall->GetAmount()); });
    AddComputed("LoLevGap", r, requested, [&] { return wall->GetFirstLayerHeight(); });
    if (requested.Contains("VOBArea"))
    {
        // The area object is built from the wall only inside this test, so an unrequested VOBArea
        // costs nothing.
        TVOBArea area(wall);
        AddValue("VOBArea", static_cast<double>(area.Value), r, requested);
    }
    // Yes/no values are stored as the integers 1 and 0, since the schema declares them as Integer.
    AddComputed("Selected", r, requested, [&] { return int64_t(wall->IsSelected() ? 1 : 0); });
    // Derived from the same Ident() as WallNo, as a number, so that a report can order walls by
    // number and not by text.
    AddComputed("SortWallNo", r, requested, [&] { return DesignationToSortNumber(wall->Ident()); });
    return record;
}

// --- segments ------------------------------------------------------------------------------------

void TrptCommonSegmentAttributeProvider::DefineFields(TrptTableSchema& schema)
{
    // As with walls, each name here has its counterpart in CreateRecord. HorzGap, VertGap,
    // BrickJoint and BrickJointSymbol are declared although segments fill them with constants.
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
    // A size of 1 is enough because CutTypeSymbol returns one character or none.
    f.Add(Text("CutTypeSymbol", 1));
    f.Add(Text("BrickJointSymbol", 1));
}

std::string TrptCommonSegmentAttributeProvider::GetAliasMaterialID(TObject* segment, const std::string& key)
{
    // The climb starts at the segment itself and follows the owners until one is a TSite.
    auto* object = dynamic_cast<TwObject*>(segment);
    TSite* site = nullptr;
    // the owners are a chain of the model tree; a damaged one ends at the bound
    for (int depth = 0; object && !site && depth < 256; ++depth, object = object->GetOwner())
        site = dynamic_cast<TSite*>(object);
    // The site is still null here when no TSite was found within the bound. Both the viewer data
    // and its database are tested, so either one missing leads to the empty result below.
    TViewerAdditionalData* data = prtViewerDataOf(site);
    auto* database = data ? dynamic_cast<TMaterialDatabase*>(data->MaterialDatabase.get()) : nullptr;
    if (!database)
        return {};
    return database->ResolveAlias(key);
}

std::string TrptCommonSegmentAttributeProvider::CutTypeSymbol(int32_t cutType)
{
    // Bits 1 and 2 must both be set for "*", and the tests run in order of precedence. For example
    // 7 gives "*", 5 gives "#" because only one of the two low bits is set, 12 gives "#" before
    // the test for 8 is reached, and 1 or 2 alone gives an empty text.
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
    // An object without a part role returns the empty record, as for walls.
    TsgmPart* part = PartOf(object);
    if (!part)
        return record;
    // Valid without a further check, because PartOf returns a part only for a TsgmSegment.
    auto& segment = static_cast<TsgmSegment&>(*object);
    TrptTableRecord& r = *record;
    // The requested count is the upper bound of what will be added, so the field list need not
    // grow while it is filled.
    r.Fields().Reserve(requested.Count());
    // Built once and shared by all the TPartGeometry calls below.
    TPartValues values(segment, *part);
    TwObject* owner = segment.GetOwner();
    // Null for every part that is not a brick; the combination fields depend on it.
    auto* brick = part->InheritsFrom(TsgmBrick::StaticClass()) ? static_cast<TsgmBrick*>(part) : nullptr;
    TsgmBrickCombination* combination = brick ? brick->GetCombination() : nullptr;
    // asked for two fields, computed for neither when neither is requested
    std::optional<int32_t> cutType;
    // The first call computes the cut type and later calls return the stored one. The optional
    // tells "not computed yet" from a cut type of 0.
    const auto getCutType = [&]
    {
        if (!cutType)
            cutType = TPartGeometry::GetCutType(values);
        return *cutType;
    };
    // Identities are taken for every object whether requested or not: an
    // object outside the registry draws its id from the enumeration's table
    // in the order asked, so leaving one out would renumber the rest.
    const int64_t segmentAddr = ReportObjectAddr(&segment);
    // The order segment, owner, combination is part of the numbering described above; swapping
    // these lines would change the ids given to objects outside the registry.
    const int64_t ownerAddr = ReportObjectAddr(owner);
    const int64_t combinationAddr = brick ? ReportObjectAddr(combination) : 0;
    AddValue("SegmentAddr", segmentAddr, r, requested);
    AddComputed("SegmentID", r, requested, [&] { return ModelEnumeratorsProjectKeyOf(&segment); });
    // WallAddr and WallID describe the segment's owner as it is; nothing here checks that the
    // owner is a TWall.
    AddValue("WallAddr", ownerAddr, r, requested);
    AddComputed("WallID", r, requested, [&] { return ModelEnumeratorsProjectKeyOf(owner); });
    // SegmentNo and Label carry the same part label, and SortKey and SortSegmentNo are derived
    // from it as well.
    AddComputed("SegmentNo", r, requested, [&] { return part->Label; });
    AddComputed("SegmentType", r, requested, [&] { return int64_t(part->GetPartTypeCode()); });
    AddComputed("PartType", r, requested, [&] { return int64_t(part->GetPartSubTypeCode()); });
    AddComputed("MaterialSystemID", r, requested, [&] { return part->MaterialSystemKey; });
    AddComputed("MaterialID", r, requested, [&] { return part->MaterialKey; });
    AddComputed("Material2ID", r, requested, [&] { return part->SecondMaterialKey; });
    // The test spares the climb through the owners and the alias lookup for every segment when the
    // field is not shown.
    if (requested.Contains("AliasMaterialID"))
        AddValue("AliasMaterialID", GetAliasMaterialID(&segment, part->MaterialKey), r, requested);
    AddComputed("Qty", r, requested, [&] { return part->GetQuantity(); });
    // The Length column holds the part's width.
    AddComputed("Length", r, requested, [&] { return part->GetWidth(); });
    AddComputed("Thickness", r, requested, [&] { return part->GetThickness(); });
    AddComputed("Height", r, requested, [&] { return part->GetHeight(); });
    // Segments report both gaps as 0; the material records carry the gap values.
    AddValue("HorzGap", 0.0, r, requested);
    AddValue("VertGap", 0.0, r, requested);
    AddComputed("Label", r, requested, [&] { return part->Label; });
    AddComputed("SText", r, requested, [&] { return part->Text; });
    AddComputed("SPosition", r, requested, [&] { return int64_t(part->GetPartFlag() ? 1 : 0); });
    AddComputed("CutType", r, requested, [&] { return int64_t(getCutType()); });
    AddComputed("CutLength", r, requested, [&] { return TPartGeometry::GetCutLength(values, ckAll); });
    AddComputed("CutArea", r, requested, [&] { return TPartGeometry::GetCutArea(values, ckAll); });
    AddComputed("SlotLength", r, requested, [&] { return TPartGeometry::GetSlotLength(values); });
    AddComputed("SlotArea", r, requested, [&] { return TPartGeometry::GetSlotArea(values); });
    AddComputed("Area", r, requested, [&] { return TPartGeometry::GetArea(values); });
    AddComputed("Volume", r, requested, [&] { return TPartGeometry::GetVolume(values); });
    AddComputed("Weight", r, requested, [&] { return TPartGeometry::GetWeight(values); });
    AddComputed("SortKey", r, requested, [&] { return MakeSortKey(part->Label); });
    AddComputed("ReportGroup", r, requested, [&] { return int64_t(TPartGeometry::GetReportGroup(values)); });
    AddComputed("SortSegmentNo", r, requested, [&] { return DesignationToSortNumber(part->Label); });
    AddValue("IsCombined", int64_t(combination ? 1 : 0), r, requested);
    // The id is written as text to suit the Text field. Parts that are not bricks leave it empty,
    // so use IsCombined, not this field, to tell whether a brick has a combination.
    AddComputed("CombinationID", r, requested,
                [&] { return brick ? std::to_string(combinationAddr) : std::string(); });
    bool remainder = false;
    if (combination && requested.Contains("CombinationRemainder"))
    {
        // First() is only meaningful after the sort. Of three combined bricks, the one sorted
        // first reports 1 and the other two 0. The sort works on the model's own combination, so
        // it is done only when the field is requested.
        combination->Sort();
        remainder = combination->First() == brick;
    }
    AddValue("CombinationRemainder", int64_t(remainder ? 1 : 0), r, requested);
    AddComputed("RoleName", r, requested,
                [&]
                {
                    // GetTypeCaption hands its text back through the parameter, hence the local
                    // string.
                    std::string roleName;
                    part->GetTypeCaption(roleName);
                    return roleName;
                });
    AddValue("BrickJoint", int64_t(0), r, requested);
    // Goes through the same stored cut type as CutType, so number and symbol agree within a
    // record.
    AddComputed("CutTypeSymbol", r, requested, [&] { return CutTypeSymbol(getCutType()); });
    AddValue("BrickJointSymbol", std::string(), r, requested);
    return record;
}

// --- materials -----------------------------------------------------------------------------------

void TrptCommonMaterialAttributeProvider::DefineFields(TrptTableSchema& schema)
{
    // Names and types must match the AddValue calls of this provider's CreateRecord.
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
    // Anything but a TMaterial returns this record empty.
    auto record = std::make_unique<TrptTableRecord>();
    auto* m = dynamic_cast<TMaterial*>(object);
    if (!m)
        return record;
    TrptTableRecord& r = *record;
    // The address is an argument and so is evaluated even when MaterialAddr is not requested,
    // which keeps the ids independent of the chosen columns.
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
    // Integer fields take int64_t, so the material's own integer types are widened explicitly.
    AddValue("QtyPerUnit", int64_t(m->QtyPerUnit), r, requested);
    AddValue("Weight", m->Weight, r, requested);
    AddValue("Alias", m->Alias, r, requested);
    AddValue("FormatKey", int64_t(m->FormatKey), r, requested);
    AddValue("Color", int64_t(m->Color), r, requested);
    // These four attribute texts are fetched for every material, requested or not, as no test
    // stands before the calls.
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
    // MaterialSystemID and Name have the same size because both are filled from the system's name.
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
    // only the cluster registered under "PqtRBEOpt" counts here
    bool overrideButtJoints = false;
    // Both values keep their defaults, false and 0, when the cluster is missing or is not a
    // TRBEngineOptions; the cast below gives nullptr in either case.
    double buttJoint = 0;
    if (auto* engine =
            dynamic_cast<TRBEngineOptions*>(system->EngineOptions().FindCluster(pqtEngineOptionsPath)))
    {
        overrideButtJoints = engine->GetOverrideButtJoints();
        buttJoint = engine->GetButtJoint();
    }
    // The name serves as the id, so renaming a system also changes the id its records show.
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
