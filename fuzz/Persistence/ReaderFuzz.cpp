// Feeds any bytes through the plan-file path: the "ZL" container, the block
// stream walked block by block, and the three-pass reader with readers that
// read every field and reference. Nothing may crash, hang or leak; failures
// must come out as exceptions.

#include "Persistence/spBlocks.h"
#include "Persistence/spBoxed.h"
#include "Persistence/spCompress.h"
#include "Persistence/spManagedObjects.h"
#include "Persistence/spReader.h"

#include <cstdint>
#include <memory>
#include <vector>

using namespace sy;

namespace
{
// Registration is tied to lifetime: the constructor registers the object with the reference
// manager and the destructor takes it out again. Copying is deleted because an implicit copy would
// skip Register yet still run Unregister.
class TFuzzNode : public TObject
{
    SY_CLASS(TFuzzNode, TObject)
public:
    TFuzzNode() { TspRefManager::Instance().Register(this); }
    ~TFuzzNode() override { TspRefManager::Instance().Unregister(this); }
    TFuzzNode(const TFuzzNode&) = delete;
    TFuzzNode& operator=(const TFuzzNode&) = delete;
    // Not owned: the objects are deleted one by one from the reader's created list, so shared or
    // cyclic references cause no double delete.
    std::vector<TObject*> Refs;
    std::string Text;
    // A double, so adding up to 64 extreme int32 values cannot overflow as an integer sum would.
    double Sum = 0;
};

class TFuzzLeaf : public TFuzzNode
{
    SY_CLASS(TFuzzLeaf, TFuzzNode)
};

class TFuzzReader : public TspObjectReader
{
    SY_CLASS(TFuzzReader, TspObjectReader)
public:
    TFuzzReader(const TClassInfo& cls, const char* sig, int32_t major, int32_t minor)
        : TspObjectReader(cls, sig, major, minor)
    {
    }
    // Gives null for a block whose signature is not the one this reader was registered with.
    // Otherwise PersistedClass picks the type, and both types derive from TFuzzNode, which the
    // static casts below rely on.
    std::unique_ptr<TObject> CreateInstance(const TspClassBlock& block) override
    {
        if (block.Signature != Signature())
            return nullptr;
        if (&PersistedClass() == &TFuzzLeaf::StaticClass())
            return std::make_unique<TFuzzLeaf>();
        return std::make_unique<TFuzzNode>();
    }
    bool ReadData(TspDataBlock& block, TObject* object) override
    {
        auto* n = static_cast<TFuzzNode*>(object);
        // every kind of field, in a tag-dependent order, until one fails
        for (int i = 0; i < 64 && !block.Eof(); ++i)
        {
            bool ok = false;
            // The tag shifts the starting case and i rotates it. Tag 4 at i = 0 reads an extended;
            // if the tag is still 4 at i = 1, the sum 5 falls to the default and reads a 4-byte
            // buffer.
            switch ((block.GetTag() + static_cast<uint32_t>(i)) % 6)
            {
            case 0:
            {
                int32_t v;
                ok = block.ReadInteger(v);
                n->Sum += v;
                break;
            }
            case 1:
            {
                std::string s;
                ok = block.ReadString(s);
                n->Text += s;
                break;
            }
            case 2:
            {
                double d;
                ok = block.ReadDouble(d);
                break;
            }
            case 3:
            {
                uint8_t b;
                ok = block.ReadByte(b);
                break;
            }
            case 4:
            {
                long double e;
                ok = block.ReadExtended(e);
                break;
            }
            default:
            {
                uint8_t buf[16];
                // The remainder is at most 16, the size of buf; tag 17 asks for zero bytes.
                ok = block.ReadBuffer(buf, block.GetTag() % 17);
                break;
            }
            }
            if (!ok)
                return false;
        }
        // Also reached with an empty block, or after 64 fields with data left over.
        return true;
    }
    bool ReadReferences(TspRefBlock& block, TObject* object) override
    {
        auto* n = static_cast<TFuzzNode*>(object);
        // Stores whatever ReadObject returns without dereferencing it.
        for (block.First(); !block.Eof(); block.Next())
            n->Refs.push_back(block.ReadObject());
        return true;
    }
};

class TFuzzLeafReader : public TFuzzReader
{
    SY_CLASS(TFuzzLeafReader, TFuzzReader)
public:
    using TFuzzReader::TFuzzReader;
};

// Built once on first use and shared by all later inputs. Signature "N" is registered as 1.0 and
// 1.2, so the version matters when a reader is chosen.
TspFilerHierarchy& Hierarchy()
{
    static TspFilerHierarchy* h = []
    {
        static TspFilerHierarchy hierarchy;
        hierarchy.RegisterReader(std::make_unique<TFuzzReader>(TFuzzNode::StaticClass(), "N", 1, 0));
        hierarchy.RegisterReader(std::make_unique<TFuzzReader>(TFuzzNode::StaticClass(), "N", 1, 2));
        hierarchy.RegisterReader(std::make_unique<TFuzzLeafReader>(TFuzzLeaf::StaticClass(), "L", 1, 0));
        RegisterPersistence(hierarchy); // "ObjState" and "bmp"
        return &hierarchy;
    }();
    return *h;
}

// Takes its own copy, since the stream consumes the bytes and the caller still needs them for
// TspReader.
void Walk(std::vector<uint8_t> bytes)
{
    TspBlockStream bs(std::make_unique<TspMemoryStream>(std::move(bytes)));
    // Each pass rewinds and decodes one block type, skipping the rest; a block with a type outside
    // 0 to 2 is skipped in all three.
    for (int32_t readType = 0; readType <= 2; ++readType)
    {
        bs.Reset();
        while (!bs.Eof())
        {
            bs.ReadHeader();
            if (bs.PendingType() == readType)
            {
                auto b = bs.ReadBlock();
                if (auto* d = dynamic_cast<TspDataBlock*>(b.get()))
                {
                    // boxed values, then whatever integers are left
                    while (ReadBoxedValue(*d))
                    {
                    }
                    int32_t v;
                    while (d->ReadInteger(v))
                    {
                    }
                    // Cloned after its fields are consumed, then dropped at once, which exercises
                    // copying and destruction.
                    auto clone = d->Clone();
                }
            }
            else
                bs.SkipBlock();
        }
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<uint8_t> bytes;
    try
    {
        bytes = TCompress_ZLIB::Decode(data, size);
    }
    catch (const Exception&)
    {
        // Without a decoded container there is nothing to walk or read.
        return 0;
    }
    // A failure here is swallowed so that the full reader still gets the same bytes. Other
    // exception types escape and end the run.
    try
    {
        Walk(bytes);
    }
    catch (const Exception&)
    {
    }
    try
    {
        TspReader reader(std::make_unique<TspMemoryStream>(std::move(bytes)), "fuzz", &Hierarchy());
        reader.Read(false);
        reader.GetRootObjects();
        // Runs only if reading succeeded; each temporary owner deletes its object while the reader
        // still exists.
        for (TObject* o : reader.CreatedObjects())
            std::unique_ptr<TObject> owned(o);
    }
    catch (const Exception&)
    {
        // the reader has freed what it created
    }
    return 0;
}
