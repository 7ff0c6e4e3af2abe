#pragma once
// The wall combinations of the model and their member walls, the variant's
// wall enumerator with the calculated cut length, and the children
// enumerators of model queries: a model object lists its children, a wall
// reference the wall it refers to.

#include "Reports/rptModelEnumerators.h"
#include "Reports/rptModelQueries.h"

#include <memory>
#include <vector>

namespace sy
{

class TcmbWallCombination;
class TWall;

// One wall of one combination, made while the combination's children are
// listed (neither is owned; Wall is nullptr when the combination's
// reference is dead).
class TrptWallCombinationMember : public TObject
{
    SY_CLASS(TrptWallCombinationMember, TObject)

    TrptWallCombinationMember(TcmbWallCombination* combination, TWall* wall)
        : Combination(combination), Wall(wall)
    {
    }
    TcmbWallCombination* Combination;
    TWall* Wall;
};

// A combination's children are a member per wall, in member order, then its
// ordinary children. The members live as long as the enumerator, which
// lives through one walk: the walker visits them after they were listed.
class TrptWallCombinationChildrenEnumerator : public TModelTreeChildrenEnumerator
{
    SY_CLASS(TrptWallCombinationChildrenEnumerator, TModelTreeChildrenEnumerator)

    void EnumerateChildren(TObject* node, TutlNodeList& list) override;
    int MemberCount() const noexcept { return static_cast<int>(fMembers.size()); }

private:
    std::vector<std::unique_ptr<TrptWallCombinationMember>> fMembers;
};

class TrptWallCombinationsEnumerator : public TrptModelEnumerator
{
    SY_CLASS(TrptWallCombinationsEnumerator, TrptModelEnumerator)

    void GetName(std::string& name) const override { name = "WallCombinationsEnumerator"; }
    bool AcceptsObject(TObject* object) override;
};

class TrptWallCombinationMembersEnumerator : public TrptModelEnumerator
{
    SY_CLASS(TrptWallCombinationMembersEnumerator, TrptModelEnumerator)

    void GetName(std::string& name) const override { name = "WallCombinationMembersEnumerator"; }
    bool AcceptsObject(TObject* object) override;
    std::unique_ptr<TutlChildrenEnumerator> CreateChildrenEnumerator() override;
};

class TrptVeltoWallsEnumerator : public TrptWallsEnumerator
{
    SY_CLASS(TrptVeltoWallsEnumerator, TrptWallsEnumerator)

    void GetName(std::string& name) const override { name = "VeltoWallsEnumerator"; }
};

class TrptCommonWallCombinationAttributeProvider : public TrptCustomAttributeProvider
{
    SY_CLASS(TrptCommonWallCombinationAttributeProvider, TrptCustomAttributeProvider)

    TrptCommonWallCombinationAttributeProvider() { Define(); }
    std::unique_ptr<TrptTableRecord> CreateRecord(TObject* object, const TrptFieldNames& requested) override;

protected:
    void DefineFields(TrptTableSchema& schema) override;
};

class TrptCommonWallCombinationMembersAttributeProvider : public TrptCustomAttributeProvider
{
    SY_CLASS(TrptCommonWallCombinationMembersAttributeProvider, TrptCustomAttributeProvider)

    TrptCommonWallCombinationMembersAttributeProvider() { Define(); }
    std::unique_ptr<TrptTableRecord> CreateRecord(TObject* object, const TrptFieldNames& requested) override;

protected:
    void DefineFields(TrptTableSchema& schema) override;
};

// The common wall fields, then "CalcCutLength".
class TrptVeltoWallAttributeProvider : public TrptCommonWallAttributeProvider
{
    SY_CLASS(TrptVeltoWallAttributeProvider, TrptCommonWallAttributeProvider)

    TrptVeltoWallAttributeProvider() { Define(); }
    std::unique_ptr<TrptTableRecord> CreateRecord(TObject* object, const TrptFieldNames& requested) override;

protected:
    void DefineFields(TrptTableSchema& schema) override;
};

// Children of model queries: a model object's child objects in order.
class TwObjectChildrenEnumerator : public TChildrenEnumerator
{
public:
    void AddChildren(TObject* object, TModelObjectList& list) override;
};

// A wall reference has one child: the wall it refers to.
class TWallRefChildrenEnumerator : public TChildrenEnumerator
{
public:
    void AddChildren(TObject* object, TModelObjectList& list) override;
};

// Combinations, then members, then the variant's walls; and the two
// children enumerators of model queries.
void RegisterCombinationEnumerators();

} // namespace sy
