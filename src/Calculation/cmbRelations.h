#pragma once
// The combination relation of a floor: collects the floor's valid wall
// combinations and observes walls, wall references and combinations as
// they are added. It reacts to no message; it keeps its list and a stored
// optional number.

#include "Root/wObjects.h"
#include "Root/wRelations.h"

namespace sy
{

class TcmbWallCombination;

class TcmbRelation : public TwRelation
{
    SY_CLASS(TcmbRelation, TwRelation)

public:
    // Named "CMB_RELATION", priority 100.
    explicit TcmbRelation(TwObject* owner);
    ~TcmbRelation() override;

    void SetOwner(TwObject* owner) override;
    void ObjectAdded(TwObject* object) override;
    void OwnerAttached() override;
    bool BelongsToView(TObject*) override { return false; }
    bool IsPersistent() override { return true; }
    // Every valid combination among the owner's children joins the list,
    // which is not cleared first.
    void Rebuild() override;
    void Notify(TMessage*) override {}

    // Without duplicates.
    void AddCombination(TcmbWallCombination* combination);
    const TwReferenceList& Combinations() const noexcept { return fCombinations; }

    bool HasValue = false;
    double Value = 0;

    static constexpr const char* RelationName = "CMB_RELATION";

private:
    void ObserveCommandStack();
    void Observe(TwObject* object);
    TwReferenceList fCombinations;
};

class TcmbRelationBuilder : public TwRelationBuilder
{
public:
    TcmbRelationBuilder();
    std::unique_ptr<TwRelation> CreateRelation(TwObject* object) override;
};

class TcmbRelationReader : public TwRelationReader
{
    SY_CLASS(TcmbRelationReader, TwRelationReader)

public:
    TcmbRelationReader();
    std::unique_ptr<TObject> CreateInstance(const TspClassBlock& block) override;
    bool ReadData(TspDataBlock& block, TObject* object) override;
    bool ReadReferences(TspRefBlock&, TObject*) override { return false; }
};

class TcmbRelationWriter : public TwRelationWriter
{
    SY_CLASS(TcmbRelationWriter, TwRelationWriter)

public:
    TcmbRelationWriter();
    void Write(TObject* object) override;
};

// The builder for floors, reader and writer.
void RegisterCombinationRelations(TspFilerHierarchy& filers);

} // namespace sy
