/*
 * Keeps a small record that carries the reference manager's id of a first brick and a kind flag,
 * and stores it as a "SEGMENT_PAIR" record. Each pair is registered with the reference manager
 * from construction to destruction. Only PairId and Kind are written; Partner, Flag and Value
 * exist in memory alone.
 */
#include "Model/Segments/sgmPairs.h"

#include "Persistence/spBlocks.h"
#include "Persistence/spRefManager.h"
#include "Persistence/spWriter.h"

namespace sy
{

TSegmentPair::TSegmentPair()
{
    TspRefManager::Instance().Register(this);
}

TSegmentPair::~TSegmentPair()
{
    TspRefManager::Instance().Unregister(this);
}

uint32_t TSegmentPair::IdentityOf(const TObject* brick)
{
    // 0 stands for no brick, so a pair created for null carries PairId 0.
    return brick ? TspRefManager::Instance().GetId(brick) : 0;
}

std::unique_ptr<TSegmentPair> TSegmentPair::CreateFor(TObject* firstBrick, bool kind)
{
    auto pair = std::make_unique<TSegmentPair>();
    pair->PairId = IdentityOf(firstBrick);
    pair->Kind = kind;
    return pair;
}

// Copies the contents only; each pair keeps its own registration.
void TSegmentPair::Assign(const TSegmentPair& source)
{
    Partner = source.Partner;
    PairId = source.PairId;
    Kind = source.Kind;
    Flag = source.Flag;
    Value = source.Value;
}

void TSegmentPair::Clear() noexcept
{
    Partner = nullptr;
    PairId = 0;
    Kind = false;
    Flag = 0;
}

TSegmentPairReader::TSegmentPairReader() : TspObjectReader(TSegmentPair::StaticClass(), "SEGMENT_PAIR", 1, 1) {}

std::unique_ptr<TObject> TSegmentPairReader::CreateInstance(const TspClassBlock& block)
{
    // A null result refuses a block whose signature belongs to another class.
    if (block.Signature != Signature())
        return nullptr;
    return std::make_unique<TSegmentPair>();
}

bool TSegmentPairReader::ReadData(TspDataBlock& block, TObject* object)
{
    if (block.GetTag() != kSgmPairTag)
        return false;
    auto* pair = static_cast<TSegmentPair*>(object);
    if (!block.ReadCardinal(pair->PairId))
        return false;
    // Minor 0 records end after the id, and Kind then keeps its value.
    return block.Minor < 1 || block.ReadBoolean(pair->Kind);
}

TSegmentPairWriter::TSegmentPairWriter() : TspObjectWriter(TSegmentPair::StaticClass(), "SEGMENT_PAIR", 1, 1) {}

void TSegmentPairWriter::Write(TObject* object)
{
    auto* pair = static_cast<TSegmentPair*>(object);
    // The id goes before Kind, as ReadData expects both under one tag.
    BlockWriter->WriteCardinal(kSgmPairTag, pair->PairId, IspFieldWriter::DefaultX);
    BlockWriter->WriteBoolean(kSgmPairTag, pair->Kind, IspFieldWriter::DefaultX);
}

void RegisterSegmentPairs(TspFilerHierarchy& hierarchy)
{
    hierarchy.RegisterReader(std::make_unique<TSegmentPairReader>());
    hierarchy.RegisterWriter(std::make_unique<TSegmentPairWriter>());
}

} // namespace sy
