#pragma once
// Delivery batches: a group of walls delivered together carries the role of
// its batch (number, name, delivery date, release date and state), held in
// one text of name=value items. Roles that tell observers of their changes
// derive from the observable role.

#include "Framework/ObservedSubjects.h"
#include "Groups/grpGroups.h"

#include <memory>
#include <string>

namespace sy
{

class TModelTransitionList;

class TObservedRole : public TgrpRole
{
    SY_CLASS(TObservedRole, TgrpRole)
public:
    TObservedRole() = default;
    // The observers hear of the end when the subject exists.
    ~TObservedRole() override;

    // Created on first request; counted by the role while it lives.
    IObservedSubject* GetSubject();
    IObservedSubject* ExistingSubject() const noexcept { return fSubject; }
    // A TObservedSubjectChanged with the role, when the subject exists.
    void Changed();

private:
    IObservedSubject* fSubject = nullptr;
    TInterfaceRef<IObservedSubject> fSubjectRef;
};

class TDeliveryLotRole : public TObservedRole
{
    SY_CLASS(TDeliveryLotRole, TObservedRole)
public:
    // Key "0"; the lot data of a new batch (state "0000").
    explicit TDeliveryLotRole(const std::string& caption = "Afroep");
    ~TDeliveryLotRole() override;

    void ApplyToObjects(const std::vector<TManagedObject*>&, TObject*) override {}
    // A new role with key "0", the same caption and lot data, and an empty
    // transition list of its own.
    std::unique_ptr<TDeliveryLotRole> Copy() const;
    bool HasData() const { return true; }
    const std::string& GetData() const noexcept { return LotData; }
    // Takes the text as it is and tells the observers.
    void SetData(const std::string& text);

    // The value of an item; empty when there is none.
    std::string GetValue(const std::string& name) const;
    // Replaces or appends the item, then normalises.
    void SetValue(const std::string& name, const std::string& value);
    // The five items in their order, others dropped; tells the observers.
    void Normalize();

    int32_t GetLotNo() const;
    std::string GetLotName() const { return GetValue("LotName"); }
    // 0 for an empty or malformed date.
    double GetDelDate() const;
    double GetReleaseDate() const;
    std::string GetState() const { return GetValue("State"); }
    void SetLotNo(int32_t value);
    void SetLotName(const std::string& value) { SetValue("LotName", value); }
    void SetDelDate(double date);
    void SetReleaseDate(double date);
    void SetState(const std::string& value) { SetValue("State", value); }

    TModelTransitionList& Transitions() { return *fTransitions; }
    std::unique_ptr<TModelTransitionList>& TransitionsSlot() noexcept { return fTransitions; }

    std::string LotData;

private:
    std::unique_ptr<TModelTransitionList> fTransitions;
};

// Items of a ";"-separated text: an item holding ";" or a double quote is
// quoted (quotes doubled). Reading, a quote is special only at the start of
// an item; elsewhere it is a character of the value.
std::vector<std::string> SplitLotItems(const std::string& text);
std::string JoinLotItems(const std::vector<std::string>& items);
// "dd-mm-yyyy": 0 for an empty text or one that is no date.
double ParseLotDate(const std::string& text);

constexpr uint32_t kgrpLotDataTag = 0x10000000;
constexpr uint32_t kgrpLotRefTag = 0x10000001;
constexpr uint32_t kgrpLotTransitionsKind = 0x20000019;

// "DelLot" 1.0 below "grpGRPRLE".
class TDeliveryLotRoleReader : public TgrpRoleReader
{
    SY_CLASS(TDeliveryLotRoleReader, TgrpRoleReader)
public:
    TDeliveryLotRoleReader();
    bool ReadData(TspDataBlock& block, TObject* object) override;
    bool ReadReferences(TspRefBlock& block, TObject* object) override;
};

class TDeliveryLotRoleWriter : public TgrpRoleWriter
{
    SY_CLASS(TDeliveryLotRoleWriter, TgrpRoleWriter)
public:
    TDeliveryLotRoleWriter();
    void Write(TObject* object) override;
};

// The record and the prototype role ("Afroep") of the role provider.
void RegisterDeliveryLots(TspFilerHierarchy& hierarchy);

} // namespace sy
