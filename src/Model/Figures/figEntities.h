#pragma once
// The registry that maps each entity class to its three-letter code and
// reads entities by code; the entity lists, the layers of a drawing
// (named groups of entities) and the list of layers, with their storage
// inside the record of an overlay.

#include "Model/Figures/figBaseEntities.h"

#include <memory>
#include <string>
#include <vector>

namespace sy
{

class TfigEntityClasses
{
public:
    static TfigEntityClasses& Instance();
    static bool Exists() noexcept;
    // Program end. Nothing else can free the registry: only its slot
    // creates and destroys it.
    static void ReleaseInstance();
    ~TfigEntityClasses();
    TfigEntityClasses(const TfigEntityClasses&) = delete;
    TfigEntityClasses& operator=(const TfigEntityClasses&) = delete;

    // Replaces every entry of the code.
    void RegisterClass(std::unique_ptr<TfigEntity> prototype, const std::string& code);
    // The code of exactly that class; empty for none.
    std::string GetCode(const TClassInfo& entityClass) const;
    // A String code, then the entity of that code reads itself; none when
    // the code does not read, is unknown, or the entity does not read.
    std::unique_ptr<TfigEntity> ReadEntity(IspDataBlockReader& reader) const;
    int Count() const noexcept { return static_cast<int>(fEntries.size()); }

private:
    TfigEntityClasses() = default;
    struct TEntry
    {
        std::unique_ptr<TfigEntity> Prototype;
        std::string Code;
    };
    std::vector<TEntry> fEntries;
    friend struct std::default_delete<TfigEntityClasses>;
};

// Entities in order, owned or only referred to (fixed at creation).
class TfigEntityList
{
public:
    explicit TfigEntityList(bool ownsEntities = true) : fOwns(ownsEntities) {}
    ~TfigEntityList();
    TfigEntityList(const TfigEntityList&) = delete;
    TfigEntityList& operator=(const TfigEntityList&) = delete;

    // An owning list takes the entity; a referring one only points at it.
    void Add(TfigEntity* entity);
    void Add(std::unique_ptr<TfigEntity> entity);
    void Clear();
    int Count() const noexcept { return static_cast<int>(fItems.size()); }
    TfigEntity* Items(int index) const;
    TfigEntity* First() const { return Items(0); }
    bool IsEmpty() const noexcept { return fItems.empty(); }
    // Clones of the source's entities in an owning list, the same ones in a
    // referring list.
    void Assign(const TfigEntityList& source);

    void MirrorAtLine(const TgeoLine2D& line);
    void SetAxisDirections(double x, double y);
    void SetDepictionName(const std::string& name);
    void Transform(const TgeoTransform2D& transform);
    void AddDisplayObjects(Tv2dViewManager& viewManager, TObject* owner);
    void AddBounds(TgeoBoundingBox2D& box, const TgeoTransform2D* transform) const;
    // An Integer count, then the entities; stops at the first that does not
    // read (those read before stay).
    bool ReadData(IspDataBlockReader& reader);
    void WriteData(uint32_t tag, IspFieldWriter& writer) const;

private:
    bool fOwns;
    std::vector<TfigEntity*> fItems;
};

// One layer of a drawing.
class TfigEntityGroup
{
public:
    TfigEntityGroup() = default;
    std::unique_ptr<TfigEntityGroup> Clone() const;
    void Assign(const TfigEntityGroup& source);
    // With a prefix the entities are drawn into the layer prefix + "." + name.
    void AddDisplayObjects(Tv2dViewManager& viewManager, TObject* owner, const std::string& layerPrefix);
    // "<kein>" without entities, "<verschiedene>" when they differ.
    std::string GetDepictionName() const;
    bool IsValid() const;
    bool ReadData(IspDataBlockReader& reader);
    void WriteData(uint32_t tag, IspFieldWriter& writer) const;

    std::string Name;
    TfigEntityList Entities{true};
};

// The layers of one overlay, in stored order.
class TfigEntityGroupList
{
public:
    TfigEntityGroupList() = default;
    TfigEntityGroupList(const TfigEntityGroupList&) = delete;
    TfigEntityGroupList& operator=(const TfigEntityGroupList&) = delete;

    void Assign(const TfigEntityGroupList& source);
    void Clear() { fGroups.clear(); }
    int Count() const noexcept { return static_cast<int>(fGroups.size()); }
    TfigEntityGroup* Items(int index) const;
    TfigEntityGroup* First() const { return Items(0); }
    bool IsEmpty() const noexcept { return fGroups.empty(); }
    void Add(std::unique_ptr<TfigEntityGroup> group) { fGroups.push_back(std::move(group)); }
    int EntityCount() const;
    std::string GetDepictionName() const;
    bool IsValid() const;

    void MirrorAtLine(const TgeoLine2D& line);
    void SetAxisDirections(double x, double y);
    void SetDepictionName(const std::string& name);
    void Transform(const TgeoTransform2D& transform);
    void AddDisplayObjects(Tv2dViewManager& viewManager, TObject* owner, const std::string& layerPrefix);
    void AddBounds(TgeoBoundingBox2D& box, const TgeoTransform2D* transform) const;
    bool ReadData(IspDataBlockReader& reader);
    void WriteData(uint32_t tag, IspFieldWriter& writer) const;

private:
    std::vector<std::unique_ptr<TfigEntityGroup>> fGroups;
};

constexpr const char* kfigNoDepiction = "<kein>";
constexpr const char* kfigMixedDepictions = "<verschiedene>";

// Start code: the seven entity kinds in their order, the clusters.
void RegisterEntities();
void UnregisterEntities();

} // namespace sy
