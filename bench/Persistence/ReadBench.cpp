// Reading a generated plan stream of 1,000,000 objects (one class, one data
// and one reference block each, inside the "ZL" container): (a) inflation
// alone, (b) inflation plus the three passes with readers that read every
// field. Both report MB/s of block stream (bytes_per_second).

#include "Persistence/spCompress.h"
#include "Persistence/spReader.h"
#include "Persistence/spWriter.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

using namespace sy;

namespace
{
constexpr int kObjects = 1000000;
constexpr uint32_t kTag = 0x10000001;
constexpr uint32_t kKind = 0x20000000;

class TBenchPart : public TObject
{
    SY_CLASS(TBenchPart, TObject)
public:
    TBenchPart() { TspRefManager::Instance().Register(this); }
    ~TBenchPart() override { TspRefManager::Instance().Unregister(this); }
    TBenchPart(const TBenchPart&) = delete;
    TBenchPart& operator=(const TBenchPart&) = delete;

    int32_t Number = 0;
    std::string Name;
    double X = 0, Y = 0, Width = 0, Height = 0;
    bool Visible = true;
    TBenchPart* Next = nullptr;
};

class TBenchReader : public TspObjectReader
{
    SY_CLASS(TBenchReader, TspObjectReader)
public:
    TBenchReader() : TspObjectReader(TBenchPart::StaticClass(), "BenchPart", 1, 0) {}
    std::unique_ptr<TObject> CreateInstance(const TspClassBlock& block) override
    {
        return block.Signature == Signature() ? std::make_unique<TBenchPart>() : nullptr;
    }
    bool ReadData(TspDataBlock& b, TObject* o) override
    {
        auto* p = static_cast<TBenchPart*>(o);
        return b.GetTag() == kTag && b.ReadInteger(p->Number) && b.ReadString(p->Name) &&
               b.ReadDouble(p->X) && b.ReadDouble(p->Y) && b.ReadDouble(p->Width) &&
               b.ReadDouble(p->Height) && b.ReadBoolean(p->Visible);
    }
    bool ReadReferences(TspRefBlock& b, TObject* o) override
    {
        if (b.Tag != kTag || b.Kind != kKind)
            return false;
        static_cast<TBenchPart*>(o)->Next = static_cast<TBenchPart*>(b.ReadObject());
        return true;
    }
};

class TBenchWriter : public TspObjectWriter
{
    SY_CLASS(TBenchWriter, TspObjectWriter)
public:
    TBenchWriter() : TspObjectWriter(TBenchPart::StaticClass(), "BenchPart", 1, 0) {}
    void Write(TObject* o) override
    {
        auto* p = static_cast<TBenchPart*>(o);
        BlockWriter->WriteInteger(kTag, p->Number, 15);
        BlockWriter->WriteString(kTag, p->Name, 15);
        BlockWriter->WriteDouble(kTag, p->X, 15);
        BlockWriter->WriteDouble(kTag, p->Y, 15);
        BlockWriter->WriteDouble(kTag, p->Width, 15);
        BlockWriter->WriteDouble(kTag, p->Height, 15);
        BlockWriter->WriteBoolean(kTag, p->Visible, 15);
        WriteObjectReference(*BlockWriter, kTag, kKind, p->Next);
    }
};

TspFilerHierarchy& Hierarchy()
{
    static TspFilerHierarchy h;
    static bool registered = false;
    if (!registered)
    {
        h.RegisterReader(std::make_unique<TBenchReader>());
        h.RegisterWriter(std::make_unique<TBenchWriter>());
        registered = true;
    }
    return h;
}

struct Sample
{
    std::vector<uint8_t> Container;
    int64_t StreamSize = 0;
};

const Sample& GetSample()
{
    static const Sample sample = []
    {
        std::vector<std::unique_ptr<TBenchPart>> parts;
        parts.reserve(kObjects);
        for (int i = 0; i < kObjects; ++i)
        {
            auto p = std::make_unique<TBenchPart>();
            p->Number = i;
            p->Name = "Mauerwerk " + std::to_string(i % 977);
            p->X = i * 0.25;
            p->Y = i * 0.5;
            p->Width = 240 + i % 17;
            p->Height = 113;
            p->Visible = (i % 3) != 0;
            if (!parts.empty())
                p->Next = parts.back().get();
            parts.push_back(std::move(p));
        }
        TspMemoryStream out(0);
        TspStreamWriter w(out, &Hierarchy());
        for (auto& p : parts)
            w.WriteObject(p.get());
        w.AddRoot(parts.back().get());
        w.Flush();
        const std::vector<uint8_t>& bytes = out.Memory()->Bytes();
        Sample s;
        s.StreamSize = static_cast<int64_t>(bytes.size());
        s.Container = TCompress_ZLIB::Encode(bytes.data(), bytes.size());
        return s;
    }();
    return sample;
}

void BM_Inflate(benchmark::State& state)
{
    const Sample& s = GetSample();
    for (auto _ : state)
    {
        std::vector<uint8_t> bytes = TCompress_ZLIB::Decode(s.Container.data(), s.Container.size());
        benchmark::DoNotOptimize(bytes.data());
    }
    state.SetBytesProcessed(state.iterations() * s.StreamSize);
    state.counters["objects"] = kObjects;
}

void BM_InflateAndRead(benchmark::State& state)
{
    const Sample& s = GetSample();
    for (auto _ : state)
    {
        std::vector<uint8_t> bytes = TCompress_ZLIB::Decode(s.Container.data(), s.Container.size());
        TspReader reader(std::make_unique<TspMemoryStream>(std::move(bytes)), "bench", &Hierarchy());
        reader.Read(false);
        std::vector<TObject*> roots = reader.GetRootObjects();
        benchmark::DoNotOptimize(roots.data());
        state.PauseTiming();
        for (TObject* o : reader.CreatedObjects())
            std::unique_ptr<TObject> owned(o);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * s.StreamSize);
    state.counters["objects"] = kObjects;
}
// The three passes alone, on the inflated stream (what (b) adds to (a)).
void BM_ReadOnly(benchmark::State& state)
{
    const Sample& s = GetSample();
    const std::vector<uint8_t> inflated = TCompress_ZLIB::Decode(s.Container.data(), s.Container.size());
    for (auto _ : state)
    {
        state.PauseTiming();
        auto stream = std::make_unique<TspMemoryStream>(inflated);
        state.ResumeTiming();
        TspReader reader(std::move(stream), "bench", &Hierarchy());
        reader.Read(false);
        std::vector<TObject*> roots = reader.GetRootObjects();
        benchmark::DoNotOptimize(roots.data());
        state.PauseTiming();
        for (TObject* o : reader.CreatedObjects())
            std::unique_ptr<TObject> owned(o);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * s.StreamSize);
}
} // namespace

BENCHMARK(BM_ReadOnly)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_Inflate)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_InflateAndRead)->Unit(benchmark::kMillisecond)->MinTime(2.0);

BENCHMARK_MAIN();
