/*
 * Keeps a master and its slaves in step while each of them stays an object of its own in the tree.
 * The methods come in two layers: InsertInto, Delete, BeginChange and EndChange are the entry
 * points for callers, and the variants ending in Own are the steps for a single object. Both slave
 * classes hold a TwSlaveLink instead of sharing a base class, because one derives from TwObject
 * and the other from TwVisual. The readers at the end refuse data blocks and work on reference
 * blocks alone.
 */
#pragma once
// Master and slave objects: a master is shared by slaves that stand in other
// places of the model tree and follow it. A change bracket on any of them
// brackets the master and every slave. A slave made on its own creates and
// owns a private master until it joins the model or is given a shared one.
// Insertion and deletion go through a transaction singleton that could route
// them to per-class handlers; without handlers the objects' own run.

#include "Root/wVisuals.h"

#include <memory>
#include <vector>

namespace sy
{

class TwMasterObject : public TwObject
{
    SY_CLASS(TwMasterObject, TwObject)
public:
    // Calls InsertIntoBase and not InsertInto, since InsertInto is the entry that goes through the
    // transaction and would lead back here.
    virtual void InsertOwn(TwObject* owner) { InsertIntoBase(owner); }
    virtual void DeleteOwn() { DeleteBase(); }
    // The result belongs to the caller, unlike the entries of fSlaves, which are handed out as
    // plain pointers.
    virtual std::unique_ptr<TwObject> CreateSlave() = 0;

    void InsertInto(TwObject* owner) override;
    void Delete() override;
    void BeginChange(uint32_t kind) override;
    void EndChange() override;
    void Relocate(const TspRelocationTable&) override {}

    TwObject* GetSlave(int index) const { return fSlaves.GetObject(index); }
    int GetSlaveCount() const noexcept { return fSlaves.GetCount(); }
    void AddSlave(TwObject* slave) { fSlaves.Add(slave); }
    void RemoveSlave(TwObject* slave) { fSlaves.Remove(slave); }
    void ClearSlaves() { fSlaves.Clear(); }

private:
    // Returned by value, so a loop over the result is not disturbed when fSlaves gains or loses
    // entries meanwhile. The pointers own nothing: a slave freed during the loop leaves its entry
    // dangling.
    std::vector<TwObject*> LiveSlaves() const;
    TwReferenceList fSlaves;
};

// What both slave kinds share: the master (weak) and whether the slave owns it.
class TwSlaveLink
{
public:
    TwSlaveLink() = default;
    ~TwSlaveLink();
    // Two copies with fOwnsMaster set would both free the same master.
    TwSlaveLink(const TwSlaveLink&) = delete;
    TwSlaveLink& operator=(const TwSlaveLink&) = delete;

    TwMasterObject* Master() const;
    bool OwnsMaster() const noexcept { return fOwnsMaster; }
    // Changes the flag alone; no master is freed and no slave list is touched.
    void SetOwnsMaster(bool owns) noexcept { fOwnsMaster = owns; }
    // A private master made for the slave.
    void TakePrivate(TwObject* slave, std::unique_ptr<TwMasterObject> master);
    // The slave follows another master: an owned one is freed, a shared one
    // loses the slave; the slave owns none afterwards.
    void Join(TwObject* slave, TwMasterObject* master);
    // Frees an owned master.
    void Release();

private:
    TwReference* fMaster = nullptr;
    // Starts as true while fMaster is still null, so OwnsMaster() does not prove that a master
    // exists. Ask Master() for that.
    bool fOwnsMaster = true;
};

class TwSlaveObject : public TwObject
{
    SY_CLASS(TwSlaveObject, TwObject)
public:
    ~TwSlaveObject() override;
    // A private master cannot be made in the constructor: CreateMaster is pure virtual here, and
    // the derived override is not reachable until the derived object is constructed.
    void AfterConstruction(bool initialize) override;

    // Brackets this object only. Code that walks the group has to use this variant, as BeginChange
    // would start the whole group again.
    virtual void BeginChangeOwn(uint32_t kind) { BeginChangeBase(kind); }
    virtual void EndChangeOwn() { EndChangeBase(); }
    virtual std::unique_ptr<TwMasterObject> CreateMaster() = 0;
    virtual void InsertOwn(TwObject* owner);
    virtual void DeleteOwn();
    virtual bool HasMaster();

    void InsertInto(TwObject* owner) override;
    void Delete() override;
    void BeginChange(uint32_t kind) override;
    void EndChange() override;
    void AssignFrom(TwObject* source) override;
    void Relocate(const TspRelocationTable&) override {}

    TwMasterObject* GetMaster() const { return fLink.Master(); }
    bool OwnsMaster() const noexcept { return fLink.OwnsMaster(); }
    // Passes this along because the link stores no pointer back to its slave.
    void SetMaster(TwMasterObject* master) { fLink.Join(this, master); }

private:
    // Destroyed after the body of ~TwSlaveObject and before ~TwObject, so the base part of the
    // slave still exists while the link is torn down.
    TwSlaveLink fLink;
};

class TwVisualSlaveObject : public TwVisual
{
    SY_CLASS(TwVisualSlaveObject, TwVisual)
public:
    ~TwVisualSlaveObject() override;
    void AfterConstruction(bool initialize) override;

    virtual void BeginChangeOwn(uint32_t kind) { BeginChangeBase(kind); }
    // Closes through EndChangeVisual, where TwSlaveObject uses EndChangeBase; the opening call is
    // the same in both.
    virtual void EndChangeOwn() { EndChangeVisual(); }
    virtual std::unique_ptr<TwMasterObject> CreateMaster() = 0;
    virtual bool HasMaster();
    virtual void InsertOwn(TwObject* owner);
    virtual void DeleteOwn();

    void InsertInto(TwObject* owner) override;
    void Delete() override;
    void BeginChange(uint32_t kind) override;
    void EndChange() override;
    void AssignFrom(TwObject* source) override;
    void Relocate(const TspRelocationTable&) override {}

    TwMasterObject* GetMaster() const { return fLink.Master(); }
    bool OwnsMaster() const noexcept { return fLink.OwnsMaster(); }
    void SetMaster(TwMasterObject* master) { fLink.Join(this, master); }

private:
    TwSlaveLink fLink;
};

// The handler of one exact class.
class TwObjectTransaction
{
public:
    explicit TwObjectTransaction(const TClassInfo& cls) : fClass(&cls) {}
    virtual ~TwObjectTransaction() = default;
    TwObjectTransaction(const TwObjectTransaction&) = delete;
    TwObjectTransaction& operator=(const TwObjectTransaction&) = delete;

    virtual void Insert(TwObject* object, TwObject* owner) = 0;
    virtual void Delete(TwObject* object) = 0;
    // Compares the address of the class info, so a derived class does not match: a handler for
    // class A returns false for an object of B derived from A. Null is never handled.
    bool Handles(const TwObject* object) const { return object && &object->ClassType() == fClass; }

private:
    const TClassInfo* fClass;
};

class TwMasterSlaveTransaction
{
public:
    static TwMasterSlaveTransaction& Instance();
    static void ReleaseInstance();
    TwMasterSlaveTransaction() = default;
    ~TwMasterSlaveTransaction();
    TwMasterSlaveTransaction(const TwMasterSlaveTransaction&) = delete;
    TwMasterSlaveTransaction& operator=(const TwMasterSlaveTransaction&) = delete;

    void AddMasterHandler(std::unique_ptr<TwObjectTransaction> handler);
    void AddObjectHandler(std::unique_ptr<TwObjectTransaction> handler);
    void InsertMaster(TwObject* master, TwObject* owner);
    void DeleteMaster(TwObject* master);
    void InsertSlave(TwObject* object, TwObject* owner);
    void DeleteSlave(TwObject* object);

private:
    // The list keeps ownership of the handler, so the returned pointer is good only while that
    // entry stays in the list.
    static TwObjectTransaction* Find(const std::vector<std::unique_ptr<TwObjectTransaction>>& list,
                                     const TwObject* object);
    std::vector<std::unique_ptr<TwObjectTransaction>> fMasters;
    std::vector<std::unique_ptr<TwObjectTransaction>> fObjects;
};

constexpr uint32_t kSlavesKind = 0x20000016;
constexpr uint32_t kMasterKind = 0x20000015;

class TwMasterObjectReader : public TwObjectReader
{
    SY_CLASS(TwMasterObjectReader, TwObjectReader)
public:
    // Needed beside the using line, because inherited constructors do not include the default one.
    TwMasterObjectReader();
    using TwObjectReader::TwObjectReader;
    bool ReadData(TspDataBlock&, TObject*) override { return false; }
    bool ReadReferences(TspRefBlock& block, TObject* object) override;
};

class TwMasterObjectWriter : public TwObjectWriter
{
    SY_CLASS(TwMasterObjectWriter, TwObjectWriter)
public:
    TwMasterObjectWriter();
    using TwObjectWriter::TwObjectWriter;
    void Write(TObject* object) override;
};

class TwSlaveObjectReader : public TwObjectReader
{
    SY_CLASS(TwSlaveObjectReader, TwObjectReader)
public:
    TwSlaveObjectReader();
    using TwObjectReader::TwObjectReader;
    bool ReadData(TspDataBlock&, TObject*) override { return false; }
    bool ReadReferences(TspRefBlock& block, TObject* object) override;
};

class TwSlaveObjectWriter : public TwObjectWriter
{
    SY_CLASS(TwSlaveObjectWriter, TwObjectWriter)
public:
    TwSlaveObjectWriter();
    using TwObjectWriter::TwObjectWriter;
    void Write(TObject* object) override;
};

class TwVisualSlaveReader : public TwVisualReader
{
    SY_CLASS(TwVisualSlaveReader, TwVisualReader)
public:
    TwVisualSlaveReader();
    using TwVisualReader::TwVisualReader;
    // Replaces TwVisualReader::ReadData without calling it, so a data block is refused whatever
    // its tag.
    bool ReadData(TspDataBlock&, TObject*) override { return false; }
    bool ReadReferences(TspRefBlock& block, TObject* object) override;
};

class TwVisualSlaveWriter : public TwVisualWriter
{
    SY_CLASS(TwVisualSlaveWriter, TwVisualWriter)
public:
    TwVisualSlaveWriter();
    using TwVisualWriter::TwVisualWriter;
    void Write(TObject* object) override;
};

} // namespace sy
