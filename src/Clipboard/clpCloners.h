#pragma once
// Self-contained copies of model objects. The cloner copies a set of objects
// with their children, relocates the references between them to the copies,
// and then deletes every copy that still refers to something outside the
// copied set. The references of an object are found by running its
// persistent writers through a writer that writes nothing and only records
// which object refers to which.

#include "Persistence/spRefManager.h"
#include "Persistence/spWriter.h"

#include <memory>
#include <set>
#include <unordered_map>
#include <vector>

namespace sy
{

class TclpCloner;
class TspFilerHierarchy;
class TwObject;
class TwReference;
class TwReferenceList;

// One object of a cloned set: the source, its copy, and the handles each of
// them refers to.
class TclpAssociation
{
public:
    explicit TclpAssociation(TwObject* source);
    ~TclpAssociation();
    TclpAssociation(const TclpAssociation&) = delete;
    TclpAssociation& operator=(const TclpAssociation&) = delete;

    TwObject* GetSource() const;
    TwObject* GetClone() const;
    // The copy the table gives for the live source; whether one was bound.
    bool BindClone(const TspRelocationTable& table);
    // The copy lives and refers to nothing its source refers to.
    bool IsSelfContained() const;

    std::set<TspId> SourceRefs;
    std::set<TspId> CloneRefs;

private:
    TwReference* fSource = nullptr;
    TwReference* fClone = nullptr;
};

class TclpAssociationList
{
public:
    bool ContainsSource(const TwObject* object) const;
    // The object and, recursively, its children, each once.
    void AddTree(TwObject* object);
    int Count() const noexcept { return static_cast<int>(fItems.size()); }
    TclpAssociation* Items(int index) const;
    // Associations without a copy are dropped.
    void BindClones(const TspRelocationTable& table);
    TclpAssociation* FindByClone(const TwObject* object) const;
    void Clear();

private:
    void AddTreeAt(TwObject* object, int depth);
    std::vector<std::unique_ptr<TclpAssociation>> fItems;
    std::unordered_map<TspId, TclpAssociation*> fBySource;
    // Filled when the copies are bound; a copy that died since is told by
    // its association's weak reference.
    std::unordered_map<const TwObject*, TclpAssociation*> fByClone;
};

// Records, for the object whose class block is being written, every other
// model object it refers to. Writes nothing.
class TclpRefWriter : public TspBlockWriter
{
    SY_CLASS(TclpRefWriter, TspBlockWriter)
public:
    explicit TclpRefWriter(TclpCloner& cloner) : fCloner(cloner) {}

    void WriteClassBlock(const std::string& signature, TspId id, int32_t major, int32_t minor,
                         int32_t classLevel) override;
    TspBlockWriter* Finish() override;
    void WriteReference(uint32_t tag, uint32_t kind, TspId id) override;

    // The model object whose class block is open, if any.
    TwObject* CurrentObject() const noexcept;

private:
    TclpCloner& fCloner;
    // the open class block's object and its association in the running
    // pass (none outside a pass or for objects the pass does not hold)
    TspId fCurrentId = 0;
    TclpAssociation* fCurrentEntry = nullptr;
};

class TclpRefFiler : public TspWriter
{
public:
    TclpRefFiler(TclpCloner& cloner, TspFilerHierarchy* hierarchy);
    std::unique_ptr<TspBlockWriter> CreateBlockWriter() override;

private:
    TclpCloner& fCloner;
};

class TclpCloner
{
public:
    // The filers whose writers tell the references (the program's by default).
    explicit TclpCloner(TspFilerHierarchy* hierarchy = nullptr);
    TclpCloner(const TclpCloner&) = delete;
    TclpCloner& operator=(const TclpCloner&) = delete;

    // A new list of copies of the live objects; the copies belong to the
    // caller (detached model objects). SelfContained: only copies whose
    // references all lead to other copies are kept; the others, and every
    // part of a kept copy that is not self-contained, are deleted.
    std::unique_ptr<TwReferenceList> Clone(const TwReferenceList& objects, bool selfContained);
    void AddReference(TwObject* object, TwObject* referenced);
    void AddReferenceId(TwObject* object, TspId referenced);
    bool IsValid(const TwObject* copy) const;

    const TclpAssociationList& Associations() const noexcept { return fAssociations; }

private:
    friend class TclpRefWriter;

    void ReferencePass(bool sources);
    // The association the running pass writes the object of `id` for.
    TclpAssociation* PassEntry(TspId id) const;
    // A reference of the pass's `entry` to the object of `id`, kept when
    // that object is a model object.
    void AddPassReference(TclpAssociation& entry, TspId id);
    // The copy and every part below it are self-contained (the tree is
    // only read).
    bool IsWhollyValid(const TwObject* copy) const;

    TspFilerHierarchy* fHierarchy;
    TclpAssociationList fAssociations;
    std::unordered_map<TspId, TclpAssociation*> fPass;
    bool fSourcePass = true;
};

} // namespace sy
