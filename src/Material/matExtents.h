#pragma once
// Shared material data: the extents table keeps each distinct length,
// thickness and height once (values closer than 1e-5 share a node), and the
// depiction table mirrors the registered depiction lists so that a material
// can name its depiction variant by list and variant name.

#include "Persistence/spInterfaced.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace sy
{

class TMaterial;
class TMaterialReference;
class TMaterialExtentsList;

// One shared extent value; frees itself when its last holder releases it.
class TMaterialExtentsNode
{
public:
    double GetValue() const noexcept { return fValue; }
    int32_t Count() const noexcept { return fCount; }
    void AddRef() noexcept { ++fCount; }
    void Release();

private:
    friend class TMaterialExtentsList;
    TMaterialExtentsNode(TMaterialExtentsList* list, double value) : fList(list), fValue(value) {}
    ~TMaterialExtentsNode() = default;
    TMaterialExtentsList* fList;
    double fValue;
    int32_t fCount = 0;
    TMaterialExtentsNode* fPrev = nullptr;
    TMaterialExtentsNode* fNext = nullptr;
};

// The nodes of one axis between a head and a tail sentinel.
class TMaterialExtentsList
{
public:
    TMaterialExtentsList();
    ~TMaterialExtentsList();
    TMaterialExtentsList(const TMaterialExtentsList&) = delete;
    TMaterialExtentsList& operator=(const TMaterialExtentsList&) = delete;

    // The node within 1e-5 of the value (a new one at the end when none), its
    // count raised.
    TMaterialExtentsNode* Intern(double value);
    int Count() const noexcept;

private:
    friend class TMaterialExtentsNode;
    void Unlink(TMaterialExtentsNode* node) noexcept;
    TMaterialExtentsNode fHead{nullptr, 0};
    TMaterialExtentsNode fTail{nullptr, 0};
};

class TMaterialExtentsTable
{
public:
    static TMaterialExtentsTable& Instance();
    static void ReleaseInstance();
    ~TMaterialExtentsTable();
    TMaterialExtentsTable(const TMaterialExtentsTable&) = delete;
    TMaterialExtentsTable& operator=(const TMaterialExtentsTable&) = delete;

    TMaterialExtentsNode* InternLength(double value) { return fAxes[0].Intern(value); }
    TMaterialExtentsNode* InternThickness(double value) { return fAxes[1].Intern(value); }
    TMaterialExtentsNode* InternHeight(double value) { return fAxes[2].Intern(value); }
    // Axis 0 length, 1 thickness, 2 height.
    const TMaterialExtentsList& Axis(int axis) const { return fAxes[axis]; }

private:
    TMaterialExtentsTable() = default;
    TMaterialExtentsList fAxes[3];
};

class TMaterialExtents
{
public:
    TMaterialExtents() = default;
    ~TMaterialExtents() { Clear(); }
    TMaterialExtents(const TMaterialExtents&) = delete;
    TMaterialExtents& operator=(const TMaterialExtents&) = delete;

    double GetLength() const noexcept { return fLength ? fLength->GetValue() : 0; }
    double GetThickness() const noexcept { return fThickness ? fThickness->GetValue() : 0; }
    double GetHeight() const noexcept { return fHeight ? fHeight->GetValue() : 0; }
    void Set(double length, double thickness, double height);
    // Three doubles; only when all three were read are they taken.
    bool ReadFrom(IspDataBlockReader& block);
    void WriteTo(uint32_t tag, IspFieldWriter& writer) const;
    void Clear();

private:
    TMaterialExtentsNode* fLength = nullptr;
    TMaterialExtentsNode* fThickness = nullptr;
    TMaterialExtentsNode* fHeight = nullptr;
};

class TmatDepictionList;

// One handed-out variant of a depiction list; counted.
class TmatDepictionNode
{
public:
    std::string GetVariantName() const;
    std::string GetListName() const;
    int32_t Count() const noexcept { return fCount; }
    void AddRef() noexcept { ++fCount; }
    void Release();

private:
    friend class TmatDepictionList;
    TmatDepictionNode(TmatDepictionList* list, int index) : fList(list), fIndex(index) {}
    ~TmatDepictionNode() = default;
    TmatDepictionList* fList;
    int fIndex;
    int32_t fCount = 0;
    TmatDepictionNode* fPrev = nullptr;
    TmatDepictionNode* fNext = nullptr;
};

class TmatDepictionList
{
public:
    TmatDepictionList(std::string name, int32_t priority);
    ~TmatDepictionList();
    TmatDepictionList(const TmatDepictionList&) = delete;
    TmatDepictionList& operator=(const TmatDepictionList&) = delete;

    const std::string& Name() const noexcept { return fName; }
    int32_t Priority() const noexcept { return fPriority; }
    const std::vector<std::string>& VariantNames() const noexcept { return fNames; }
    // Replaces the names, leaving out names already taken (case ignored).
    void SetVariantNames(const std::vector<std::string>& names);
    // The node of the variant (count raised), none when the list or the
    // variant does not match.
    TmatDepictionNode* FindNode(const std::string& listName, const std::string& variantName);

private:
    friend class TmatDepictionNode;
    std::string fName;
    int32_t fPriority;
    std::vector<std::string> fNames;
    TmatDepictionNode fHead{nullptr, -1};
    TmatDepictionNode fTail{nullptr, -1};
};

class TmatDepictionTable
{
public:
    static TmatDepictionTable& Instance();
    static void ReleaseInstance();
    ~TmatDepictionTable();
    TmatDepictionTable(const TmatDepictionTable&) = delete;
    TmatDepictionTable& operator=(const TmatDepictionTable&) = delete;

    // Registered by the depiction settings clusters (their caption as list
    // name); an existing list keeps its priority and takes the new names.
    TmatDepictionList* Register(const std::string& listName, const std::vector<std::string>& variantNames,
                                int32_t priority);
    TmatDepictionNode* FindNode(const std::string& listName, const std::string& variantName);
    int Count() const noexcept { return static_cast<int>(fLists.size()); }
    TmatDepictionList* List(int index) const { return fLists.at(static_cast<size_t>(index)).get(); }

private:
    TmatDepictionTable() = default;
    std::vector<std::unique_ptr<TmatDepictionList>> fLists;
};

// The depiction of a material or material reference.
class TmatDepiction
{
public:
    TmatDepiction() = default;
    ~TmatDepiction();
    TmatDepiction(const TmatDepiction&) = delete;
    TmatDepiction& operator=(const TmatDepiction&) = delete;

    std::string GetVariantName() const;
    std::string GetListName() const;
    bool IsResolved() const noexcept { return fNode != nullptr; }
    // Version (int32); from version 2 on the list and variant name follow.
    bool ReadFrom(IspDataBlockReader& block);
    void WriteTo(uint32_t tag, IspFieldWriter& writer) const;
    // Takes a new counted reference to the material.
    void SetParent(TMaterial* material);
    // Takes over the reference with the count it carries.
    void SetParentRef(TMaterialReference* reference);
    void Assign(const TmatDepiction& other);
    TMaterial* GetParent() const noexcept;

    std::string ListName;
    std::string VariantName;

private:
    void ReleaseNode();
    TmatDepictionNode* fNode = nullptr;
    TMaterialReference* fParent = nullptr;
};

} // namespace sy
