#pragma once
// What a calculation function produces for an object: a result of items,
// one per rule that applied. An item holds the rule's values as named terms
// with units, the objects the values depend on, and the markups (texts and
// dimension lines) that explain how the values came about. Tuples of terms
// are also what the value cache keeps.

#include "Geometry2D/geoLine2D.h"
#include "Root/wObjects.h"
#include "Utils/utlBoxed.h"
#include "Utils/utlObjects.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace sy
{

// One named value with its unit ("m", "m2", "m3", "kg" or empty).
class TclcTerm
{
public:
    // Takes the value, which must exist (assertion).
    TclcTerm(std::string name, std::string unit, std::unique_ptr<TBoxed> value);

    // The sum of the held and the given value by the boxed values' addition.
    // A differing unit, or kinds that do not add up, is an internal error: the
    // term keeps its value and the assertion fails.
    void AddValue(std::unique_ptr<TBoxed> value, const std::string& unit);
    std::unique_ptr<TclcTerm> Clone() const;

    const std::string& Name() const noexcept { return fName; }
    const std::string& Unit() const noexcept { return fUnit; }
    const TBoxed& Value() const noexcept { return *fValue; }

private:
    std::string fName;
    std::string fUnit;
    std::unique_ptr<TBoxed> fValue;
};

// Terms with unique names in the order of their first appearance. Tuples
// hold a handful of terms, so they are searched in order; a name index is
// built only for a tuple that grows large.
class TclcTuple
{
public:
    TclcTuple() = default;
    TclcTuple(const TclcTuple&) = delete;
    TclcTuple& operator=(const TclcTuple&) = delete;

    // A term of the same name is summed (TclcTerm::AddValue), else appended.
    void AddTerm(const std::string& name, std::unique_ptr<TBoxed> value, const std::string& unit);
    TclcTerm* FindTerm(const std::string& name) const;
    // The same search without building a name (the cache's query path).
    TclcTerm* FindTermView(std::string_view name) const;
    bool IsEmpty() const noexcept { return fTerms.empty(); }
    int Count() const noexcept { return static_cast<int>(fTerms.size()); }
    TclcTerm* First() const noexcept { return fTerms.empty() ? nullptr : fTerms.front().get(); }
    TclcTerm* GetTerm(int index) const;
    // Adds copies of every term to the target; answers the target.
    TclcTuple& MergeInto(TclcTuple& target) const;
    std::unique_ptr<TclcTuple> Clone() const;

    // Above this many terms a name index is kept.
    static constexpr int IndexThreshold = 16;

private:
    // The index of the term of that name, -1 when none.
    int IndexOf(std::string_view name) const noexcept;

    std::vector<std::unique_ptr<TclcTerm>> fTerms;
    // the terms' names in their order, side by side: a search reads them
    // in one run of memory instead of visiting every term's block
    std::vector<std::string> fNames;
    mutable std::unique_ptr<std::unordered_map<std::string, TclcTerm*>> fIndex;
};

class Tv2dViewManager;

// An explanation drawn into a wall view.
class TclcMarkup
{
public:
    virtual ~TclcMarkup() = default;
    // Adds the markup's display objects to the view manager under the owner.
    virtual void Paint(Tv2dViewManager& viewManager, TObject* owner, int32_t level,
                       const std::string& depiction) const = 0;
    // The line: for a text its first point is the anchor and the line the
    // leader to the point explained; for a dimension the measured distance.
    const TgeoLine2D& Line() const noexcept { return fLine; }

protected:
    TclcMarkup(double x1, double y1, double x2, double y2) : fLine(-1, x1, y1, x2, y2) {}

private:
    TgeoLine2D fLine;
};

class TclcTextMarkup : public TclcMarkup
{
public:
    TclcTextMarkup(std::string text, uint8_t horzAlign, uint8_t vertAlign, double x1, double y1, double x2,
                   double y2)
        : TclcMarkup(x1, y1, x2, y2), Text(std::move(text)), HorzAlign(horzAlign), VertAlign(vertAlign)
    {
    }

    void Paint(Tv2dViewManager& viewManager, TObject* owner, int32_t level,
               const std::string& depiction) const override;

    std::string Text;
    uint8_t HorzAlign; // 0 left, 2 right
    uint8_t VertAlign;
};

class TclcDimensionMarkup : public TclcMarkup
{
public:
    TclcDimensionMarkup(double x1, double y1, double x2, double y2) : TclcMarkup(x1, y1, x2, y2) {}
    void Paint(Tv2dViewManager& viewManager, TObject* owner, int32_t level,
               const std::string& depiction) const override;
};

using TclcMarkups = std::vector<std::unique_ptr<TclcMarkup>>;

// What one rule produced for one object. Items are counted, so that results
// can share them.
class TclcItem : public TutlRefCountedObject
{
    SY_CLASS(TclcItem, TutlRefCountedObject)

public:
    explicit TclcItem(std::string name) : fName(std::move(name)) {}
    TclcItem(const TclcItem&) = delete;
    TclcItem& operator=(const TclcItem&) = delete;

    TclcItem* AddRef() noexcept
    {
        TutlRefCountedObject::AddRef();
        return this;
    }

    // Model objects are kept as weak references; other objects are skipped.
    void AddObject(TObject* object);
    void AddTerm(const std::string& name, std::unique_ptr<TBoxed> value, const std::string& unit);
    void AddTextMarkup(const std::string& text, uint8_t horzAlign, uint8_t vertAlign, double x1, double y1,
                       double x2, double y2);
    void AddDimensionMarkup(double x1, double y1, double x2, double y2);
    // Every markup in order.
    void Paint(Tv2dViewManager& viewManager, TObject* owner, int32_t level, const std::string& depiction) const;

    const std::string& Name() const noexcept { return fName; }
    const TwReferenceList& Objects() const noexcept { return fObjects; }
    const TclcMarkups& Markups() const noexcept { return fMarkups; }
    const TclcTuple& Tuple() const noexcept { return fTuple; }

private:
    std::string fName;
    TwReferenceList fObjects;
    TclcMarkups fMarkups;
    TclcTuple fTuple;
};

class TclcResult
{
public:
    TclcResult() = default;
    ~TclcResult() { Clear(); }
    TclcResult(const TclcResult&) = delete;
    TclcResult& operator=(const TclcResult&) = delete;

    // A new item with a count of 1, appended.
    TclcItem* AddItem(const std::string& ruleName);
    // Shares every item of the other result.
    void AddResult(const TclcResult& other);
    void Clear() noexcept;
    int Count() const noexcept { return static_cast<int>(fItems.size()); }
    TclcItem* GetItem(int index) const { return fItems.at(static_cast<size_t>(index)); }
    // Every item's terms merged in item order: equal names are summed.
    std::unique_ptr<TclcTuple> ToTuple() const;
    // Every item's markups, items in order.
    void Paint(Tv2dViewManager& viewManager, TObject* owner, int32_t level, const std::string& depiction) const;

    // Set when a rule that applies was left out because it was already
    // computing (a value asked of the function from inside one of its own
    // rules): the result is then incomplete and must not be cached.
    bool IsPartial() const noexcept { return fPartial; }
    void SetPartial() noexcept { fPartial = true; }

private:
    std::vector<TclcItem*> fItems;
    bool fPartial = false;
};

} // namespace sy
