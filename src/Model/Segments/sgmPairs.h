#pragma once
// Pairs of bricks: each of two paired bricks owns a small pair object that
// names the same pair identity. Two bricks belong together when their pairs
// carry the same non-zero identity. The pair is a persistent object of its
// own ("SEGMENT_PAIR"), named by reference from its brick's record.

#include "Persistence/spFilers.h"

#include <cstdint>

namespace sy
{

class TwObject;

class TSegmentPair : public TObject
{
    SY_CLASS(TSegmentPair, TObject)
public:
    // Registered with the reference manager for its life, so that the
    // brick's record can name it.
    TSegmentPair();
    ~TSegmentPair() override;
    TSegmentPair(const TSegmentPair&) = delete;
    TSegmentPair& operator=(const TSegmentPair&) = delete;

    // A pair with the identity of the first brick of the pairing.
    static std::unique_ptr<TSegmentPair> CreateFor(TObject* firstBrick, bool kind);
    // The identity a pairing started from that brick carries: its object
    // handle, non-zero and never handed out twice in a session.
    static uint32_t IdentityOf(const TObject* brick);

    void Assign(const TSegmentPair& source);
    void SetPairId(uint32_t id) noexcept { PairId = id; }
    // Partner, identity, kind and flag to zero.
    void Clear() noexcept;
    bool IsPaired() const noexcept { return PairId != 0; }
    bool PairsWith(const TSegmentPair& other) const noexcept { return PairId != 0 && PairId == other.PairId; }

    TwObject* Partner = nullptr; // not owned, not stored
    uint32_t PairId = 0;
    bool Kind = false;
    uint8_t Flag = 0;
    int32_t Value = 0;
};

constexpr uint32_t kSgmPairTag = 0x10000022;

class TSegmentPairReader : public TspObjectReader
{
    SY_CLASS(TSegmentPairReader, TspObjectReader)
public:
    TSegmentPairReader();
    std::unique_ptr<TObject> CreateInstance(const TspClassBlock& block) override;
    // Item 0x10000022: the identity, and from minor 1 on the kind; true
    // only when every value is there.
    bool ReadData(TspDataBlock& block, TObject* object) override;
    bool ReadReferences(TspRefBlock&, TObject*) override { return false; }
};

class TSegmentPairWriter : public TspObjectWriter
{
    SY_CLASS(TSegmentPairWriter, TspObjectWriter)
public:
    TSegmentPairWriter();
    void Write(TObject* object) override;
};

void RegisterSegmentPairs(TspFilerHierarchy& hierarchy);

} // namespace sy
