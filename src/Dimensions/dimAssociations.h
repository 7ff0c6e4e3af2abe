#pragma once
// Associations tie the points of an associative dimension to the relation
// polygons that supply them: the distinct points of the chain in order along
// the dimension line, the sections between neighbours, and for each point the
// polygons that touch the perpendicular through it. Painters ask a section
// whether the objects at its ends match an association rule (and mark its
// text); after a point has been moved, recipes say how each touching polygon
// would change to follow it.
//
// Points and sections read from a file are owned by their association and
// link only to points and sections of that association; a point keeps the
// polygons a file names only while it builds its recipes (recipes hold copies
// and counted references of their own).

#include "Geometry2D/geoLine2D.h"
#include "Geometry2D/geoPoint2D.h"
#include "Persistence/spFilers.h"
#include "Relations/relPolygons.h"

#include <memory>
#include <string>
#include <vector>

namespace sy
{

class TdimAssociatedSection;
class TgeoPolygon2D;
class TwObject;
class TwReference;

class TdimAssociatedRecipe : public TObject
{
    SY_CLASS(TdimAssociatedRecipe, TObject)
public:
    TdimAssociatedRecipe(const TgeoPolygon2D* polygon = nullptr, TObject* source = nullptr,
                         const TgeoHNFLine2D* perpendicular = nullptr);
    ~TdimAssociatedRecipe() override;
    TdimAssociatedRecipe(const TdimAssociatedRecipe&) = delete;
    TdimAssociatedRecipe& operator=(const TdimAssociatedRecipe&) = delete;

    virtual std::unique_ptr<TdimAssociatedRecipe> Clone() const;
    virtual void Assign(const TdimAssociatedRecipe& other);
    virtual bool IsSame(const TdimAssociatedRecipe& other) const;
    // A normalised copy of the polygon (or of the recipe's own) as the
    // recipe changes it.
    virtual std::unique_ptr<TgeoPolygon2D> Apply(const TgeoPolygon2D* polygon) const;

    TwObject* GetSource() const;
    const TgeoPolygon2D& GetPolygon() const { return *fPolygon; }
    const TgeoHNFLine2D* GetPerpendicular() const { return fPerpendicular.get(); }

protected:
    std::unique_ptr<TgeoPolygon2D> Start(const TgeoPolygon2D* polygon) const;
    std::unique_ptr<TgeoPolygon2D> fPolygon;
    TwReference* fSource = nullptr;
    std::unique_ptr<TgeoHNFLine2D> fPerpendicular;
};

class TdimAssociatedVertexRecipe : public TdimAssociatedRecipe
{
    SY_CLASS(TdimAssociatedVertexRecipe, TdimAssociatedRecipe)
public:
    TdimAssociatedVertexRecipe(const TgeoPolygon2D* polygon = nullptr, TObject* source = nullptr,
                               const TgeoHNFLine2D* perpendicular = nullptr, const TgeoPoint2D& vertex = {})
        : TdimAssociatedRecipe(polygon, source, perpendicular), Vertex(vertex.X, vertex.Y)
    {
    }
    std::unique_ptr<TdimAssociatedRecipe> Clone() const override;
    void Assign(const TdimAssociatedRecipe& other) override;
    bool IsSame(const TdimAssociatedRecipe& other) const override;
    std::unique_ptr<TgeoPolygon2D> Apply(const TgeoPolygon2D* polygon) const override;

    TgeoPoint2D Vertex;
};

class TdimAssociatedVertexMoveRecipe : public TdimAssociatedVertexRecipe
{
    SY_CLASS(TdimAssociatedVertexMoveRecipe, TdimAssociatedVertexRecipe)
public:
    using TdimAssociatedVertexRecipe::TdimAssociatedVertexRecipe;
    std::unique_ptr<TdimAssociatedRecipe> Clone() const override;
    std::unique_ptr<TgeoPolygon2D> Apply(const TgeoPolygon2D* polygon) const override;
};

class TdimAssociatedEdgeRecipe : public TdimAssociatedRecipe
{
    SY_CLASS(TdimAssociatedEdgeRecipe, TdimAssociatedRecipe)
public:
    TdimAssociatedEdgeRecipe(const TgeoPolygon2D* polygon = nullptr, TObject* source = nullptr,
                             const TgeoHNFLine2D* perpendicular = nullptr, const TgeoLine2D& edge = {})
        : TdimAssociatedRecipe(polygon, source, perpendicular), Edge(-1, edge.P1.X, edge.P1.Y, edge.P2.X, edge.P2.Y)
    {
    }
    std::unique_ptr<TdimAssociatedRecipe> Clone() const override;
    void Assign(const TdimAssociatedRecipe& other) override;
    bool IsSame(const TdimAssociatedRecipe& other) const override;
    std::unique_ptr<TgeoPolygon2D> Apply(const TgeoPolygon2D* polygon) const override;

    TgeoLine2D Edge;

protected:
    // The index of the first edge on the recipe's edge line, -1 when none.
    int FindEdge(const TgeoPolygon2D& polygon) const;
};

class TdimAssociatedEdgeMoveRecipe : public TdimAssociatedEdgeRecipe
{
    SY_CLASS(TdimAssociatedEdgeMoveRecipe, TdimAssociatedEdgeRecipe)
public:
    using TdimAssociatedEdgeRecipe::TdimAssociatedEdgeRecipe;
    std::unique_ptr<TdimAssociatedRecipe> Clone() const override;
    std::unique_ptr<TgeoPolygon2D> Apply(const TgeoPolygon2D* polygon) const override;
};

class TdimAssociatedRecipeList
{
public:
    // A recipe the same as one in the list is freed instead.
    void Add(std::unique_ptr<TdimAssociatedRecipe> recipe);
    int Count() const noexcept { return static_cast<int>(fItems.size()); }
    TdimAssociatedRecipe* GetItem(int index) const;

private:
    std::vector<std::unique_ptr<TdimAssociatedRecipe>> fItems;
};

class TdimAssociatedPoint : public TObject
{
    SY_CLASS(TdimAssociatedPoint, TObject)
public:
    explicit TdimAssociatedPoint(const TgeoPoint2D* at = nullptr);
    ~TdimAssociatedPoint() override;
    TdimAssociatedPoint(const TdimAssociatedPoint&) = delete;
    TdimAssociatedPoint& operator=(const TdimAssociatedPoint&) = delete;

    bool IsAt(const TgeoPoint2D& point) const { return Position.IsEqualPoint(point, 1e-4); }
    TdimAssociatedPoint* GetPreviousPoint() const;
    TdimAssociatedPoint* GetNextPoint() const;
    bool GetDirection(double& dx, double& dy) const;
    // Made on first use and kept; none without direction.
    const TgeoHNFLine2D* GetPerpendicular();
    std::unique_ptr<TgeoHNFLine2D> CreateInitialPerpendicular() const;
    // The polygon joins when a vertex lies on the perpendicular; without
    // asking its source, its polygon as it is.
    void AttachPolygon(TrelPolygon2D* polygon, bool askSource = true);
    void BuildRecipes();
    bool MatchesRule(const std::string& key, int orientation) const;
    // The polygons named by a file are let go once the recipes are built.
    void ReleasePolygons() { Polygons.Clear(); }
    const TdimAssociatedRecipeList* GetRecipes() const { return fRecipes.get(); }

    TgeoPoint2D InitialPosition;
    TgeoPoint2D Position;
    TrelPolygon2DList Polygons{false};
    TdimAssociatedSection* PreviousSection = nullptr;
    TdimAssociatedSection* NextSection = nullptr;

private:
    std::unique_ptr<TgeoHNFLine2D> PerpendicularThrough(const TgeoPoint2D& at) const;
    std::unique_ptr<TgeoHNFLine2D> fPerpendicular;
    std::unique_ptr<TdimAssociatedRecipeList> fRecipes;
};

class TdimAssociatedSection : public TObject
{
    SY_CLASS(TdimAssociatedSection, TObject)
public:
    // Becomes the next section of the first point and the previous of the second.
    TdimAssociatedSection(TdimAssociatedPoint* first = nullptr, TdimAssociatedPoint* second = nullptr);
    ~TdimAssociatedSection() override;
    TdimAssociatedSection(const TdimAssociatedSection&) = delete;
    TdimAssociatedSection& operator=(const TdimAssociatedSection&) = delete;

    double GetLength() const;
    bool MatchesRule(const std::string& key, int orientation) const;

    TdimAssociatedPoint* First = nullptr;
    TdimAssociatedPoint* Second = nullptr;
};

class TdimAssociation : public TObject
{
    SY_CLASS(TdimAssociation, TObject)
public:
    TdimAssociation();
    ~TdimAssociation() override;
    TdimAssociation(const TdimAssociation&) = delete;
    TdimAssociation& operator=(const TdimAssociation&) = delete;

    // Without asking the sources, from the polygons as they are (a polygon
    // pass asked them already).
    void Build(TObject* dimension, const TgeoLine2D& line, double axisSign, TrelPolygon2DList& polygons,
               bool askSources = true);
    void Clear();
    int GetPointCount() const noexcept { return static_cast<int>(fPoints.size()); }
    TdimAssociatedPoint* GetPoint(int index) const;
    int GetSectionCount() const noexcept { return static_cast<int>(fSections.size()); }
    TdimAssociatedSection* GetSection(int index) const;
    TwObject* GetDimension() const;
    void SetDimension(TObject* dimension);
    TdimAssociatedPoint* FindOrAddPoint(const TgeoPoint2D& point);

    // Reading: parts the association takes from its record.
    void AdoptPoint(std::unique_ptr<TdimAssociatedPoint> point);
    void AdoptSection(std::unique_ptr<TdimAssociatedSection> section);
    // After a read: drops links to points and sections of other
    // associations and sections whose points are not both its own, then the
    // points build their recipes.
    void CheckLinks();

private:
    std::vector<std::unique_ptr<TdimAssociatedPoint>> fPoints;
    std::vector<std::unique_ptr<TdimAssociatedSection>> fSections;
    TwReference* fDimension = nullptr;
};

// A rule that marks dimension texts between objects of one class; the
// system registers none.
class TdimAssociationRule : public TObject
{
    SY_CLASS(TdimAssociationRule, TObject)
public:
    TdimAssociationRule(const TClassInfo* targetClass, std::string key, uint8_t orientation)
        : TargetClass(targetClass), Key(std::move(key)), Orientation(orientation)
    {
    }
    virtual bool Matches(const TObject* object, const std::string& key) const;

    const TClassInfo* TargetClass;
    std::string Key;
    uint8_t Orientation = 4; // 4: any
};

class TdimAssociationRules
{
public:
    static TdimAssociationRules& Instance();
    static void Release();
    void Register(std::unique_ptr<TdimAssociationRule> rule);
    int Count() const noexcept { return static_cast<int>(fRules.size()); }
    TdimAssociationRule* GetRule(int index) const;
    bool Matches(const TrelPolygon2DList& polygons, const std::string& key, int orientation) const;

private:
    std::vector<std::unique_ptr<TdimAssociationRule>> fRules;
};

// Filers of "DIM_ASSOC_POINT", "DIM_ASSOC_SECTION" and "DIM_ASSOCIATION".
void RegisterAssociationRecords(TspFilerHierarchy& hierarchy);
// "DIM_LOOP_CRYN": blue, width 2, solid, for the normal and the select variant.
void DefineAssociationCrayons();

} // namespace sy
