#pragma once
// The records of segments, roles and segment states. Each reader handles the
// items of its own class level; the object and visual levels below a segment
// are read by their own readers (the element data of a segment travels in
// "wVis"). Parts named by reference are taken through the adoption helper.

#include "Model/Segments/sgmSegments.h"
#include "Root/wVisuals.h"

#include <cstdint>
#include <memory>
#include <string>

namespace sy
{

class TspFilerHierarchy;

constexpr uint32_t kSgmRefGroup = 0x10000000;
constexpr uint32_t kSgmRoleKind = 0x20000013;
constexpr uint32_t kSgmStateKind = 0x20000020;
constexpr uint32_t kSgmSegmentKind = 0x20000011;
constexpr uint32_t kSgmDepictionTag = 0x10000013;
// The flag is written under 0x10000000; older readers looked only at
// 0x10000003, so both are read.
constexpr uint32_t kSgmFlagTag = 0x10000000;
constexpr uint32_t kSgmFlagOldTag = 0x10000003;
constexpr uint32_t kSgmDimensioningTag = 0x10000001;

class TsgmSegmentReader : public TwVisualReader
{
    SY_CLASS(TsgmSegmentReader, TwVisualReader)
public:
    TsgmSegmentReader();
    bool ReadData(TspDataBlock& block, TObject* object) override;
    bool ReadReferences(TspRefBlock& block, TObject* object) override;
    void Loaded(TObject* object) override;
};

class TsgmSegmentWriter : public TwVisualWriter
{
    SY_CLASS(TsgmSegmentWriter, TwVisualWriter)
public:
    TsgmSegmentWriter();
    void Write(TObject* object) override;
};

// The role level; every concrete role's reader derives from it, so the
// role's own level follows. create makes a bare role of the persisted class
// (none for the abstract base).
class TsgmRoleReader : public TspObjectReader
{
    SY_CLASS(TsgmRoleReader, TspObjectReader)
public:
    using TCreate = std::unique_ptr<TsgmRole> (*)();
    TsgmRoleReader();
    TsgmRoleReader(const TClassInfo& cls, const std::string& signature, int32_t major, int32_t minor,
                   TCreate create);
    std::unique_ptr<TObject> CreateInstance(const TspClassBlock& block) override;
    bool ReadData(TspDataBlock& block, TObject* object) override;
    bool ReadReferences(TspRefBlock& block, TObject* object) override;

private:
    TCreate fCreate = nullptr;
};

class TsgmRoleWriter : public TspObjectWriter
{
    SY_CLASS(TsgmRoleWriter, TspObjectWriter)
public:
    TsgmRoleWriter();
    using TspObjectWriter::TspObjectWriter;
    void Write(TObject* object) override;
};

// One reader and writer logic for both states: a reference to the segment.
class TsgmStateReader : public TspObjectReader
{
    SY_CLASS(TsgmStateReader, TspObjectReader)
public:
    TsgmStateReader(const TClassInfo& cls, const std::string& signature);
    std::unique_ptr<TObject> CreateInstance(const TspClassBlock& block) override;
    bool ReadData(TspDataBlock&, TObject*) override { return false; }
    bool ReadReferences(TspRefBlock& block, TObject* object) override;
};

class TsgmStateWriter : public TspObjectWriter
{
    SY_CLASS(TsgmStateWriter, TspObjectWriter)
public:
    TsgmStateWriter(const TClassInfo& cls, const std::string& signature);
    void Write(TObject* object) override;
};

// The role's level of the dimensioning item: a Boolean, and the data when
// it is true.
bool ReadRoleDimensioning(TsgmRole& role, TspDataBlock& block);

void RegisterSegmentFilers(TspFilerHierarchy& hierarchy);
// Start code of the segment module: role factory, filers, segment class.
void RegisterSegments(TspFilerHierarchy& hierarchy);
void UnregisterSegments();

} // namespace sy
