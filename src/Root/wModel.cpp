/*
 * Runs the life of a model from construction through editing and saving to reading back. The
 * constructor builds the parts from the factories in wRoot::ModelParts(), so a module has to
 * register before a model is made for its part to exist. Change reports from the level, the
 * document and the tree end in fModified. On saving, WriteTree registers the parts before anything
 * is written, and TModelWriter stores fields and references. On reading, TModelReader fills the
 * fields and puts the objects it is given into the slots of the parts. The current site is kept as
 * a child index and checked again whenever it is asked for.
 */
#include "Root/wModel.h"

#include "Persistence/spAdoption.h"
#include "Persistence/spBlocks.h"
#include "Persistence/spWriter.h"
#include "Utils/utlAssert.h"

namespace sy
{

namespace
{
// Gives null unless both class and factory are registered, so the other methods have to cope with
// a missing part.
std::unique_ptr<TObject> MakePart(const TwModelPartKind& kind, TwObject& model)
{
    return kind.Class && kind.Create ? kind.Create(model) : nullptr;
}

// A missing part leaves no reference at all, rather than a null one.
void WriteReferenceIfAny(TspBlockWriter& writer, uint32_t tag, uint32_t kind, const TObject* part)
{
    if (part)
        WriteObjectReference(writer, tag, kind, part);
}

using TPartWriter = std::function<void(TObject&, TspWriter&)>;

// When withOwned is set it takes over completely: WriteObject is not called, so the hook has to
// write the part itself as well as what it owns.
void WritePart(TspWriter& writer, TObject* part, const TPartWriter& withOwned = {})
{
    if (!part)
        return;
    if (withOwned)
        withOwned(*part, writer);
    else
        writer.WriteObject(part);
}

// The candidate becomes the part in the slot when it has the class the part
// kind names (a kind without class takes nothing).
bool AdoptModelPart(TObject* candidate, const TwModelPartKind& kind, TModel& model,
                    std::unique_ptr<TObject>& slot)
{
    // InheritsFrom lets derived classes through too. A refused candidate leaves the slot with the
    // part it had.
    if (!candidate || !kind.Class || !candidate->InheritsFrom(*kind.Class))
        return false;
    return AdoptPart(candidate, &model, slot);
}
} // namespace

std::mutex& ModelSerialSection()
{
    // A function-local static is initialised once, even when several threads arrive together. All
    // models share this one mutex.
    static std::mutex section;
    return section;
}

TModel::TModel()
{
    fLevel = std::make_unique<TgeoLevel>(nullptr);
    WireLevel();
    // Each factory receives a model that is still being filled and can find only the parts made
    // before its own: the group table's factory can see the project information but not yet the
    // transitions.
    const TwModelParts& parts = wRoot::ModelParts();
    fAdditionalProperties = MakePart(parts.AdditionalProperties, *this);
    fProjectInformation = MakePart(parts.ProjectInformation, *this);
    fGroupTable = MakePart(parts.GroupTable, *this);
    fObjectLink = MakePart(parts.ObjectLink, *this);
    fTransitions = MakePart(parts.Transitions, *this);
}

TModel::~TModel()
{
    CloseFileLock();
    // the children go first: they may still ask the parts
    if (ChildrenIfAny())
        ChildrenIfAny()->Clear();
    fTransitions.reset();
    fGroupTable.reset();
    fObjectLink.reset();
    // The callback holds a plain pointer to the model, so it is cut before the level goes and
    // cannot report a change to a model being destroyed.
    if (fLevel)
        fLevel->OnChange = nullptr;
    fLevel.reset();
    fProjectInformation.reset();
    fAdditionalProperties.reset();
}

void TModel::WireLevel()
{
    if (!fLevel)
        return;
    // The callback belongs to this one level object. Whoever puts another level in the slot has to
    // call WireLevel again, as SetLevel and the reader do.
    fLevel->OnChange = [this] { Changed(); };
}

void TModel::SetLevel(std::unique_ptr<TgeoLevel> level)
{
    fLevel = std::move(level);
    WireLevel();
}

// The document's database has precedence; the current one serves when there is no document or the
// document has none.
TObject* TModel::GetMaterialDatabase()
{
    if (fDocument)
        if (TObject* database = fDocument->GetMaterialDatabase())
            return database;
    return wRoot::CurrentMaterialDatabase();
}

void TModel::InsertInto(TwObject* owner)
{
    TwObject::InsertInto(owner);
    // Inserting drops the earlier site choice. SetDocument comes through here as well, so
    // attaching a document also starts at the first site.
    SelectFirstSite();
}

void TModel::Changed()
{
    if (!fSuppressModified)
        fModified = true;
}

void TModel::EndChange()
{
    // Does not look at fSuppressModified, unlike Changed. BeginChange is empty for a model, so
    // nesting is not counted and each EndChange marks at once.
    fModified = true;
}

void TModel::SetModified(bool modified)
{
    fModified = modified;
    // Only clearing the mark resets the object link; setting it leaves the link alone.
    if (!modified && fObjectLink && wRoot::ModelParts().ResetObjectLink)
        wRoot::ModelParts().ResetObjectLink(*fObjectLink);
}

void TModel::GetDescription(std::string& text)
{
    text.clear();
    if (fProjectInformation && wRoot::ModelParts().GetProjectNo)
        text = wRoot::ModelParts().GetProjectNo(*fProjectInformation);
    // Covers both a missing project number hook and an empty number, so the caller gets a
    // non-empty text.
    if (text.empty())
        text = "Modell";
}

void TModel::WriteTree(TspWriter& writer)
{
    // Parts adopted by a read left the object registry when the read ended;
    // the writer writes and refers to registered objects only, so they take
    // an id again, as parts made in memory have from their construction.
    for (TObject* part :
         {fProjectInformation.get(), fAdditionalProperties.get(), static_cast<TObject*>(fLevel.get()),
          fObjectLink.get(), fGroupTable.get(), fTransitions.get()})
        if (part)
            TspRefManager::Instance().Register(part);
    TwObject::WriteTree(writer);
    WritePart(writer, fProjectInformation.get());
    const TwModelParts& parts = wRoot::ModelParts();
    // If no hook is registered the function is empty and WritePart falls back to WriteObject. The
    // same holds for the group table below.
    WritePart(writer, fObjectLink.get(), parts.WriteObjectLink);
    WritePart(writer, fAdditionalProperties.get());
    WritePart(writer, fTransitions.get());
    WritePart(writer, fGroupTable.get(), parts.WriteGroupTable);
}

void TModel::Update(TMessage* message)
{
    // The test is an inclusive range, so codes lying between the two constants count as well.
    // Going through Changed keeps the suppression in force.
    if (message && message->Code >= wmRemoved && message->Code <= wmRemovedFromDocument)
        Changed();
}

int64_t TModel::NextObjectID()
{
    std::lock_guard<std::mutex> lock(ModelSerialSection());
    // Returns the value before the increment: a new model gives 1000, then 1001, after which
    // PeekNextSerial shows 1002.
    return fNextSerial++;
}

void TModel::SetDocument(IwDocument* document)
{
    if (document == fDocument)
        return;
    // Set before the tree is inserted or removed, so GetMaterialDatabase already answers for the
    // new state during that call.
    fDocument = document;
    if (document)
        InsertInto(nullptr);
    else
        RemoveFromModel(false);
}

void TModel::OpenFileLock(const std::string& fileName)
{
    // The old lock goes first, so opening the same file again does not meet the model's own lock.
    CloseFileLock();
    fLock = wRoot::TakeFileLock(fileName);
}

void TModel::CloseFileLock()
{
    fLock.reset();
}

TwObject* TModel::GetCurrentSite()
{
    // Children may have changed since the index was stored. With two children left, an index of 2
    // gives null instead of reading past the end, and so does -1.
    if (fCurrentSite < 0 || fCurrentSite >= GetChildCount())
        return nullptr;
    TwObject* child = ChildrenIfAny()->GetItem(fCurrentSite);
    const TwSiteSeams& seams = wRoot::SiteSeams();
    return seams.IsSite && seams.IsSite(*child) ? child : nullptr;
}

TwObject* TModel::GetCurrentFloor()
{
    TwObject* site = GetCurrentSite();
    const TwSiteSeams& seams = wRoot::SiteSeams();
    return site && seams.GetCurrentFloor ? seams.GetCurrentFloor(*site) : nullptr;
}

// Takes the first site whose caption matches exactly, and falls back to the first site when none
// does. The index counts all children, not just sites: with a non-site, "A" and "B", choosing "B"
// stores 2.
void TModel::SelectSite(const std::string& caption)
{
    const TwSiteSeams& seams = wRoot::SiteSeams();
    if (seams.IsSite)
        for (int i = 0; i < GetChildCount(); ++i)
        {
            TwObject* child = ChildrenIfAny()->GetItem(i);
            if (!seams.IsSite(*child))
                continue;
            std::string text;
            child->GetCaption(text);
            if (text == caption)
            {
                fCurrentSite = i;
                return;
            }
        }
    SelectFirstSite();
}

void TModel::SelectFirstSite()
{
    // Cleared first, so a model without sites, or without the IsSite hook, ends with no current
    // site.
    fCurrentSite = -1;
    const TwSiteSeams& seams = wRoot::SiteSeams();
    if (!seams.IsSite)
        return;
    for (int i = 0; i < GetChildCount(); ++i)
        if (seams.IsSite(*ChildrenIfAny()->GetItem(i)))
        {
            fCurrentSite = i;
            return;
        }
}

void TModel::SetGroupTable(std::unique_ptr<TObject> table)
{
    // When the caller passes the table already held, two owners point to one object. Releasing the
    // argument keeps it from being freed while fGroupTable still uses it.
    if (table.get() == fGroupTable.get())
    {
        (void)table.release();
        return;
    }
    fGroupTable = std::move(table);
}

// --- "SYModel" ---------------------------------------------------------------------

TModelReader::TModelReader() : TwObjectReader(TModel::StaticClass(), "SYModel", 1, 0) {}

bool TModelReader::ReadData(TspDataBlock& block, TObject* object)
{
    auto* model = dynamic_cast<TModel*>(object);
    SY_ASSERT(model, "TModelReader: object is no TModel");
    if (block.GetTag() != kModelDataTag)
        return false;
    int32_t stored = 0;
    int64_t next = 0;
    std::string text1, text2;
    double value = 0;
    // The values carry no names, so the order has to match TModelWriter::Write. They go into
    // locals first, and a block that ends early leaves the model unchanged.
    if (!(block.ReadInteger(stored) && block.ReadInt64(next) && block.ReadString(text1) &&
          block.ReadDouble(value) && block.ReadString(text2)))
        return false;
    model->StoredInteger = stored;
    // Numbering goes on where the file stopped: a stored 1042 is the next serial handed out.
    model->SetNextSerial(next);
    model->StoredText1 = text1;
    model->StoredValue = value;
    model->StoredText2 = text2;
    return true;
}

bool TModelReader::ReadReferences(TspRefBlock& block, TObject* object)
{
    auto* model = static_cast<TModel*>(object);
    block.First();
    TObject* candidate = block.Eof() ? nullptr : block.ReadObject();
    const TwModelParts& parts = wRoot::ModelParts();
    // Three parts share this tag and differ by kind alone.
    if (block.Tag == kwObjTag)
    {
        switch (block.Kind)
        {
        case kModelObjectLinkKind:
            return AdoptModelPart(candidate, parts.ObjectLink, *model, model->ObjectLinkSlot());
        case kModelProjectInformationKind:
            return AdoptModelPart(candidate, parts.ProjectInformation, *model,
                                  model->ProjectInformationSlot());
        case kModelAdditionalPropertiesKind:
            return AdoptModelPart(candidate, parts.AdditionalProperties, *model,
                                  model->AdditionalPropertiesSlot());
        default:
            return false;
        }
    }
    if (block.Tag == kModelTransitionsTag && block.Kind == kModelTransitionsKind)
        return AdoptModelPart(candidate, parts.Transitions, *model, model->TransitionsSlot());
    // Matched by tag only; the kind is not checked. The level needs no registered class, as the
    // model makes it directly.
    if (block.Tag == kModelLevelTag)
    {
        if (!AdoptPart(candidate, model, model->LevelSlot()))
            return false;
        // The adopted level has no callback to this model yet; without this its changes would not
        // mark the model modified.
        model->WireLevel();
        return true;
    }
    if (block.Tag == kModelGroupTableTag && block.Kind == kModelGroupTableKind)
        return AdoptModelPart(candidate, parts.GroupTable, *model, model->GroupTableSlot());
    return false;
}

TModelWriter::TModelWriter() : TwObjectWriter(TModel::StaticClass(), "SYModel", 1, 0) {}

void TModelWriter::Write(TObject* object)
{
    auto* model = dynamic_cast<TModel*>(object);
    SY_ASSERT(model, "TModelWriter: object is no TModel");
    constexpr int32_t x = IspFieldWriter::DefaultX;
    WriteReferenceIfAny(*BlockWriter, kModelGroupTableTag, kModelGroupTableKind, model->GetGroupTable());
    WriteReferenceIfAny(*BlockWriter, kModelTransitionsTag, kModelTransitionsKind, model->GetTransitions());
    BlockWriter->WriteInteger(kModelDataTag, model->StoredInteger, x);
    // Peeks, so saving uses up no serial.
    BlockWriter->WriteInt64(kModelDataTag, model->PeekNextSerial(), x);
    BlockWriter->WriteString(kModelDataTag, model->StoredText1, x);
    BlockWriter->WriteDouble(kModelDataTag, model->StoredValue, x);
    BlockWriter->WriteString(kModelDataTag, model->StoredText2, x);
    WriteReferenceIfAny(*BlockWriter, kwObjTag, kModelProjectInformationKind, model->GetProjectInformation());
    WriteReferenceIfAny(*BlockWriter, kwObjTag, kModelAdditionalPropertiesKind,
                        model->GetAdditionalProperties());
    WriteReferenceIfAny(*BlockWriter, kwObjTag, kModelObjectLinkKind, model->GetObjectLink());
    WriteReferenceIfAny(*BlockWriter, kModelLevelTag, kModelLevelKind, model->GetLevel());
}

} // namespace sy
