/*
 * Reads and writes segments, their roles and their states as tagged blocks, and holds the start
 * and end code of the segment module. A segment owns its role and its state: TsgmSegmentReader
 * adopts the objects read into the segment's slots and then sets their back references. The role
 * and state readers accept a back reference only from a segment that already holds the object, so
 * the result is the same whichever side is read first. Loaded sets the back references once more.
 * Tags, kinds and signatures have to agree between each reader and its writer.
 */
#include "Model/Segments/sgmSegmentFilers.h"

#include "Model/Segments/sgmPairs.h"
#include "Model/Segments/sgmSegmentsPainter.h"
#include "Model/Segments/sgmSegmentsSeams.h"
#include "Model/Segments/sgmSegmentsUndo.h"
#include "Model/Segments/sgmWallViewControllers.h"
#include "Persistence/spAdoption.h"
#include "Persistence/spBlocks.h"
#include "Persistence/spFilers.h"
#include "Persistence/spWriter.h"
#include "Root/wObjects.h"

namespace sy
{

namespace
{
TObject* FirstObject(TspRefBlock& block)
{
    // The block has to be moved to its start before the end test means anything. Further objects
    // in the block are not looked at, and an empty block gives null.
    block.First();
    return block.Eof() ? nullptr : block.ReadObject();
}
} // namespace

// --- segments -------------------------------------------------------------------------

TsgmSegmentReader::TsgmSegmentReader() : TwVisualReader(TsgmSegment::StaticClass(), "SGM_SEGMENT", 2, 0) {}

bool TsgmSegmentReader::ReadData(TspDataBlock& block, TObject* object)
{
    auto* segment = static_cast<TsgmSegment*>(object);
    switch (block.GetTag())
    {
    // Both tags lead to the same field, so data with the old tag still loads. The writer uses
    // kSgmFlagTag alone.
    case kSgmFlagTag:
    case kSgmFlagOldTag:
    {
        // Read into a local first, so a failed read leaves the segment's own value as it was.
        bool flag = false;
        if (!block.ReadBoolean(flag))
            return false;
        segment->PersistentFlag = flag;
        return true;
    }
    case kSgmDepictionTag:
    {
        std::string name;
        if (!block.ReadString(name))
            return false;
        segment->SetDepiction(name);
        return true;
    }
    default:
        return false;
    }
}

bool TsgmSegmentReader::ReadReferences(TspRefBlock& block, TObject* object)
{
    auto* segment = static_cast<TsgmSegment*>(object);
    if (block.Tag != kSgmRefGroup)
        return false;
    TObject* candidate = FirstObject(block);
    if (block.Kind == kSgmRoleKind)
    {
        // The code below uses GetRole without a test, so it relies on success here meaning that
        // the slot is filled.
        if (!AdoptPart(candidate, segment, segment->RoleSlot()))
            return false;
        // Needed even if the role has a back reference block of its own: read before this point,
        // that block found a segment that did not hold the role yet and linked nothing.
        segment->GetRole()->SetSegment(segment);
        return true;
    }
    if (block.Kind == kSgmStateKind)
    {
        // The state the segment has already (the one Initialize made) is no
        // change.
        if (candidate == segment->SegmentState())
            return false;
        // Same pattern as for the role: fill the slot, then point the state back at its new owner.
        if (!AdoptPart(candidate, segment, segment->StateSlot()))
            return false;
        segment->SegmentState()->SetSegment(segment);
        return true;
    }
    return false;
}

void TsgmSegmentReader::Loaded(TObject* object)
{
    // The base class finishes first; the links are settled after it, so they have the last word.
    TwVisualReader::Loaded(object);
    // A file may name another segment as the role's or state's own; the
    // owner is the one that holds them.
    auto* segment = static_cast<TsgmSegment*>(object);
    if (segment->GetRole())
        segment->GetRole()->SetSegment(segment);
    if (segment->SegmentState())
        segment->SegmentState()->SetSegment(segment);
}

TsgmSegmentWriter::TsgmSegmentWriter() : TwVisualWriter(TsgmSegment::StaticClass(), "SGM_SEGMENT", 2, 0) {}

void TsgmSegmentWriter::Write(TObject* object)
{
    auto* segment = static_cast<TsgmSegment*>(object);
    TspBlockWriter& w = *BlockWriter;
    constexpr int32_t x = IspFieldWriter::DefaultX;
    // Group and kinds are the ones ReadReferences tests; a change on one side must be made on the
    // other as well.
    WriteObjectReference(w, kSgmRefGroup, kSgmRoleKind, segment->GetRole());
    WriteObjectReference(w, kSgmRefGroup, kSgmStateKind, segment->SegmentState());
    std::string depiction;
    segment->GetDepiction(depiction);
    w.WriteString(kSgmDepictionTag, depiction, x);
    w.WriteBoolean(kSgmFlagTag, segment->PersistentFlag, x);
}

// --- roles ----------------------------------------------------------------------------

bool ReadRoleDimensioning(TsgmRole& role, TspDataBlock& block)
{
    // The block starts with a flag, and the dimensioning data follow only if it is true. A failed
    // read returns before the role is touched.
    bool dimensioned = false;
    if (!block.ReadBoolean(dimensioned))
        return false;
    // Through SetDimensioned, so that a role kind that must keep its
    // dimensioning keeps it (and its own level then reads into it).
    role.SetDimensioned(dimensioned);
    // Tests the value from the file, not the state of the role: after false there are no more data
    // to read here, even if the role has kept its dimensioning.
    if (!dimensioned)
        return true;
    TsgmDimensioning* d = role.GetDimensioning();
    // True in the file but no dimensioning in the role counts as a failure, because the data that
    // follow have nowhere to go.
    return d != nullptr && d->ReadData(block);
}

// The level of the base class has no create function, so CreateInstance gives null for it. Readers
// of concrete role classes pass one to the other constructor.
TsgmRoleReader::TsgmRoleReader() : TsgmRoleReader(TsgmRole::StaticClass(), "SGM_ROLE", 1, 0, nullptr) {}

TsgmRoleReader::TsgmRoleReader(const TClassInfo& cls, const std::string& signature, int32_t major,
                               int32_t minor, TCreate create)
    : TspObjectReader(cls, signature, major, minor), fCreate(create)
{
}

std::unique_ptr<TObject> TsgmRoleReader::CreateInstance(const TspClassBlock& block)
{
    // Both conditions are checked before anything is made, so a foreign signature leaves no
    // half-built role behind.
    if (block.Signature != Signature() || !fCreate)
        return nullptr;
    // No segment yet: the back reference links it.
    std::unique_ptr<TsgmRole> role = fCreate();
    role->Create(nullptr);
    return role;
}

bool TsgmRoleReader::ReadData(TspDataBlock& block, TObject* object)
{
    if (block.GetTag() != kSgmDimensioningTag)
        return false;
    return ReadRoleDimensioning(*static_cast<TsgmRole*>(object), block);
}

bool TsgmRoleReader::ReadReferences(TspRefBlock& block, TObject* object)
{
    if (block.Tag != kSgmRefGroup || block.Kind != kSgmSegmentKind)
        return false;
    auto* segment = TsgmSegment::AsSegment(FirstObject(block));
    if (!segment)
        return false;
    // The segment that holds the role sets its back reference when it takes
    // the role. A role no segment holds must not point at one: the segment
    // may be freed while the role lives on (a brick combination still lists
    // it).
    auto* role = static_cast<TsgmRole*>(object);
    if (segment->GetRole() == role)
        role->SetSegment(segment);
    // True also when nothing was linked: the reference itself was good, and the segment reader
    // sets the back reference if it adopts the role later.
    return true;
}

TsgmRoleWriter::TsgmRoleWriter() : TspObjectWriter(TsgmRole::StaticClass(), "SGM_ROLE", 1, 0) {}

void TsgmRoleWriter::Write(TObject* object)
{
    auto* role = static_cast<TsgmRole*>(object);
    TspBlockWriter& w = *BlockWriter;
    WriteObjectReference(w, kSgmRefGroup, kSgmSegmentKind, role->GetSegment());
    // What the role owns, whether or not it takes part in dimensioning: a
    // bricked layer that is not dimensioned keeps its settings through a
    // save.
    const TsgmDimensioning* dimensioning = role->GetDimensioning();
    // The flag goes first and the data follow under the same tag, which is the order
    // ReadRoleDimensioning expects.
    w.WriteBoolean(kSgmDimensioningTag, dimensioning != nullptr, IspFieldWriter::DefaultX);
    if (dimensioning)
        dimensioning->WriteData(kSgmDimensioningTag, w);
}

// --- states ---------------------------------------------------------------------------

TsgmStateReader::TsgmStateReader(const TClassInfo& cls, const std::string& signature)
    : TspObjectReader(cls, signature, 1, 0)
{
}

std::unique_ptr<TObject> TsgmStateReader::CreateInstance(const TspClassBlock& block)
{
    if (block.Signature != Signature())
        return nullptr;
    // One reader class serves both states and chooses by the class it was registered for. Anything
    // but the locked state becomes a changeable one, so a third state class would need its own
    // branch. The null segment is replaced when a segment takes the state over.
    if (&PersistedClass() == &TsgmLockedState::StaticClass())
        return std::make_unique<TsgmLockedState>(nullptr);
    return std::make_unique<TsgmChangeableState>(nullptr);
}

bool TsgmStateReader::ReadReferences(TspRefBlock& block, TObject* object)
{
    if (block.Tag != kSgmRefGroup || block.Kind != kSgmSegmentKind)
        return false;
    auto* segment = TsgmSegment::AsSegment(FirstObject(block));
    if (!segment)
        return false;
    // as for roles: only the segment that holds the state is its segment
    auto* state = static_cast<TsgmState*>(object);
    if (segment->SegmentState() == state)
        state->SetSegment(segment);
    // As with roles, the block counts as read even if the segment does not hold this state.
    return true;
}

TsgmStateWriter::TsgmStateWriter(const TClassInfo& cls, const std::string& signature)
    : TspObjectWriter(cls, signature, 1, 0)
{
}

void TsgmStateWriter::Write(TObject* object)
{
    // The back reference is all that is written for a state; which state it is follows from the
    // signature.
    WriteObjectReference(*BlockWriter, kSgmRefGroup, kSgmSegmentKind,
                         static_cast<TsgmState*>(object)->GetSegment());
}

// --- start code -----------------------------------------------------------------------

void RegisterSegmentFilers(TspFilerHierarchy& hierarchy)
{
    hierarchy.RegisterReader(std::make_unique<TsgmSegmentReader>());
    hierarchy.RegisterWriter(std::make_unique<TsgmSegmentWriter>());
    hierarchy.RegisterReader(std::make_unique<TsgmRoleReader>());
    hierarchy.RegisterWriter(std::make_unique<TsgmRoleWriter>());
    // Reader and writer of a state must get the same class and signature, since CreateInstance
    // refuses a block whose signature differs from its own.
    hierarchy.RegisterReader(
        std::make_unique<TsgmStateReader>(TsgmChangeableState::StaticClass(), "SGM_CHANGEABLESTATE"));
    hierarchy.RegisterWriter(
        std::make_unique<TsgmStateWriter>(TsgmChangeableState::StaticClass(), "SGM_CHANGEABLESTATE"));
    hierarchy.RegisterReader(
        std::make_unique<TsgmStateReader>(TsgmLockedState::StaticClass(), "SGM_LOCKEDSTATE"));
    hierarchy.RegisterWriter(
        std::make_unique<TsgmStateWriter>(TsgmLockedState::StaticClass(), "SGM_LOCKEDSTATE"));
}

void RegisterSegments(TspFilerHierarchy& hierarchy)
{
    TsgmRoleFactory::Instance();
    RegisterSegmentFilers(hierarchy);
    RegisterSegmentPairs(hierarchy);
    TwClassFactories::Register<TsgmSegment>();
    // The two classes registered here are the ones that got filers above. A further state class
    // has to be added in both places to be usable and to survive a save.
    TsgmStates& states = TsgmStates::Instance();
    states.Register<TsgmChangeableState>();
    states.Register<TsgmLockedState>();
    RegisterSegmentPainters();
    TcmdObtainer::Instance().AddOriginator(std::make_unique<TsgmSegmentOriginator>());
    TwObjectRules::Instance().Add(std::make_unique<TsgmSegmentRule>());
    RegisterWallSegmentSeams();
    RegisterWallViewControllers();
}

void UnregisterSegments()
{
    // Undone in the reverse order of the start code: the seams go first, then the states, and the
    // role factory last.
    UnregisterWallSegmentSeams();
    TsgmStates::ReleaseInstance();
    TsgmRoleFactory::ReleaseInstance();
}

} // namespace sy
