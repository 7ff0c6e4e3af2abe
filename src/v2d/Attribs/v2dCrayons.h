#pragma once
// The program-wide registry of crayons by name. Each crayon sits in a
// reference-counted node, so that a display object can hold the node while
// the registry replaces or removes the crayon; anonymous crayons are
// registered under numeric names.

#include "v2d/Attribs/v2dAttribs.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace sy
{

class Tv2dLineAttrib;
class Tv2DFillAttrib;
class Tv2dTextAttrib;

class Tv2dAttribNode
{
public:
    explicit Tv2dAttribNode(std::unique_ptr<Tv2dAttrib> attrib) : Attrib(std::move(attrib)) {}
    Tv2dAttribNode(const Tv2dAttribNode&) = delete;
    Tv2dAttribNode& operator=(const Tv2dAttribNode&) = delete;

    int32_t RefCount = 1;
    Tv2dAttribNode* Next = nullptr;
    Tv2dAttribNode* Prev = nullptr;
    std::unique_ptr<Tv2dAttrib> Attrib;

    Tv2dAttribNode* AddRef()
    {
        ++RefCount;
        return this;
    }
    // Frees the node, and its crayon, at a count of 0.
    void Release();
    void Apply(int variant, Tv2dCanvas& canvas, const Tv2dColorBlend* blend);
    void Restore(Tv2dCanvas& canvas);
    std::unique_ptr<Tv2dAttrib> CloneAttrib() const;
    int32_t GetLineWidth(int variant) const;

private:
    ~Tv2dAttribNode() = default;
};

// Holds one reference of a node (nullptr allowed).
class Tv2dAttribNodeRef
{
public:
    Tv2dAttribNodeRef() = default;
    explicit Tv2dAttribNodeRef(Tv2dAttribNode* node, bool addRef = true) : fNode(node)
    {
        if (fNode && addRef)
            fNode->AddRef();
    }
    Tv2dAttribNodeRef(const Tv2dAttribNodeRef& other) : Tv2dAttribNodeRef(other.fNode) {}
    Tv2dAttribNodeRef& operator=(const Tv2dAttribNodeRef& other)
    {
        Reset(other.fNode);
        return *this;
    }
    ~Tv2dAttribNodeRef() { Reset(nullptr); }
    void Reset(Tv2dAttribNode* node)
    {
        if (node)
            node->AddRef();
        if (fNode)
            fNode->Release();
        fNode = node;
    }
    Tv2dAttribNode* Get() const noexcept { return fNode; }
    Tv2dAttribNode* operator->() const noexcept { return fNode; }
    explicit operator bool() const noexcept { return fNode != nullptr; }
    Tv2dAttrib* Attrib() const noexcept { return fNode ? fNode->Attrib.get() : nullptr; }

private:
    Tv2dAttribNode* fNode = nullptr;
};

class Tv2dCrayons
{
public:
    Tv2dCrayons();
    ~Tv2dCrayons();
    Tv2dCrayons(const Tv2dCrayons&) = delete;
    Tv2dCrayons& operator=(const Tv2dCrayons&) = delete;

    static Tv2dCrayons& Instance();
    static bool Exists() noexcept;
    // Program end: sets the shut-down flag and frees all crayons.
    static void ReleaseInstance();
    static bool IsShutDown() noexcept;
    void Destroy();

    void AddCrayon(std::unique_ptr<Tv2dAttrib> attrib);
    void DefineLineCrayon(const std::string& name, TColorRef color, int32_t pixelWidth, int variant,
                          uint8_t penStyle);
    void DefineFillCrayon(const std::string& name, int32_t pixelWidth, TColorRef boundaryColor,
                          TColorRef fillColor, int variant, uint8_t penStyle, uint8_t brushStyle);
    void DefineTextCrayon(const std::string& name, TColorRef color, double height, int variant,
                          const std::string& fontName, uint8_t fontStyle);
    Tv2dAttribNode* Find(const std::string& name) const;
    Tv2dLineAttrib* FindLineCrayon(const std::string& name) const;
    Tv2DFillAttrib* FindFillCrayon(const std::string& name) const;
    Tv2dTextAttrib* FindTextCrayon(const std::string& name) const;
    std::unique_ptr<Tv2dAttrib> CloneCrayon(const std::string& name) const;
    Tv2dAttribNode* RegisterAnonymous(std::unique_ptr<Tv2dAttrib> attrib, std::string& name);
    void RemoveCrayon(const std::string& name);

    int NamedCount() const;
    int AnonymousCount() const { return int(fAnonymous.size()); }

private:
    Tv2dAttribNode* FindNamed(const std::string& name) const;
    void Unlink(Tv2dAttribNode& node);
    void Clear();

    // The two sentinels of the named list (newest behind Head).
    Tv2dAttribNode* fHead;
    Tv2dAttribNode* fTail;
    // The named list by name: painters look their crayons up by name for
    // every display object they add.
    std::unordered_map<std::string, Tv2dAttribNode*> fByName;
    std::unordered_map<int32_t, Tv2dAttribNode*> fAnonymous;
    int32_t fNextAnonymous = 1;
};

// A name of decimal digits that converts to an integer.
bool v2dIsNumericName(const std::string& name, int32_t& number);

// Nodes held by a user, one reference each.
class Tv2dUserAttribList
{
public:
    Tv2dUserAttribList() = default;
    ~Tv2dUserAttribList() { Clear(); }
    Tv2dUserAttribList(const Tv2dUserAttribList&) = delete;
    Tv2dUserAttribList& operator=(const Tv2dUserAttribList&) = delete;

    void AddByName(const std::string& name);
    // Takes a reference of its own.
    void Add(Tv2dAttribNode* node);
    void Clear();
    void Assign(const Tv2dUserAttribList& other);
    int Count() const { return int(fNodes.size()); }
    Tv2dAttribNode* GetNode(int index) const;
    Tv2dAttrib* FirstAttrib() const;
    bool IsEmpty() const { return fNodes.empty(); }

private:
    std::vector<Tv2dAttribNode*> fNodes;
};

} // namespace sy
