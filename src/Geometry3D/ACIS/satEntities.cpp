/*
 * Turns the records of a SAT file into a graph of solid-model entities, from body down to points,
 * lines and planes. Reading runs in two passes: ReadData fills an entity's Record and takes its
 * numbers and sense words, then ResolveReferences looks up the record's pointers in the table of
 * entities. The second pass needs the table filled first, since a record may point to one further
 * on. Links are counted handles that the entities share, so a getter answers null once its target
 * is destroyed. Record items that get interpreted are labelled and marked used along the way. A
 * registry at the end maps type names to factories for the entity kinds.
 */
#include "Geometry3D/ACIS/satEntities.h"

#include "Utils/utlAssert.h"
#include "Utils/utlFormat.h"

namespace sy
{

// --- handles --------------------------------------------------------------------

TsatReference* TsatReference::AddRef()
{
    ++Count;
    return this;
}

// May delete the handle, so a caller must not touch it after giving up its count. The test is <= 0
// because a handle starts at 0, before its first AddRef.
void TsatReference::Release()
{
    --Count;
    if (Count <= 0)
        delete this;
}

// Clears the entity's pointer to this handle, so the next GetReference makes a new one instead of
// returning freed memory. Entity is already null here when the entity died first.
TsatReference::~TsatReference()
{
    if (Entity && Entity->OwnReference == this)
        Entity->OwnReference = nullptr;
}

// Takes over the caller's count without adding one. Resetting to the handle already held works
// because the caller brings a second count: 2 drops to 1 and the handle survives.
void TsatRefHolder::Reset(TsatReference* adopted)
{
    TsatReference* old = fRef;
    fRef = adopted;
    if (old)
        old->Release();
}

void TsatReferenceList::Add(TsatEntity& entity)
{
    // GetReference has already added the count that this list gives back in Clear.
    fItems.push_back(entity.GetReference());
}

void TsatReferenceList::Clear()
{
    // The list is emptied before the first Release, so it never shows handles that may already be
    // deleted.
    std::vector<TsatReference*> items;
    items.swap(fItems);
    for (TsatReference* r : items)
        r->Release();
}

TsatReference* TsatReferenceList::Get(int index) const
{
    if (index < 0 || index >= Count())
        return nullptr;
    return fItems[static_cast<size_t>(index)];
}

// Null has two meanings here: the index is out of range, as with the -1 of a SAT null pointer, or
// the slot belongs to a record that was not understood. Callers treat both as no target.
TsatEntity* TsatEntityTable::Get(int index) const
{
    if (index < 0 || index >= Count())
        return nullptr;
    return fEntities[static_cast<size_t>(index)].get();
}

// --- entity base ----------------------------------------------------------------

TsatEntity::TsatEntity(int index) : Index(index), Record(std::make_unique<TsatRecord>()) {}

TsatEntity::~TsatEntity()
{
    // The handle lives on while counted, standing for no entity; the counts
    // the entity holds (parent and the kinds' references) are released by
    // the holders.
    if (OwnReference)
        OwnReference->Entity = nullptr;
}

// Default for kinds that hold no links of their own, such as point, curve and surface.
bool TsatEntity::ResolveReferences(const TsatEntityTable&)
{
    return true;
}

// Enough for kinds whose records carry only pointers of interest, such as body or loop. Kinds with
// numbers or sense words override it and begin with the same ReadFrom.
bool TsatEntity::ReadData(TutlScanner& scanner)
{
    Record->ReadFrom(scanner);
    return true;
}

void TsatEntity::Dump(std::vector<std::string>& lines) const
{
    lines.push_back(Format("%d: ENTITY: %s", {Index, GetTypeName()}));
    Record->Dump(lines);
    lines.push_back("END");
}

// The handle is made on first demand and then shared by all holders. The count returned belongs to
// the caller, who must hand it to a holder or list or release it.
TsatReference* TsatEntity::GetReference()
{
    if (!OwnReference)
        OwnReference = new TsatReference(this);
    return OwnReference->AddRef();
}

// The match goes by the target's class, not by a position in the record or an existing label; the
// label is written afterwards to name the role found. A null result has changed nothing in the
// record.
TsatReference* TsatEntity::FindReference(const TsatEntityTable& table, const TClassInfo& cls,
                                         const std::string& typeName, TsatRecord& record,
                                         const std::string& label)
{
    for (int i = 0; i < record.Count(); ++i)
    {
        TsatPointer* p = record.GetItem(i)->AsPointer();
        if (!p)
            continue;
        // Class infos are compared by address, so a target of a derived class does not match. Null
        // pointers and targets in empty slots are passed over.
        TsatEntity* target = table.Get(p->Index);
        if (!target || &target->ClassType() != &cls)
            continue;
        p->Target = typeName;
        p->Label = label;
        p->MarkUsed();
        return target->GetReference();
    }
    return nullptr;
}

std::unique_ptr<TsatReferenceList> TsatEntity::FindReferences(const TsatEntityTable& table,
                                                              const TClassInfo& cls,
                                                              const std::string& typeName, TsatRecord& record,
                                                              const std::vector<std::string>& names)
{
    auto list = std::make_unique<TsatReferenceList>();
    // Counts matches, not items, so names line up with the matching pointers even when other items
    // stand between them. Two pointers to the same entity count as two matches.
    size_t k = 0;
    for (int i = 0; i < record.Count(); ++i)
    {
        TsatPointer* p = record.GetItem(i)->AsPointer();
        if (!p)
            continue;
        TsatEntity* target = table.Get(p->Index);
        if (!target || &target->ClassType() != &cls)
            continue;
        p->Target = typeName;
        p->Label = k < names.size() ? names[k] : std::string();
        p->MarkUsed();
        list->Add(*target);
        ++k;
    }
    return list;
}

// Leaves sense as it was when neither word occurs. The loop does not stop at a match, so the last
// of several words decides.
void TsatEntity::ReadSense(bool& sense)
{
    for (int i = 0; i < Record->Count(); ++i)
    {
        TsatString* s = Record->GetItem(i)->AsString();
        if (!s)
            continue;
        if (s->Text == "forward")
        {
            sense = true;
            s->MarkUsed();
        }
        else if (s->Text == "reversed")
        {
            sense = false;
            s->MarkUsed();
        }
    }
}

namespace
{

// Takes one more count of the list's k-th handle, or none.
TsatReference* Keep(const TsatReferenceList& list, int k)
{
    // The list gives up its counts when it goes out of scope, so a holder needs one of its own.
    // The count goes from 1 in the list to 2 here, and back to 1 when the list dies.
    TsatReference* r = list.Get(k);
    return r ? r->AddRef() : nullptr;
}

} // namespace

// --- topology ---------------------------------------------------------------------

bool TsatBody::ResolveReferences(const TsatEntityTable& table)
{
    // FindReference returns a handle with its count already taken, and Reset adopts it, so no
    // AddRef is needed. The other kinds follow the same pattern.
    Lump.Reset(FindReference<TsatLump>(table, *Record, ".lump"));
    return IsComplete();
}

bool TsatBody::IsComplete() const
{
    return GetLump() != nullptr;
}

TsatLump* TsatBody::GetLump() const
{
    return Referred<TsatLump>(Lump);
}

bool TsatLump::ResolveReferences(const TsatEntityTable& table)
{
    Shell.Reset(FindReference<TsatShell>(table, *Record, ".shell"));
    SetParent(FindReference<TsatBody>(table, *Record, ".parent"));
    return IsComplete();
}

// A missing parent does not make a lump incomplete; the downward link alone decides.
bool TsatLump::IsComplete() const
{
    return GetShell() != nullptr;
}

TsatShell* TsatLump::GetShell() const
{
    return Referred<TsatShell>(Shell);
}

TsatBody* TsatLump::GetBody() const
{
    return Referred<TsatBody>(Parent);
}

bool TsatShell::ResolveReferences(const TsatEntityTable& table)
{
    Face.Reset(FindReference<TsatFace>(table, *Record, ".face"));
    SetParent(FindReference<TsatLump>(table, *Record, ".parent"));
    return IsComplete();
}

bool TsatShell::IsComplete() const
{
    return GetFace() != nullptr;
}

TsatFace* TsatShell::GetFace() const
{
    return Referred<TsatFace>(Face);
}

TsatLump* TsatShell::GetLump() const
{
    return Referred<TsatLump>(Parent);
}

bool TsatFace::ResolveReferences(const TsatEntityTable& table)
{
    Next.Reset(FindReference<TsatFace>(table, *Record, ".next"));
    Loop.Reset(FindReference<TsatLoop>(table, *Record, ".loop"));
    Surface.Reset(FindReference<TsatSurface>(table, *Record, ".surface"));
    SetParent(FindReference<TsatShell>(table, *Record, ".parent"));
    return IsComplete();
}

// Does its own scan instead of calling ReadSense because "single" is wanted too. Words that match
// none of the three skip MarkUsed and so stay unmarked in the record.
bool TsatFace::ReadData(TutlScanner& scanner)
{
    Record->ReadFrom(scanner);
    for (int i = 0; i < Record->Count(); ++i)
    {
        TsatString* s = Record->GetItem(i)->AsString();
        if (!s)
            continue;
        if (s->Text == "forward")
            Sense = true;
        else if (s->Text == "reversed")
            Sense = false;
        else if (s->Text == "single")
            SingleSided = true;
        else
            continue;
        s->MarkUsed();
    }
    return true;
}

// Next may be null, as at the end of a chain of faces. A face whose surface is not a plane surface
// finds no target of the right class and is therefore incomplete.
bool TsatFace::IsComplete() const
{
    return GetLoop() != nullptr && GetSurface() != nullptr;
}

TsatFace* TsatFace::GetNext() const
{
    return Referred<TsatFace>(Next);
}

TsatLoop* TsatFace::GetLoop() const
{
    return Referred<TsatLoop>(Loop);
}

TsatSurface* TsatFace::GetSurface() const
{
    return Referred<TsatSurface>(Surface);
}

TsatShell* TsatFace::GetShell() const
{
    return Referred<TsatShell>(Parent);
}

bool TsatLoop::ResolveReferences(const TsatEntityTable& table)
{
    Next.Reset(FindReference<TsatLoop>(table, *Record, ".next"));
    Coedge.Reset(FindReference<TsatCoedge>(table, *Record, ".coedge"));
    SetParent(FindReference<TsatFace>(table, *Record, ".parent"));
    return IsComplete();
}

bool TsatLoop::IsComplete() const
{
    return GetCoedge() != nullptr;
}

TsatLoop* TsatLoop::GetNext() const
{
    return Referred<TsatLoop>(Next);
}

TsatCoedge* TsatLoop::GetCoedge() const
{
    return Referred<TsatCoedge>(Coedge);
}

TsatFace* TsatLoop::GetFace() const
{
    return Referred<TsatFace>(Parent);
}

bool TsatCoedge::ResolveReferences(const TsatEntityTable& table)
{
    // Next, previous and partner are all coedges, so the class cannot tell them apart and their
    // order in the record decides. With two matches, Keep returns null for index 2 and Partner
    // stays empty.
    const auto coedges = FindReferences<TsatCoedge>(table, *Record, {".next", ".prev", ".shared"});
    Next.Reset(Keep(*coedges, 0));
    Previous.Reset(Keep(*coedges, 1));
    Partner.Reset(Keep(*coedges, 2));
    Edge.Reset(FindReference<TsatEdge>(table, *Record, ".edge"));
    SetParent(FindReference<TsatLoop>(table, *Record, ".parent"));
    return IsComplete();
}

bool TsatCoedge::ReadData(TutlScanner& scanner)
{
    Record->ReadFrom(scanner);
    ReadSense(Sense);
    return true;
}

bool TsatCoedge::IsComplete() const
{
    return GetEdge() != nullptr;
}

TsatCoedge* TsatCoedge::GetNext() const
{
    return Referred<TsatCoedge>(Next);
}

TsatCoedge* TsatCoedge::GetPrevious() const
{
    return Referred<TsatCoedge>(Previous);
}

TsatCoedge* TsatCoedge::GetPartner() const
{
    return Referred<TsatCoedge>(Partner);
}

TsatEdge* TsatCoedge::GetEdge() const
{
    return Referred<TsatEdge>(Edge);
}

TsatLoop* TsatCoedge::GetLoop() const
{
    return Referred<TsatLoop>(Parent);
}

bool TsatEdge::ResolveReferences(const TsatEntityTable& table)
{
    const auto vertices = FindReferences<TsatVertex>(table, *Record, {".vertex0", ".vertex1"});
    // Start and End are set as a pair or not at all; with any other number of matches they keep
    // what they held. A closed edge that names one vertex twice still gives a count of 2.
    if (vertices->Count() == 2)
    {
        Start.Reset(Keep(*vertices, 0));
        End.Reset(Keep(*vertices, 1));
    }
    SetParent(FindReference<TsatCoedge>(table, *Record, ".coedge"));
    // The curve pointer carries the label ".coedge" as well.
    Curve.Reset(FindReference<TsatCurve>(table, *Record, ".coedge"));
    return IsComplete();
}

bool TsatEdge::ReadData(TutlScanner& scanner)
{
    Record->ReadFrom(scanner);
    ReadSense(Sense);
    return true;
}

// The curve is not required, so an edge whose curve is of a kind not read still counts as
// complete.
bool TsatEdge::IsComplete() const
{
    return GetStart() != nullptr && GetEnd() != nullptr;
}

TsatVertex* TsatEdge::GetStart() const
{
    return Referred<TsatVertex>(Start);
}

TsatVertex* TsatEdge::GetEnd() const
{
    return Referred<TsatVertex>(End);
}

TsatCurve* TsatEdge::GetCurve() const
{
    return Referred<TsatCurve>(Curve);
}

TsatCoedge* TsatEdge::GetCoedge() const
{
    return Referred<TsatCoedge>(Parent);
}

bool TsatVertex::ResolveReferences(const TsatEntityTable& table)
{
    Point.Reset(FindReference<TsatPoint>(table, *Record, ".point"));
    SetParent(FindReference<TsatEdge>(table, *Record, ".parent"));
    return IsComplete();
}

bool TsatVertex::IsComplete() const
{
    return GetPoint() != nullptr;
}

TsatPoint* TsatVertex::GetPoint() const
{
    return Referred<TsatPoint>(Point);
}

TsatEdge* TsatVertex::GetEdge() const
{
    return Referred<TsatEdge>(Parent);
}

// --- geometry ---------------------------------------------------------------------

namespace
{

// The run of consecutive Double items that ends at item `last`, in record
// order.
std::vector<TsatDouble*> DoubleRunEndingAt(TsatRecord& record, int last)
{
    // Walks backwards and inserts at the front, which restores record order. A last of -1, from an
    // empty record, gives an empty run.
    std::vector<TsatDouble*> run;
    for (int i = last; i >= 0; --i)
    {
        TsatDouble* d = record.GetItem(i)->AsDouble();
        if (!d)
            break;
        run.insert(run.begin(), d);
    }
    return run;
}

// Labels the first names.size() items of the run and returns their values.
std::vector<double> TakeLabelled(const std::vector<TsatDouble*>& run, const std::vector<const char*>& names)
{
    // Precondition: run holds at least as many items as names, since the indexing is unchecked.
    // Both callers test the size first.
    std::vector<double> values;
    for (size_t i = 0; i < names.size(); ++i)
    {
        run[i]->Label = names[i];
        values.push_back(run[i]->Value);
    }
    return values;
}

} // namespace

TsatPoint::TsatPoint(int index) : TsatEntity(index), Position(std::make_unique<TgeoPoint3D>(0, 0, 0)) {}

// Takes the last three doubles, skipping other items between them. Scanning from the end meets z
// first: for 1.5 2.5 3.5, taken 0 puts 3.5 in xyz[2] under "z", and taken 2 puts 1.5 in xyz[0]
// under "x". With fewer than three it returns false and Position keeps its old value.
bool TsatPoint::ReadData(TutlScanner& scanner)
{
    Record->ReadFrom(scanner);
    static const char* const names[] = {"z", "y", "x"};
    double xyz[3] = {0, 0, 0};
    int taken = 0;
    for (int i = Record->Count() - 1; i >= 0 && taken < 3; --i)
    {
        TsatDouble* d = Record->GetItem(i)->AsDouble();
        if (!d)
            continue;
        d->Label = names[taken];
        d->MarkUsed();
        xyz[2 - taken] = d->Value;
        ++taken;
    }
    if (taken != 3)
        return false;
    Position->X = xyz[0];
    Position->Y = xyz[1];
    Position->Z = xyz[2];
    return true;
}

TsatCurve::TsatCurve(int index)
    : TsatEntity(index), Origin(std::make_unique<TgeoPoint3D>(0, 0, 0)),
      Direction(std::make_unique<TgeoVector3D>()), Range(std::make_unique<TgeoIntervall2D>(0, 0))
{
}

bool TsatCurve::ReadData(TutlScanner& scanner)
{
    Record->ReadFrom(scanner);
    // The run must reach the record's last item; if that is not a double, the run is empty and the
    // read fails. The first six values of the run are used, three for the origin and three for the
    // direction.
    const std::vector<TsatDouble*> run = DoubleRunEndingAt(*Record, Record->Count() - 1);
    for (TsatDouble* d : run)
        d->MarkUsed();
    if (run.size() < 6)
        return false;
    const std::vector<double> v =
        TakeLabelled(run, {"Start.x", "Start.y", "Start.z", "Direction.x", "Direction.y", "Direction.z"});
    Origin->X = v[0];
    Origin->Y = v[1];
    Origin->Z = v[2];
    Direction->SetXYZ(v[3], v[4], v[5]);
    return true;
}

TsatSurface::TsatSurface(int index)
    : TsatEntity(index), Center(std::make_unique<TgeoPoint3D>(0, 0, 0)),
      Normal(std::make_unique<TgeoVector3D>()), Direction(std::make_unique<TgeoVector3D>()),
      URange(std::make_unique<TgeoIntervall2D>(0, 0)), VRange(std::make_unique<TgeoIntervall2D>(0, 0))
{
}

bool TsatSurface::ReadData(TutlScanner& scanner)
{
    Record->ReadFrom(scanner);
    // Steps back over the items behind the numbers, picking up sense words, and stops at the last
    // double. Sense words standing before that double are not looked at, and without any the
    // default true remains.
    int i = Record->Count() - 1;
    for (; i >= 0; --i)
    {
        TsatData* item = Record->GetItem(i);
        if (item->IsDouble())
            break;
        if (TsatString* s = item->AsString())
        {
            if (s->Text == "forward")
            {
                Sense = true;
                s->MarkUsed();
            }
            else if (s->Text == "reversed")
            {
                Sense = false;
                s->MarkUsed();
            }
        }
    }
    // When the record has no double, i has run down to -1 and the empty run makes the size test
    // below fail. Center, Normal and Direction are then left unchanged.
    const std::vector<TsatDouble*> run = i >= 0 ? DoubleRunEndingAt(*Record, i) : std::vector<TsatDouble*>();
    for (TsatDouble* d : run)
        d->MarkUsed();
    if (run.size() < 9)
        return false;
    const std::vector<double> v =
        TakeLabelled(run, {"Center.x", "Center.y", "Center.z", "Normal.x", "Normal.y", "Normal.z",
                           "Direction.x", "Direction.y", "Direction.z"});
    Center->X = v[0];
    Center->Y = v[1];
    Center->Z = v[2];
    Normal->SetXYZ(v[3], v[4], v[5]);
    Direction->SetXYZ(v[6], v[7], v[8]);
    return true;
}

// --- registry ---------------------------------------------------------------------

namespace
{

// A function-local static, so the slot is built on first use, whatever order other static objects
// are initialised in.
std::unique_ptr<TsatEntityClasses>& InstanceSlot()
{
    static std::unique_ptr<TsatEntityClasses> instance;
    return instance;
}

} // namespace

TsatEntityClasses::~TsatEntityClasses()
{
    // Only ReleaseInstance may free the instance: it clears the slot first.
    SY_ASSERT_NOTHROW(InstanceSlot().get() != this, "TsatEntityClasses is singleton");
}

TsatEntityClasses& TsatEntityClasses::Instance()
{
    auto& slot = InstanceSlot();
    if (!slot)
        slot = std::make_unique<TsatEntityClasses>();
    return *slot;
}

// Moving out empties the slot before the destructor runs, which is what its assertion checks. A
// later Instance call starts a new registry with no classes in it.
void TsatEntityClasses::ReleaseInstance()
{
    std::unique_ptr<TsatEntityClasses> old = std::move(InstanceSlot());
    old.reset();
}

// The name must match exactly, as in "straight-curve", and the first match wins. The pointer leads
// into the vector, so a later Add may invalidate it.
const TsatEntityClass* TsatEntityClasses::FindByTypeName(const std::string& name) const
{
    for (const TsatEntityClass& c : fClasses)
        if (c.TypeName() == name)
            return &c;
    return nullptr;
}

// Add does not look for duplicates, so a second call would list the kinds twice.
void RegisterSatEntities()
{
    TsatEntityClasses& r = TsatEntityClasses::Instance();
    r.Add(TsatEntityClass::Of<TsatBody>());
    r.Add(TsatEntityClass::Of<TsatLump>());
    r.Add(TsatEntityClass::Of<TsatShell>());
    r.Add(TsatEntityClass::Of<TsatFace>());
    r.Add(TsatEntityClass::Of<TsatLoop>());
    r.Add(TsatEntityClass::Of<TsatCoedge>());
    r.Add(TsatEntityClass::Of<TsatEdge>());
    r.Add(TsatEntityClass::Of<TsatVertex>());
    r.Add(TsatEntityClass::Of<TsatPoint>());
    r.Add(TsatEntityClass::Of<TsatCurve>());
    r.Add(TsatEntityClass::Of<TsatSurface>());
}

void UnregisterSatEntities()
{
    TsatEntityClasses::ReleaseInstance();
}

} // namespace sy
