#pragma once
// The records of transitions: "TransitionList" (1.0) and the transition
// record "GenTransition" (1.0), whose layout every transition class shares.

#include "Persistence/spFilers.h"
#include "ProjectData/modTransitions.h"

namespace sy
{

constexpr uint32_t trnTagMain = 0x10000000;
constexpr uint32_t trnKindItems = 0x20000001;
constexpr uint32_t trnKindOwner = 0x20000011;

// Reads the transition record into any transition; each transition class's
// reader derives from it and makes its own instances (this one is
// registered for no class, so they all stay at class level 1).
class TModelTransitionReader : public TspObjectReader
{
    SY_CLASS(TModelTransitionReader, TspObjectReader)
public:
    using TspObjectReader::TspObjectReader;
    // Kind, time stamp, number and text; fails at the first missing one.
    bool ReadData(TspDataBlock& block, TObject* object) override;
    // The subject (any kind under the tag).
    bool ReadReferences(TspRefBlock& block, TObject* object) override;
};

class TGenericTransitionReader : public TModelTransitionReader
{
    SY_CLASS(TGenericTransitionReader, TModelTransitionReader)
public:
    TGenericTransitionReader()
        : TModelTransitionReader(TGenericTransition::StaticClass(), "GenTransition", 1, 0)
    {
    }
    std::unique_ptr<TObject> CreateInstance(const TspClassBlock& block) override;
};

class TModelTransitionWriter : public TspObjectWriter
{
    SY_CLASS(TModelTransitionWriter, TspObjectWriter)
public:
    // The writer of the generic transition; other transition classes
    // register one with their class and signature.
    TModelTransitionWriter()
        : TModelTransitionWriter(TGenericTransition::StaticClass(), "GenTransition", 1, 0)
    {
    }
    TModelTransitionWriter(const TClassInfo& transitionClass, std::string signature, int32_t major,
                           int32_t minor)
        : TspObjectWriter(transitionClass, std::move(signature), major, minor)
    {
    }
    void Write(TObject* object) override;
};

class TModelTransitionListReader : public TspObjectReader
{
    SY_CLASS(TModelTransitionListReader, TspObjectReader)
public:
    TModelTransitionListReader()
        : TspObjectReader(TModelTransitionList::StaticClass(), "TransitionList", 1, 0)
    {
    }
    std::unique_ptr<TObject> CreateInstance(const TspClassBlock& block) override;
    bool ReadData(TspDataBlock& block, TObject* object) override;
    // The transitions, added in order until the first that is none, or the
    // owner.
    bool ReadReferences(TspRefBlock& block, TObject* object) override;
};

class TModelTransitionListWriter : public TspObjectWriter
{
    SY_CLASS(TModelTransitionListWriter, TspObjectWriter)
public:
    TModelTransitionListWriter()
        : TspObjectWriter(TModelTransitionList::StaticClass(), "TransitionList", 1, 0)
    {
    }
    void Write(TObject* object) override;
};

void RegisterTransitionFilers(TspFilerHierarchy& hierarchy);

} // namespace sy
