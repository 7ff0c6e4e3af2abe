/*
 * Holds, reads and writes the root object of a viewer file, which links a model and owns a set of
 * additional parts. Writing has two halves: WriteTree and WriteObjects hand the objects to the
 * writer, while the writer classes put down each record with its references under kind codes. The
 * readers create an empty instance when the signature fits and then fill its slots by those same
 * codes, so codes and field order must agree on both sides. The classes of the database and the
 * plants have to be set before reading, or references to them are refused.
 */
#include "Model/modViewerFile.h"

#include "Persistence/spAdoption.h"
#include "Persistence/spBitmap.h"
#include "Persistence/spBlocks.h"
#include "Persistence/spManagedObjects.h"
#include "Persistence/spRefManager.h"
#include "Persistence/spWriter.h"
#include "Root/wModel.h"
#include "Users/usrUsers.h"

namespace sy
{

namespace
{
TViewerPartClasses& PartClasses()
{
    // Built on first use, so a module can set the classes from its start code without depending on
    // the order in which globals are initialised.
    static TViewerPartClasses classes;
    return classes;
}

// Frees a part its holder gives up; a database is a managed object and goes
// through the registry's safe release.
template <class T> void ReleasePart(std::unique_ptr<T>& part, bool owned)
{
    if (!part)
        return;
    // A part that is merely linked has its pointer dropped. Left in the unique_ptr it would be
    // deleted with the slot, although it belongs to someone else.
    if (!owned)
    {
        (void)part.release();
        return;
    }
    FreePart(std::move(part));
}
} // namespace

void SetViewerPartClasses(const TViewerPartClasses& classes)
{
    // Both entries are replaced together: setting one class and leaving the other null makes the
    // other kind unavailable again.
    PartClasses() = classes;
}

const TViewerPartClasses& ViewerPartClasses()
{
    return PartClasses();
}

// --- additional data ------------------------------------------------------------------

TViewerAdditionalData::TViewerAdditionalData(bool ownsParts) : OwnsParts(ownsParts)
{
    TspRefManager::Instance().Register(this);
}

TViewerAdditionalData::~TViewerAdditionalData()
{
    // The slots are emptied here because the members' own destructors would delete the parts even
    // when OwnsParts is false.
    ReleasePart(Plants, OwnsParts);
    ReleasePart(MaterialDatabase, OwnsParts);
    ReleasePart(User, OwnsParts);
    ReleasePart(Picture, OwnsParts);
    ReleasePart(Logo, OwnsParts);
    TspRefManager::Instance().Unregister(this);
}

void TViewerAdditionalData::WriteObjects(TspWriter& writer)
{
    // A picture made in memory, or taken over from a read, has no id: it is
    // written and referred to only once registered (a bitmap leaves the
    // registry when it is freed).
    for (TspBitmap* picture : {Picture.get(), Logo.get()})
        if (picture)
            TspRefManager::Instance().Register(picture);
    // The version numbers written here are the ones the reader and writer of this class are
    // constructed with; change them together.
    writer.WriteObjectVersion(this, 1, 1);
    if (Picture)
        writer.WriteObjectVersion(Picture.get(), 1, 0);
    if (Logo)
        writer.WriteObjectVersion(Logo.get(), 1, 0);
    if (MaterialDatabase)
        writer.WriteObject(MaterialDatabase.get());
    if (User)
    {
        writer.WriteObjectVersion(User.get(), 1, 1);
        // The user's picture is an object of its own, apart from Picture and Logo, and follows
        // directly after its user.
        if (User->Picture())
            writer.WriteObjectVersion(User->Picture(), 1, 0);
    }
    if (Plants)
        writer.WriteObject(Plants.get());
}

// --- viewer file ----------------------------------------------------------------------

TViewerFile::TViewerFile() = default;

TViewerFile::~TViewerFile()
{
    // The additional data is the one thing to free; fModel is a plain link and stays untouched.
    if (fAdditionalData)
        FreePart(std::move(fAdditionalData));
}

// The old pointer is released before reset, which would otherwise delete data that now belongs to
// the document. Null leaves the file without additional data.
void TViewerFile::SetAdditionalData(TViewerAdditionalData* data)
{
    // The opener has taken the previous data; only the link goes.
    if (fAdditionalData)
        DisownPart(fAdditionalData.release());
    fAdditionalData.reset(data);
}

void TViewerFile::WriteTree(TspWriter& writer)
{
    writer.WriteObjectVersion(this, 1, 0);
    if (fModel)
        fModel->WriteTree(writer);
    if (fAdditionalData)
        fAdditionalData->WriteObjects(writer);
}

// Two passes let a model win wherever it stands: with the roots viewer file, model the first pass
// already returns the second entry. Null entries are skipped, and a derived class does not match.
TObject* FindFileRoot(const std::vector<TObject*>& roots)
{
    for (TObject* o : roots)
        if (o && &o->ClassType() == &TModel::StaticClass())
            return o;
    for (TObject* o : roots)
        if (o && &o->ClassType() == &TViewerFile::StaticClass())
            return o;
    return nullptr;
}

// --- records --------------------------------------------------------------------------

namespace
{
// Only the first entry of the block counts. An empty block yields null, which the readers take as
// "nothing referenced" and not as an error.
TObject* ViewerFileFirstObject(TspRefBlock& block)
{
    block.First();
    return block.Eof() ? nullptr : block.ReadObject();
}
} // namespace

TViewerFileReader::TViewerFileReader() : TspObjectReader(TViewerFile::StaticClass(), "SYVFile", 1, 0) {}

std::unique_ptr<TObject> TViewerFileReader::CreateInstance(const TspClassBlock& block)
{
    if (block.Signature != Signature())
        return nullptr;
    return wCreate<TViewerFile>();
}

bool TViewerFileReader::ReadReferences(TspRefBlock& block, TObject* object)
{
    auto* file = dynamic_cast<TViewerFile*>(object);
    if (!file || block.Tag != kViewerGroup)
        return false;
    TObject* candidate = ViewerFileFirstObject(block);
    switch (block.Kind)
    {
    case 0x20000002:
    {
        // The model is linked, never owned: a second reference replaces the
        // link and frees nothing. Another class is refused.
        auto* model = dynamic_cast<TModel*>(candidate);
        // A null candidate passes this test and clears the link.
        if (candidate && !model)
            return false;
        file->SetModel(model);
        return true;
    }
    case 0x20000006:
        // An empty reference clears the slot and frees what it held; this still counts as a
        // successful read.
        if (!candidate)
        {
            if (file->AdditionalDataSlot())
                FreePart(std::move(file->AdditionalDataSlot()));
            return true;
        }
        return AdoptPart(candidate, file, file->AdditionalDataSlot());
    default:
        return false;
    }
}

TViewerFileWriter::TViewerFileWriter() : TspObjectWriter(TViewerFile::StaticClass(), "SYVFile", 1, 0) {}

void TViewerFileWriter::Write(TObject* object)
{
    auto* file = static_cast<TViewerFile*>(object);
    // References are written for null parts too. The kind codes must match the switch in
    // TViewerFileReader::ReadReferences.
    WriteObjectReference(*BlockWriter, kViewerGroup, 0x20000002, file->GetModel());
    WriteObjectReference(*BlockWriter, kViewerGroup, 0x20000006, file->GetAdditionalData());
}

TViewerAdditionalDataReader::TViewerAdditionalDataReader()
    : TspObjectReader(TViewerAdditionalData::StaticClass(), "SYVAdd", 1, 1)
{
}

std::unique_ptr<TObject> TViewerAdditionalDataReader::CreateInstance(const TspClassBlock& block)
{
    if (block.Signature != Signature())
        return nullptr;
    // Data created by a read owns its parts, so whatever is adopted while reading is freed with
    // it.
    return std::make_unique<TViewerAdditionalData>(true);
}

bool TViewerAdditionalDataReader::ReadData(TspDataBlock& block, TObject* object)
{
    auto* data = dynamic_cast<TViewerAdditionalData*>(object);
    if (!data || block.GetTag() != kViewerGroup)
        return false;
    // A value not read keeps its previous content; the item is accepted.
    if (block.ReadString(data->TitleText))
        block.ReadInteger(data->Number);
    return true;
}

namespace
{
// The referenced object becomes the part; nothing referenced clears it.
template <class T> bool TakePart(TObject* candidate, TViewerAdditionalData& data, std::unique_ptr<T>& slot)
{
    if (!candidate)
    {
        ReleasePart(slot, data.OwnsParts);
        return true;
    }
    return AdoptPart(candidate, &data, slot);
}

// The slot's type is plain TObject and cannot sort out a wrong class, so the candidate is checked
// against the registered one. Clearing works even when no class is registered.
bool TakeGenericPart(TObject* candidate, const TClassInfo* cls, TViewerAdditionalData& data,
                     std::unique_ptr<TObject>& slot)
{
    if (!candidate)
    {
        ReleasePart(slot, data.OwnsParts);
        return true;
    }
    if (!cls || !candidate->InheritsFrom(*cls))
        return false;
    return AdoptPart(candidate, &data, slot);
}
} // namespace

bool TViewerAdditionalDataReader::ReadReferences(TspRefBlock& block, TObject* object)
{
    auto* data = dynamic_cast<TViewerAdditionalData*>(object);
    if (!data || block.Tag != kViewerGroup)
        return false;
    // The object is fetched before the kind is looked at; an unknown kind then refuses the block.
    TObject* candidate = ViewerFileFirstObject(block);
    switch (block.Kind)
    {
    case 0x20000003:
        return TakePart(candidate, *data, data->User);
    case 0x20000004:
        return TakePart(candidate, *data, data->Picture);
    case 0x20000005:
        return TakeGenericPart(candidate, ViewerPartClasses().MaterialDatabase, *data, data->MaterialDatabase);
    case 0x20000007:
        return TakePart(candidate, *data, data->Logo);
    case 0x20000008:
        return TakeGenericPart(candidate, ViewerPartClasses().Plants, *data, data->Plants);
    default:
        return false;
    }
}

TViewerAdditionalDataWriter::TViewerAdditionalDataWriter()
    : TspObjectWriter(TViewerAdditionalData::StaticClass(), "SYVAdd", 1, 1)
{
}

// The title must stay ahead of the number, because ReadData takes them in this order.
void TViewerAdditionalDataWriter::Write(TObject* object)
{
    auto* data = static_cast<TViewerAdditionalData*>(object);
    TspBlockWriter& w = *BlockWriter;
    WriteObjectReference(w, kViewerGroup, 0x20000003, data->User.get());
    WriteObjectReference(w, kViewerGroup, 0x20000004, data->Picture.get());
    WriteObjectReference(w, kViewerGroup, 0x20000005, data->MaterialDatabase.get());
    WriteObjectReference(w, kViewerGroup, 0x20000007, data->Logo.get());
    WriteObjectReference(w, kViewerGroup, 0x20000008, data->Plants.get());
    w.WriteString(kViewerGroup, data->TitleText, IspFieldWriter::DefaultX);
    w.WriteInteger(kViewerGroup, data->Number, IspFieldWriter::DefaultX);
}

// Both classes need their pair here: the record of the viewer file refers to the additional data,
// which has a record of its own.
void RegisterViewerFileFilers(TspFilerHierarchy& hierarchy)
{
    hierarchy.RegisterReader(std::make_unique<TViewerFileReader>());
    hierarchy.RegisterWriter(std::make_unique<TViewerFileWriter>());
    hierarchy.RegisterReader(std::make_unique<TViewerAdditionalDataReader>());
    hierarchy.RegisterWriter(std::make_unique<TViewerAdditionalDataWriter>());
}

} // namespace sy
