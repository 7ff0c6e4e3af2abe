#include "App/syApp.h"

#include "Controllers/ctrlDocuments.h"
#include "Framework/UpdateLocks.h"
#include "Framework/UpdateManager.h"
#include "Geometry2D/geoShells2D.h"
#include "Model/modViewerFile.h"
#include "Persistence/spAdoption.h"
#include "Persistence/spCompress.h"
#include "Persistence/spFilers.h"
#include "Persistence/spReader.h"
#include "Persistence/spRefManager.h"
#include "Persistence/spStreams.h"
#include "Root/wModel.h"
#include "Root/wObjects.h"
#include "Root/wTimeStamps.h"
#include "Shell/syFileLock.h"
#include "Shell/syShellServices.h"
#include "Utils/utlAssert.h"
#include "Utils/utlFileOpen.h"
#include "Utils/utlLongWork.h"
#include "Utils/utlMessageSink.h"

#include <algorithm>
#include <filesystem>
#include <optional>

namespace sy
{

namespace
{

std::unique_ptr<TSYApp>& Singleton()
{
    static std::unique_ptr<TSYApp> app;
    return app;
}

const char* const FormatNotRead = "Das Dateiformat konnte nicht gelesen werden!";

// The objects a read created that no owner took: neither a part an owner
// claimed nor a child in an owner's list. They are the caller's memory.
std::vector<std::unique_ptr<TObject>> Unowned(const TspReader& reader)
{
    std::vector<std::unique_ptr<TObject>> result;
    for (TObject* o : reader.CreatedObjects())
    {
        auto* child = dynamic_cast<TwObject*>(o);
        if (!IsPartClaimed(o) && !(child && child->Holder()))
            result.emplace_back(o);
        TutlLongWork::Step();
    }
    return result;
}

// Takes the object out of the list; nullptr when it is not there.
std::unique_ptr<TObject> Take(std::vector<std::unique_ptr<TObject>>& objects, TObject* object)
{
    auto it =
        std::find_if(objects.begin(), objects.end(), [object](const auto& o) { return o.get() == object; });
    if (!object || it == objects.end())
        return nullptr;
    std::unique_ptr<TObject> taken = std::move(*it);
    objects.erase(it);
    return taken;
}

// Frees in reverse order of creation: what was made later may point to
// what was made before, never the other way round.
void FreeAll(std::vector<std::unique_ptr<TObject>>& objects)
{
    while (!objects.empty())
    {
        std::unique_ptr<TObject> last = std::move(objects.back());
        objects.pop_back();
        // an object its owner freed already has left the registry
        if (!TspRefManager::Instance().IsRegistered(last.get()))
            (void)last.release();
        TutlLongWork::Step();
    }
}

void ThawStamps()
{
    if (TwLockedTimeStamps* stamps = TwLockedTimeStamps::InstanceIfAny())
        stamps->UnlockAll();
}

std::unique_ptr<TModel> AsModel(std::unique_ptr<TObject> object)
{
    if (!object)
        return nullptr;
    SY_ASSERT(&object->ClassType() == &TModel::StaticClass(), "not a model");
    return std::unique_ptr<TModel>(static_cast<TModel*>(object.release()));
}

// What a walk over the block headers of a plan file's content finds, before
// the reader looks inside the blocks.
enum class TBlockWalk : uint8_t
{
    // the first header is none of a block: no plan file
    NoBlockStream,
    // every block lies inside the content
    Whole,
    // the content ends inside a block (or inside its header)
    EndsInsideABlock,
    // a header no writer makes (a negative size, a block of a known type
    // shorter than its header)
    BadHeader
};

// Walks the headers as every pass of the reader does (type and size, then
// the size's bytes) and leaves the stream at its start.
TBlockWalk WalkBlockHeaders(TspStream& stream)
{
    constexpr int32_t kHeaderSize = 25; // the bytes of a block after its size
    const int64_t size = stream.GetSize();
    auto integerAt = [](const uint8_t* bytes)
    {
        return static_cast<int32_t>(static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
                                    static_cast<uint32_t>(bytes[2]) << 16 |
                                    static_cast<uint32_t>(bytes[3]) << 24);
    };
    TBlockWalk walk = TBlockWalk::Whole;
    for (int64_t at = 0; at < size;)
    {
        uint8_t header[8];
        stream.RawSeek(at);
        if (size - at < 8 || stream.RawRead(header, 8) != 8)
        {
            walk = at == 0 ? TBlockWalk::NoBlockStream : TBlockWalk::EndsInsideABlock;
            break;
        }
        const int32_t type = integerAt(header);
        const int32_t length = integerAt(header + 4);
        const bool known = type >= 0 && type <= 2;
        if (at == 0 && (!known || length < kHeaderSize))
        {
            walk = TBlockWalk::NoBlockStream;
            break;
        }
        if (length < 0 || (known && length < kHeaderSize))
        {
            walk = TBlockWalk::BadHeader;
            break;
        }
        if (length > size - at - 8)
        {
            walk = TBlockWalk::EndsInsideABlock;
            break;
        }
        at += 8 + length;
    }
    stream.RawSeek(0);
    return walk;
}

std::string DamagedFileText(const std::string& fileName, const char* what)
{
    std::string text("Die Datei \"");
    text.append(fileName);
    text.append("\" ist besch\xC3\xA4"
                "digt: ");
    text.append(what);
    text.append(".");
    return text;
}

// The container's failure as the user reads it.
EPlanFileContentError ContainerFailure(const std::string& fileName, const ECompressionError& error)
{
    switch (error.Failure())
    {
    case TCompressionFailure::Cut:
        return EPlanFileContentError(DamagedFileText(fileName, "sie endet vorzeitig"));
    case TCompressionFailure::Damaged:
        return EPlanFileContentError(DamagedFileText(fileName, "ihre komprimierten Daten sind fehlerhaft"));
    case TCompressionFailure::BadSize:
        return EPlanFileContentError(DamagedFileText(fileName, "die Gr\xC3\xB6\xC3\x9F"
                                                               "e ihres Inhalts ist ung\xC3\xBCltig"));
    case TCompressionFailure::NoMemory:
        return EPlanFileContentError("Die Datei \"" + fileName +
                                     "\" kann nicht gelesen werden: nicht genug Speicher.");
    case TCompressionFailure::Other:
        break;
    }
    // the inflater could not start: nothing says the file is damaged
    return EPlanFileContentError("Die Datei \"" + fileName + "\" kann nicht gelesen werden: " + error.what() +
                                 ".");
}

} // namespace

std::string ReadingStatusText(const std::string& fileName)
{
    // appended piece by piece: GCC 12 at -O3 reports a false overlap
    // (-Wrestrict) for replacing inside a literal's copy
    std::string text("Datei ");
    text.append(fileName);
    text.append(" wird gelesen...");
    return text;
}

std::string CannotOpenFileMessage(const std::string& fileName)
{
    std::string text("Die Datei \"");
    text.append(fileName);
    text.append("\" konnte nicht geöffnet werden, sie ist vielleicht beschädigt oder "
                "von einem anderen Benutzer geöffnet!");
    return text;
}

std::string ReadFailureMessage(const std::exception& error)
{
    if (dynamic_cast<const ECompressionError*>(&error))
        return error.what();
    // the block stream ran out inside a block: whatever the file is, it is
    // no block stream this reader can read
    if (dynamic_cast<const EspOutOfBlock*>(&error))
        return FormatNotRead;
    // the reader's text, without the place in the source that raised it
    if (const auto* level = dynamic_cast<const EspLevelIncompatibilty*>(&error))
        return level->Text();
    return {};
}

std::string OpenFailureMessage(const std::string& fileName, const std::exception& error, bool oneLine)
{
    // the file was never read: its one reason names the file
    if (dynamic_cast<const EFileOpenError*>(&error) || dynamic_cast<const EPlanFileContentError*>(&error))
        return error.what();
    if (std::string reason = ReadFailureMessage(error); !reason.empty())
        return fileName + (oneLine ? ": " : "\n\n") + reason;
    std::string text = CannotOpenFileMessage(fileName);
    const std::string detail = error.what();
    if (!detail.empty())
        text.append(oneLine ? " (" + detail + ")" : "\n\n" + detail);
    return text;
}

TDocument* OpenFileOrMessage(TSYApp& app, const std::string& fileName, TModel*& root, std::string& message)
{
    root = nullptr;
    message.clear();
    TDocument* document = nullptr;
    {
        TMessageCollector shown;
        try
        {
            document = app.OpenFile(fileName, root);
        }
        catch (const std::exception& e)
        {
            message = OpenFailureMessage(fileName, e, true);
            return nullptr;
        }
        if (document && root)
            return document;
        message = shown.First.empty() ? CannotOpenFileMessage(fileName) : fileName + ": " + shown.First;
    }
    if (document)
        app.RemoveDocument(document);
    root = nullptr;
    return nullptr;
}

TSYApp& TSYApp::Instance()
{
    if (!Singleton())
        Singleton() = std::make_unique<TSYApp>();
    return *Singleton();
}

TSYApp& TSYApp::CreateInstance(TspFilerHierarchy* hierarchy)
{
    if (!Singleton())
        Singleton() = std::make_unique<TSYApp>(hierarchy);
    return *Singleton();
}

TSYApp* TSYApp::InstanceIfAny() noexcept
{
    return Singleton().get();
}

void TSYApp::DestroySingleton()
{
    auto doomed = std::move(Singleton());
    doomed.reset();
}

TSYApp::TSYApp(TspFilerHierarchy* hierarchy) : fHierarchy(hierarchy) {}

TSYApp::~TSYApp()
{
    SY_ASSERT_NOTHROW(Singleton().get() != this, "");
    // newest first, as windows close
    while (!fDocuments.empty())
    {
        std::unique_ptr<TDocument> last = std::move(fDocuments.back());
        fDocuments.pop_back();
    }
}

bool TSYApp::HoldsFile(const std::string& fileName) const
{
    for (const std::unique_ptr<TDocument>& document : fDocuments)
    {
        const auto* model = dynamic_cast<const TModel*>(document->Model());
        if (!model || model->GetFileName().empty())
            continue;
        std::error_code failed;
        if (model->GetFileName() == fileName ||
            std::filesystem::equivalent(model->GetFileName(), fileName, failed))
            return true;
    }
    return false;
}

TObject* TSYApp::FindRootOfClass(const std::vector<TObject*>& objects, const TClassInfo& cls)
{
    for (TObject* o : objects)
        if (o && &o->ClassType() == &cls)
            return o;
    return nullptr;
}

TDocument* TSYApp::OpenFile(const std::string& fileName, TModel*& root)
{
    root = nullptr;
    if (!IsPlanFileName(fileName))
        return nullptr;
    // nobody may write the file while it is read (raises when another holds it)
    std::unique_ptr<IFileLock> lock;
    try
    {
        lock = LockFile(fileName);
    }
    catch (const EFileLockError& e)
    {
        // the holder is this program's own window on the file: "another
        // process" would send the user looking for one that is not there
        if (e.Failure() == TFileOpenFailure::InUse && HoldsFile(fileName))
            throw EFileLockError(fileName, TFileOpenFailure::OpenHere);
        throw;
    }
    // read through the descriptor that holds the lock: on network shares a
    // second one may be refused while the lock is held
    // The file is read and inflated whole before the reader's passes begin,
    // seconds for a large one: the reader's progress shows from here on, and
    // the reader's own takes over the same window.
    TspProgressForm loading;
    loading.Start(fileName, 0);
    try
    {
        // the current bar moves with the inflation (by the file's bytes
        // consumed); the overall bar is the reader's, from 0 on
        auto inflating = [&loading](int64_t consumed, int64_t total)
        {
            TutlLongWork::Step();
            const int bar = int(consumed * loading.CurrentMax / std::max<int64_t>(total, 1));
            if (bar == loading.CurrentBar)
                return;
            loading.CurrentBar = bar;
            if (IspProgressView* view = TspProgressForm::View())
                view->ProgressChanged(loading);
        };
        std::unique_ptr<TspBufferedStream> stream;
        bool compressed = false;
        try
        {
            // the windows paint between the bar's tenths as well
            TutlLongWork inflation{TutlLongWork::TOwnProgress{}};
            stream = lock && lock->Handle() >= 0
                         ? OpenPlanFile(lock->Handle(), fileName, inflating, &compressed)
                         : OpenPlanFile(fileName, &compressed);
        }
        catch (const ECompressionError& e)
        {
            throw ContainerFailure(fileName, e);
        }
        if (stream->GetSize() == 0)
            throw EPlanFileContentError("Die Datei \"" + fileName + "\" ist leer.");
        // A block stream that breaks off is a plan file damaged when it
        // came out of a container or began with a block: "the format could
        // not be read" would send the user after a program that writes
        // another format.
        const TBlockWalk walk = WalkBlockHeaders(*stream);
        try
        {
            return ReadDocument(std::move(stream), fileName, root);
        }
        catch (const EspOutOfBlock&)
        {
            if (walk == TBlockWalk::NoBlockStream && !compressed)
                throw;
            // a container's content has the size the container gives: a
            // block that runs past its end has a damaged header, not a cut
            const bool cut = walk == TBlockWalk::EndsInsideABlock && !compressed;
            throw EPlanFileContentError(
                DamagedFileText(fileName, cut ? "ihr Inhalt endet vorzeitig" : "ihr Inhalt ist fehlerhaft"));
        }
    }
    catch (...)
    {
        loading.Hide();
        throw;
    }
}

TDocument* TSYApp::ReadDocument(std::unique_ptr<TspBufferedStream> stream, const std::string& fileName,
                                TModel*& root)
{
    root = nullptr;
    TUpdateManager* manager = TUpdateManager::Instance();
    TUpdateLocks* locks = TUpdateLocks::Instance();
    TwObjectTable& table = TwObjectTable::Instance();
    std::vector<std::unique_ptr<TObject>> unowned;
    std::vector<TObject*> roots;
    // The read and what follows it (the model taken into a document, its
    // relations rebuilt) take seconds on a large file, much of it after the
    // reader's progress window has gone: the windows paint meanwhile.
    std::optional<TutlLongWork> settling;

    SuspendShellUpdates();
    try
    {
        manager->PushStatusText(ReadingStatusText(fileName));
        try
        {
            manager->Suspend();
            locks->BeginSuspend();
            table.BeginLoad();
            try
            {
                auto reader = std::make_unique<TspReader>(std::move(stream), fileName, fHierarchy);
                settling.emplace();
                {
                    // the reader's progress shows wherever a view for it is
                    // installed (the program's); without one it costs
                    // nothing. The windows paint at the reader's steps too.
                    TutlLongWork reading{TutlLongWork::TOwnProgress{}};
                    reader->Read(true);
                }
                roots = reader->GetRootObjects();
                unowned = Unowned(*reader);
            }
            catch (...)
            {
                locks->EndSuspend();
                manager->Resume();
                manager->PopStatusText();
                table.EndLoad();
                throw;
            }
            locks->EndSuspend();
            manager->Resume();
            manager->PopStatusText();
            table.EndLoad();
        }
        catch (...)
        {
            ResumeShellUpdates();
            throw;
        }
        ResumeShellUpdates();
    }
    catch (...)
    {
        // a read that failed freed what it created; nothing is left to thaw
        ThawStamps();
        throw;
    }

    // Only unowned roots can be taken: anything else belongs to an owner.
    auto isUnowned = [&unowned](TObject* o)
    { return std::any_of(unowned.begin(), unowned.end(), [o](const auto& u) { return u.get() == o; }); };
    std::unique_ptr<TModel> model;
    std::unique_ptr<TViewerAdditionalData> viewerData;
    if (TObject* found = FindRootOfClass(roots, TModel::StaticClass()); found && isUnowned(found))
        model = AsModel(Take(unowned, found));
    else if (auto* file = static_cast<TViewerFile*>(FindRootOfClass(roots, TViewerFile::StaticClass()));
             file && file->GetModel() && isUnowned(file->GetModel()) &&
             &file->GetModel()->ClassType() == &TModel::StaticClass())
    {
        // the viewer file only links its model; its data goes to the document
        model = AsModel(Take(unowned, file->GetModel()));
        viewerData.reset(file->AdditionalDataSlot().release());
        file->SetModel(nullptr);
    }
    if (fUntakenRoots)
    {
        std::vector<TObject*> untaken;
        for (TObject* r : roots)
            if (r && isUnowned(r))
                untaken.push_back(r);
        fUntakenRoots(untaken);
    }
    // the viewer file and whatever else no owner took
    FreeAll(unowned);
    if (!model)
    {
        ThawStamps();
        // a file that is no plan file is an error, not a notice
        MessageSink().ShowError(FormatNotRead);
        return nullptr;
    }
    // the document's root has no owner, whatever its record named (that
    // object went with the rest above)
    model->SetOwner(nullptr);
    model->SetFileName(fileName);
    TModel* raw = model.get();
    TDocument* document = AddDocument(std::move(model));
    if (viewerData)
        document->SetViewerData(std::move(viewerData));
    root = raw;
    return document;
}

TDocument* TSYApp::AddDocument(std::unique_ptr<TModel> model)
{
    SY_ASSERT(model != nullptr, "a document needs a model");
    TModel* raw = model.get();
    std::unique_ptr<TDocument> document = TDocument::Open(std::move(model));
    TDocument* result = document.get();
    fDocuments.push_back(std::move(document));
    raw->Activate();
    return result;
}

void TSYApp::RemoveDocument(TDocument* document)
{
    auto it = std::find_if(fDocuments.begin(), fDocuments.end(),
                           [document](const auto& d) { return d.get() == document; });
    if (it == fDocuments.end())
        return;
    std::unique_ptr<TDocument> doomed = std::move(*it);
    fDocuments.erase(it);
}

} // namespace sy
