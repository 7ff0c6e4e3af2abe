#pragma once
// Which lintels stand on which openings of one wall, and whether an opening
// (with its lintel) reaches the bottom or the top of the wall's elevation
// outline. The relations are built on demand for one wall by the calculation
// rules, held weakly (a deleted segment answers none) and never stored.

#include "Utils/utlClasses.h"
#include "Utils/utlObjects.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace sy
{

class TgeoEdgeList2D;
class TgeoPolygon2D;
class TsgmLintel;
class TsgmOpening;
class TsgmSegment;
class TWall;
class TwReference;

// One opening and the lintel on it (or none). Counted: a relation is held by
// the list of its opening and by the list of its lintel.
class TsgmLintelOpeningRelation : public TutlRefCountedObject
{
    SY_CLASS(TsgmLintelOpeningRelation, TutlRefCountedObject)
public:
    TsgmLintelOpeningRelation(TsgmSegment* opening, TsgmSegment* lintel);
    ~TsgmLintelOpeningRelation() override;
    TsgmLintelOpeningRelation(const TsgmLintelOpeningRelation&) = delete;
    TsgmLintelOpeningRelation& operator=(const TsgmLintelOpeningRelation&) = delete;

    // The roles, while their segments exist and still have that kind of role.
    TsgmOpening* GetOpening() const;
    TsgmLintel* GetLintel() const;
    bool HasOpening() const { return GetOpening() != nullptr; }
    bool HasLintel() const { return GetLintel() != nullptr; }
    // The wall of the opening's segment; none without opening.
    TWall* GetWall() const;

    // Bit 0: the opening touches the polygon's bottom (with a lintel: the
    // opening touches only the bottom); bit 1: the top (with a lintel: the
    // lintel touches only the top). 0 without opening.
    int GetShellContactCode(const TgeoPolygon2D& polygon) const;
    // Against the elevation outline of the wall's shell. A relation whose
    // opening (and so its wall) is gone touches nothing: both answer true.
    bool HasNoSecondSideContact() const;
    bool HasNoFirstSideContact() const;
    // The parts of the wall outline's bottom that the opening lies on and of
    // its top that the lintel (else the opening) reaches; the caller owns
    // the list, empty without opening.
    std::unique_ptr<TgeoEdgeList2D> GetContactEdges() const;
    // The opening's outline with gaps, united with the lintel's when the two
    // make one loop; none without opening.
    std::unique_ptr<TgeoPolygon2D> GetOpeningFloorPolygon() const;

private:
    int WallContactCode() const;
    TwReference* fOpening = nullptr;
    TwReference* fLintel = nullptr;
};

// Holds relations without owning them: adding takes a count, removing and
// clearing give it back. A relation is held at most once.
class TsgmLintelOpeningRelationList : public TObject
{
    SY_CLASS(TsgmLintelOpeningRelationList, TObject)
public:
    TsgmLintelOpeningRelationList() = default;
    ~TsgmLintelOpeningRelationList() override;
    TsgmLintelOpeningRelationList(const TsgmLintelOpeningRelationList&) = delete;
    TsgmLintelOpeningRelationList& operator=(const TsgmLintelOpeningRelationList&) = delete;

    void Add(TsgmLintelOpeningRelation* relation);
    void AddAll(const TsgmLintelOpeningRelationList& other);
    // Gives back every relation whose opening is gone.
    void Pack();
    void Clear();
    bool Contains(const TsgmLintelOpeningRelation* relation) const;
    int Count() const noexcept { return static_cast<int>(fItems.size()); }
    TsgmLintelOpeningRelation* GetItem(int index) const;
    bool IsEmpty() const noexcept { return fItems.empty(); }

private:
    friend class TsgmLintelOpeningRelations;
    std::vector<TsgmLintelOpeningRelation*> fItems;
    // The segment the list was entered for: its handle may be handed out
    // again once it is freed, and a list must not pass to the newcomer.
    TwReference* fSegment = nullptr;
};

// The relation lists of the segments of one wall, keyed by the segments'
// handles.
class TsgmLintelOpeningRelations
{
public:
    explicit TsgmLintelOpeningRelations(TWall* wall = nullptr);
    ~TsgmLintelOpeningRelations();
    TsgmLintelOpeningRelations(const TsgmLintelOpeningRelations&) = delete;
    TsgmLintelOpeningRelations& operator=(const TsgmLintelOpeningRelations&) = delete;

    void Clear();
    // Pairs every opening of the wall with every lintel standing on it, in
    // child order; an opening without lintel gets a relation of its own.
    void Build(TWall& wall);
    // The segment's list, packed; none when it is empty (it is dropped then).
    TsgmLintelOpeningRelationList* FindList(TsgmSegment* segment);
    // FindList, else a new empty list for the segment; none for none.
    TsgmLintelOpeningRelationList* GetList(TsgmSegment* segment);
    // Every relation of the table once, in the table's order, but those
    // whose opening is gone; the caller owns the list.
    std::unique_ptr<TsgmLintelOpeningRelationList> GetAllRelations() const;
    int ListCount() const noexcept { return fTable.Count(); }

private:
    TutlTable fTable;
};

// The opening's top edge and the lintel's bottom edge lie at one height
// (within 0.1 mm) and share more than 0.1 mm along the wall. Both are the
// outlines with gaps.
bool LintelStandsOnOpening(const TgeoPolygon2D& opening, const TgeoPolygon2D& lintel);
// Bit 0: the polygon shares a piece of the outline's bottom (edges in +x),
// bit 1 of its top (edges in -x); the polygon is first clipped to the
// outline when that gives one loop.
int OutlineContactCode(const TgeoPolygon2D& polygon, const TgeoPolygon2D& outline);

} // namespace sy
