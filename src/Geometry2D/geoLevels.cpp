#include "Geometry2D/geoLevels.h"

#include "Persistence/spFilers.h"
#include "Persistence/spWriter.h"
#include "Utils/utlStoredLengths.h"

#include <cmath>

namespace sy
{

namespace
{
constexpr uint32_t kLevelTag = 0x10000000;
constexpr uint32_t kLevelReferenceKind = 0x20000014;

// A level lies a storey or so above its reference; the topmost, a site's or
// the model's, may stand at a place's height above the sea. No level on earth
// is 10 km from its datum: a stored offset beyond that, or no number, would
// lift everything standing on the level that far, or make its heights no
// number. It reads as no offset, as a level whose offset is not stored.
constexpr double kMaxStoredOffset = 10000.0;

// Counts the changes that may make a kept cast wrong: a level made or freed
// (with the object carrying it), a reference set or copied.
uint64_t gLevelGeneration = 1;
} // namespace

TgeoLevel::TgeoLevel(TObject* reference)
{
    SetReferenceLink(reference);
    TspRefManager::Instance().Register(this);
}

TgeoLevel::~TgeoLevel()
{
    ++gLevelGeneration;
    TspRefManager::Instance().Unregister(this);
}

void TgeoLevel::SetReferenceLink(TObject* reference)
{
    ++gLevelGeneration;
    fReference = reference;
    fReferenceId = TspRefManager::Instance().GetId(reference);
}

TObject* TgeoLevel::LiveReference() const
{
    if (!fReference || fReferenceId == 0)
        return nullptr;
    return TspRefManager::Instance().Lookup(fReferenceId) == fReference ? fReference : nullptr;
}

void TgeoLevel::Assign(const TgeoLevel& other)
{
    ++gLevelGeneration;
    fOffset = other.fOffset;
    fReference = other.fReference;
    fReferenceId = other.fReferenceId;
}

IgeoLevelBearing* TgeoLevel::BearingOf(TObject* reference)
{
    return reference ? dynamic_cast<IgeoLevelBearing*>(reference) : nullptr;
}

TgeoLevel* TgeoLevel::LevelOf(TObject* reference)
{
    IgeoLevelBearing* bearing = BearingOf(reference);
    return bearing ? bearing->GetLevel() : nullptr;
}

TgeoLevel* TgeoLevel::GetReferenceLevel() const
{
    return LevelOf(LiveReference());
}

template <class Next> double TgeoLevel::SumOffsets(const TgeoLevel* level, Next&& next)
{
    // Iterative, and a cycle of references (which no sane model builds) ends
    // the walk instead of recursing forever.
    double height = 0;
    int steps = 0;
    while (level && steps++ < 10000)
    {
        height += level->fOffset;
        level = next(level);
    }
    return height;
}

double TgeoLevel::GetAbsoluteHeight() const
{
    return SumOffsets(this, [](const TgeoLevel* level) { return level->GetReferenceLevel(); });
}

// --- TgeoLevelHeights ---

TgeoLevel* TgeoLevelHeights::LevelOf(TObject* reference)
{
    if (!reference)
        return nullptr;
    if (fGeneration != gLevelGeneration)
    {
        fBearings.clear();
        fGeneration = gLevelGeneration;
    }
    auto it = fBearings.find(reference);
    if (it == fBearings.end())
        it = fBearings.emplace(reference, TgeoLevel::BearingOf(reference)).first;
    return it->second ? it->second->GetLevel() : nullptr;
}

double TgeoLevelHeights::GetAbsoluteHeight(const TgeoLevel* level)
{
    return TgeoLevel::SumOffsets(level, [this](const TgeoLevel* l) { return LevelOf(l->LiveReference()); });
}

void TgeoLevel::SetOffset(double value)
{
    if (std::fabs(fOffset - value) <= 1e-6)
        return;
    fOffset = value;
    if (OnChange)
        OnChange();
}

void TgeoLevel::SetAbsoluteHeight(double h)
{
    if (TgeoLevel* reference = GetReferenceLevel())
        SetOffset(h - reference->GetAbsoluteHeight());
    else
        SetOffset(h);
}

void TgeoLevel::SetReference(TObject* reference)
{
    const double before = GetAbsoluteHeight();
    SetReferenceLink(reference);
    if (KeepHeight)
        SetAbsoluteHeight(before);
    KeepHeight = false;
}

bool TgeoLevel::IsEqual(const TgeoLevel& other, double tol) const
{
    return fReference == other.fReference && std::fabs(fOffset - other.fOffset) < tol;
}

void TgeoLevel::Relocate(const TspRelocationTable& table)
{
    if (!fReference || !table.IsMapped(fReference))
        return;
    SetReferenceLink(table.Relocate(fReference));
}

namespace
{

class TgeoLevelReader : public TspObjectReader
{
    SY_CLASS(TgeoLevelReader, TspObjectReader)
public:
    TgeoLevelReader() : TspObjectReader(TgeoLevel::StaticClass(), "GEO_LEVEL", 1, 0) {}

    std::unique_ptr<TObject> CreateInstance(const TspClassBlock&) override
    {
        return std::make_unique<TgeoLevel>(nullptr);
    }

    bool ReadData(TspDataBlock& block, TObject* object) override
    {
        if (block.GetTag() != kLevelTag)
            return false;
        double offset = 0;
        if (!block.ReadDouble(offset))
            return false;
        static_cast<TgeoLevel*>(object)->LoadOffset(StoredLengthOrNone(offset, kMaxStoredOffset));
        return true;
    }

    bool ReadReferences(TspRefBlock& block, TObject* object) override
    {
        if (block.Tag != kLevelTag || block.Kind != kLevelReferenceKind)
            return false;
        block.First();
        TObject* reference = block.Eof() ? nullptr : block.ReadObject();
        if (!reference)
            return false;
        static_cast<TgeoLevel*>(object)->SetReference(reference);
        return true;
    }
};

class TgeoLevelWriter : public TspObjectWriter
{
    SY_CLASS(TgeoLevelWriter, TspObjectWriter)
public:
    TgeoLevelWriter() : TspObjectWriter(TgeoLevel::StaticClass(), "GEO_LEVEL", 1, 0) {}

    void Write(TObject* object) override
    {
        auto* level = static_cast<TgeoLevel*>(object);
        BlockWriter->WriteDouble(kLevelTag, level->GetOffset(), IspFieldWriter::DefaultX);
        WriteObjectReference(*BlockWriter, kLevelTag, kLevelReferenceKind, level->GetReference());
    }
};

} // namespace

void RegisterGeoLevelFilers(TspFilerHierarchy& hierarchy)
{
    hierarchy.RegisterReader(std::make_unique<TgeoLevelReader>());
    hierarchy.RegisterWriter(std::make_unique<TgeoLevelWriter>());
}

} // namespace sy
