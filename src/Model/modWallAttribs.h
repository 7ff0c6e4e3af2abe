/*
 * Declares the attribute base class, the list that owns a wall's attributes, the registry of
 * updaters and the filers for the base record. An attribute points back to its wall without owning
 * it, and the list keeps that pointer in step as attributes are added, read in or moved to another
 * wall. Attributes and updaters can both claim data blocks through ReadItem, where true means the
 * block is taken. Updaters run through UpdateWall, guarded by a counter against nested runs.
 */
#pragma once
// Wall attributes: small keyed objects extensions attach to a wall. They
// travel with the wall's record (and may take over its unused data blocks)
// and are brought up to date by registered updaters. This program defines no
// concrete attribute and registers no updater.

#include "Persistence/spFilers.h"
#include "Persistence/spManagedObjects.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace sy
{

class IspDataBlockReader;
class TmodShellObject;
class TspBlockWriter;
class TspRefBlock;
class TspWriter;

// Base of the attributes; a concrete class has to supply Clone and may override the rest. Key
// identifies it within one list.
class TmodWallAttrib : public TManagedObject
{
    SY_CLASS(TmodWallAttrib, TManagedObject)
public:
    virtual void SetWall(TmodShellObject* wall) { fWall = wall; }
    // Same exact class and same key; the wall and any data of a derived class don't count unless
    // it overrides this.
    virtual bool IsSame(const TmodWallAttrib& other) const
    {
        return &ClassType() == &other.ClassType() && Key == other.Key;
    }
    virtual std::unique_ptr<TmodWallAttrib> Clone() const = 0;
    // Purge frees the attributes that answer false here.
    virtual bool IsValid() const { return fWall != nullptr; }
    virtual bool ReadItem(uint32_t, IspDataBlockReader&) { return false; }

    TmodShellObject* GetWall() const { return fWall; }
    // Should not be changed while a list holds the attribute: the list compares keys only when
    // adding, so two entries could end up with the same one.
    uint32_t Key = 0;

private:
    TmodShellObject* fWall = nullptr;
};

// Owns its attributes, hence no copying; Assign clones them instead. Pointers from GetItem and
// Find stay owned by the list and end with Clear, RemoveKey or an Add of the same key.
class TmodWallAttribList
{
public:
    explicit TmodWallAttribList(TmodShellObject* wall) : fWall(wall) {}
    ~TmodWallAttribList();
    TmodWallAttribList(const TmodWallAttribList&) = delete;
    TmodWallAttribList& operator=(const TmodWallAttribList&) = delete;

    void Add(std::unique_ptr<TmodWallAttrib> attribute);
    void Clear();
    int Count() const { return static_cast<int>(fItems.size()); }
    TmodWallAttrib* GetItem(int i) const;
    TmodWallAttrib* Find(uint32_t key) const;
    bool Contains(const TmodWallAttrib* attribute) const;
    void RemoveKey(uint32_t key);
    void Assign(const TmodWallAttribList& other);
    void SetWall(TmodShellObject* wall);
    void Purge();
    void WriteTree(TspWriter& writer) const;
    void WriteReferences(uint32_t tag, uint32_t kind, TspBlockWriter& writer) const;
    bool ReadReferences(TspRefBlock& block);
    bool ReadItem(TmodShellObject& wall, uint32_t tag, IspDataBlockReader& reader);

private:
    // Not owned. While it is null, ReadReferences refuses new attributes.
    TmodShellObject* fWall;
    std::vector<std::unique_ptr<TmodWallAttrib>> fItems;
};

class TmodWallAttribUpdater
{
public:
    virtual ~TmodWallAttribUpdater() = default;
    virtual void Update(TmodShellObject& wall) = 0;
    // Asked only after the wall's own attributes have declined the block, in the order the
    // updaters were added.
    virtual bool ReadItem(TmodShellObject&, uint32_t, IspDataBlockReader&) { return false; }
};

class TmodWallAttribUpdaterList
{
public:
    static TmodWallAttribUpdaterList& Instance();
    // Module end: the singleton reference is cleared, then the registry freed.
    static void ReleaseInstance();
    TmodWallAttribUpdaterList() = default;
    ~TmodWallAttribUpdaterList();
    TmodWallAttribUpdaterList(const TmodWallAttribUpdaterList&) = delete;
    TmodWallAttribUpdaterList& operator=(const TmodWallAttribUpdaterList&) = delete;

    void Add(std::unique_ptr<TmodWallAttribUpdater> updater) { fItems.push_back(std::move(updater)); }
    int Count() const { return static_cast<int>(fItems.size()); }
    TmodWallAttribUpdater* GetItem(int i) const;
    // BeginUpdate and EndUpdate nest: after two begins and one end the counter is 1 and UpdateWall
    // still does nothing.
    bool IsUpdating() const { return fRuns > 0; }
    void BeginUpdate() { ++fRuns; }
    void EndUpdate();
    void UpdateWall(TmodShellObject& wall);
    bool ReadItem(TmodShellObject& wall, uint32_t tag, IspDataBlockReader& reader);

private:
    std::vector<std::unique_ptr<TmodWallAttribUpdater>> fItems;
    int fRuns = 0;
};

// Used for both the key's data block and the wall reference in an attribute's record; reader and
// writer share these two constants.
constexpr uint32_t kWallAttribTag = 0x10000000;
constexpr uint32_t kWallAttribWallKind = 0x20000011;

// "MOD_WALLATTRIB" 1.0: the base level of every attribute class; it creates
// nothing (the class is abstract).
class TmodWallAttribReader : public TspObjectReader
{
    SY_CLASS(TmodWallAttribReader, TspObjectReader)
public:
    TmodWallAttribReader();
    using TspObjectReader::TspObjectReader;
    std::unique_ptr<TObject> CreateInstance(const TspClassBlock&) override { return nullptr; }
    bool ReadData(TspDataBlock& block, TObject* object) override;
    bool ReadReferences(TspRefBlock& block, TObject* object) override;
};

class TmodWallAttribWriter : public TspObjectWriter
{
    SY_CLASS(TmodWallAttribWriter, TspObjectWriter)
public:
    TmodWallAttribWriter();
    using TspObjectWriter::TspObjectWriter;
    void Write(TObject* object) override;
};

void RegisterWallAttribFilers(TspFilerHierarchy& hierarchy);

} // namespace sy
