// The bare three-pass read the plan-file benchmarks are held against: a
// block stream of plain objects of one class, one data and one reference
// block each, read by readers that read every field. Written once per
// program with the real stream writer, kept inflated and in its "ZL"
// container.
#pragma once

#include "Persistence/spCompress.h"
#include "Persistence/spFilers.h"
#include "Persistence/spReader.h"
#include "Persistence/spWriter.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace sy::bench
{

// Builds a chain of a million linked parts in memory, writes it through the real stream writer and
// keeps the resulting bytes both plain and compressed. All of this happens on the first call of
// BareSample; later calls return the same two buffers. The writer and the reader are a pair held
// by one shared hierarchy, so their signature, field order, tag and reference kind must change
// together.
constexpr int kBareObjects = 1000000;
constexpr uint32_t kBareTag = 0x10000001;
constexpr uint32_t kBareKind = 0x20000000;

class TBarePart : public TObject
{
    SY_CLASS(TBarePart, TObject)
public:
    // Copying is deleted below because an implicit copy would skip this registration, yet its
    // destructor would still unregister.
    TBarePart() { TspRefManager::Instance().Register(this); }
    ~TBarePart() override { TspRefManager::Instance().Unregister(this); }
    TBarePart(const TBarePart&) = delete;
    TBarePart& operator=(const TBarePart&) = delete;

    int32_t Number = 0;
    std::string Name;
    double X = 0, Y = 0, Width = 0, Height = 0;
    bool Visible = true;
    // Not owned: in BareSample the vector of parts owns the target.
    TBarePart* Next = nullptr;
};

class TBareReader : public TspObjectReader
{
    SY_CLASS(TBareReader, TspObjectReader)
public:
    TBareReader() : TspObjectReader(TBarePart::StaticClass(), "BenchPart", 1, 0) {}
    std::unique_ptr<TObject> CreateInstance(const TspClassBlock& block) override
    {
        return block.Signature == Signature() ? std::make_unique<TBarePart>() : nullptr;
    }
    bool ReadData(TspDataBlock& b, TObject* o) override
    {
        auto* p = static_cast<TBarePart*>(o);
        // The reads must follow the order of TBareWriter::Write. The chain stops at the first
        // failure, so the fields after it keep their earlier values.
        return b.GetTag() == kBareTag && b.ReadInteger(p->Number) && b.ReadString(p->Name) &&
               b.ReadDouble(p->X) && b.ReadDouble(p->Y) && b.ReadDouble(p->Width) && b.ReadDouble(p->Height) &&
               b.ReadBoolean(p->Visible);
    }
    bool ReadReferences(TspRefBlock& b, TObject* o) override
    {
        if (b.Tag != kBareTag || b.Kind != kBareKind)
            return false;
        // The cast is unchecked and relies on the stream holding only parts; a null stays null.
        static_cast<TBarePart*>(o)->Next = static_cast<TBarePart*>(b.ReadObject());
        return true;
    }
};

class TBareWriter : public TspObjectWriter
{
    SY_CLASS(TBareWriter, TspObjectWriter)
public:
    TBareWriter() : TspObjectWriter(TBarePart::StaticClass(), "BenchPart", 1, 0) {}
    void Write(TObject* o) override
    {
        auto* p = static_cast<TBarePart*>(o);
        BlockWriter->WriteInteger(kBareTag, p->Number, 15);
        BlockWriter->WriteString(kBareTag, p->Name, 15);
        BlockWriter->WriteDouble(kBareTag, p->X, 15);
        BlockWriter->WriteDouble(kBareTag, p->Y, 15);
        BlockWriter->WriteDouble(kBareTag, p->Width, 15);
        BlockWriter->WriteDouble(kBareTag, p->Height, 15);
        BlockWriter->WriteBoolean(kBareTag, p->Visible, 15);
        WriteObjectReference(*BlockWriter, kBareTag, kBareKind, p->Next);
    }
};

inline TspFilerHierarchy& BareHierarchy()
{
    static TspFilerHierarchy h;
    static bool registered = false;
    // Later calls skip this, so the pair is registered just once.
    if (!registered)
    {
        h.RegisterReader(std::make_unique<TBareReader>());
        h.RegisterWriter(std::make_unique<TBareWriter>());
        registered = true;
    }
    return h;
}

struct TBareSample
{
    std::vector<uint8_t> Stream;
    std::vector<uint8_t> Container;
};

// kBareObjects parts, each naming the one before it.
inline const TBareSample& BareSample()
{
    static const TBareSample sample = []
    {
        std::vector<std::unique_ptr<TBarePart>> parts;
        parts.reserve(kBareObjects);
        for (int i = 0; i < kBareObjects; ++i)
        {
            auto p = std::make_unique<TBarePart>();
            p->Number = i;
            // Names repeat after 977 parts: part 977 is "Mauerwerk 0" again, like part 0.
            p->Name = "Mauerwerk " + std::to_string(i % 977);
            p->X = i * 0.25;
            p->Y = i * 0.5;
            // Runs from 240 to 256: part 16 gets 256, part 17 gets 240 again.
            p->Width = 240 + i % 17;
            p->Height = 113;
            p->Visible = (i % 3) != 0;
            // The first part keeps a null Next. The pointers stay valid as the vector moves only
            // its unique_ptrs, not the parts.
            if (!parts.empty())
                p->Next = parts.back().get();
            parts.push_back(std::move(p));
        }
        TspMemoryStream out(0);
        TspStreamWriter w(out, &BareHierarchy());
        for (auto& p : parts)
            w.WriteObject(p.get());
        // Next points backwards, so the whole chain can be reached from the last part, 999999,
        // down to part 0.
        w.AddRoot(parts.back().get());
        w.Flush();
        TBareSample s;
        // The sample keeps bytes only; the parts are freed when the lambda returns.
        s.Stream = out.Memory()->Bytes();
        s.Container = TCompress_ZLIB::Encode(s.Stream.data(), s.Stream.size());
        return s;
    }();
    return sample;
}

} // namespace sy::bench
