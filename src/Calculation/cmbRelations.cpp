/*
 * Keeps, for a floor, a list of its valid wall combinations together with an optional number. The
 * builder creates the relation for floors, ObjectAdded and ObserveCommandStack subscribe it to
 * what it watches, and Rebuild fills the list from the owner's children. Only the flag and the
 * number are written by the writer here; the list comes from Rebuild.
 */
#include "Calculation/cmbRelations.h"

#include "Calculation/cmbWallCombinations.h"
#include "Framework/UpdateManager.h"
#include "Model/modFloor.h"
#include "Model/modWall.h"
#include "Model/modWallProvider.h"
#include "Persistence/spBlocks.h"
#include "Persistence/spWriter.h"

#include <cmath>

namespace sy
{

namespace
{
constexpr uint32_t kTagValue = 0x10000000;
}

TcmbRelation::TcmbRelation(TwObject* owner) : TwRelation(owner, 100, RelationName) {}

TcmbRelation::~TcmbRelation() = default;

// Does nothing for null or while there is no update manager.
void TcmbRelation::Observe(TwObject* object)
{
    if (object == nullptr)
        return;
    if (TUpdateManager* um = TUpdateManager::Instance())
        um->Subscribe(object, this, false);
}

// Needs an owner that already has a document. It is therefore tried both in SetOwner and in
// OwnerAttached, and a call that comes too early simply has no effect.
void TcmbRelation::ObserveCommandStack()
{
    TwObject* owner = GetOwner();
    if (owner == nullptr || owner->GetDocument() == nullptr)
        return;
    if (auto* stack = dynamic_cast<TObject*>(owner->GetCommandStack()))
        if (TUpdateManager* um = TUpdateManager::Instance())
            um->Subscribe(stack, this, false);
}

void TcmbRelation::SetOwner(TwObject* owner)
{
    // The base call must come first, because ObserveCommandStack reads the owner back through
    // GetOwner.
    TwRelation::SetOwner(owner);
    ObserveCommandStack();
}

void TcmbRelation::OwnerAttached()
{
    ObserveCommandStack();
    TwRelation::OwnerAttached();
}

void TcmbRelation::ObjectAdded(TwObject* object)
{
    // Among wall providers that are not walls themselves, only references are observed.
    auto* provider = dynamic_cast<IsyWallProvider*>(object);
    if (dynamic_cast<TWall*>(object) != nullptr || dynamic_cast<TcmbWallCombination*>(object) != nullptr ||
        (provider != nullptr && provider->IsReference()))
        Observe(object);
}

void TcmbRelation::Rebuild()
{
    TwObject* owner = GetOwner();
    if (owner == nullptr)
        return;
    for (TwObject* child : owner->GetChildren().Items())
        if (auto* combination = dynamic_cast<TcmbWallCombination*>(child))
            if (IsCombinationValid(*combination))
                AddCombination(combination);
}

void TcmbRelation::AddCombination(TcmbWallCombination* combination)
{
    // Testing before Observe also keeps a repeated Rebuild from subscribing to the same
    // combination again.
    if (combination == nullptr || fCombinations.Contains(combination))
        return;
    Observe(combination);
    fCombinations.Add(combination);
}

TcmbRelationBuilder::TcmbRelationBuilder() : TwRelationBuilder(TFloor::StaticClass()) {}

std::unique_ptr<TwRelation> TcmbRelationBuilder::CreateRelation(TwObject* object)
{
    return std::make_unique<TcmbRelation>(object);
}

// --- stream

TcmbRelationReader::TcmbRelationReader() : TwRelationReader(TcmbRelation::StaticClass(), "CMB_RELATION", 1, 0) {}

std::unique_ptr<TObject> TcmbRelationReader::CreateInstance(const TspClassBlock& block)
{
    // The relation starts without an owner, which ObserveCommandStack and Rebuild both tolerate.
    return block.Signature == Signature() ? std::make_unique<TcmbRelation>(nullptr) : nullptr;
}

bool TcmbRelationReader::ReadData(TspDataBlock& block, TObject* object)
{
    auto* relation = dynamic_cast<TcmbRelation*>(object);
    // Flag and number share one tag and are told apart by order alone, so the flag has to be read
    // first, as Write puts it first.
    if (relation == nullptr || block.GetTag() != kTagValue || !block.ReadBoolean(relation->HasValue))
        return false;
    // a value that is not there, or not a number, is not taken
    double value = 0;
    if (relation->HasValue && block.ReadDouble(value) && std::isfinite(value))
        relation->Value = value;
    return true;
}

TcmbRelationWriter::TcmbRelationWriter() : TwRelationWriter(TcmbRelation::StaticClass(), "CMB_RELATION", 1, 0) {}

void TcmbRelationWriter::Write(TObject* object)
{
    auto* relation = dynamic_cast<TcmbRelation*>(object);
    if (relation == nullptr)
        return;
    // The number follows even when the flag is false; ReadData then leaves it unread.
    BlockWriter->WriteBoolean(kTagValue, relation->HasValue, IspFieldWriter::DefaultX);
    BlockWriter->WriteDouble(kTagValue, relation->Value, IspFieldWriter::DefaultX);
}

void RegisterCombinationRelations(TspFilerHierarchy& filers)
{
    TwRelationBuilders::Instance().Add(std::make_unique<TcmbRelationBuilder>());
    filers.RegisterReader(std::make_unique<TcmbRelationReader>());
    filers.RegisterWriter(std::make_unique<TcmbRelationWriter>());
}

} // namespace sy
