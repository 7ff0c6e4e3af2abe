/*
 * Collects what rules compute and turns it into sums and drawings. Values reach a tuple through an
 * item, where terms of equal name are added up; a result later merges its items' tuples the same
 * way into a new one. Results hold counted items by raw pointer, taking one reference per entry
 * and giving it back in Clear. Painting runs from result to item to markup, where the depiction
 * registry builds display objects that pass to the view manager.
 */
#include "Calculation/clcResults.h"

#include "Calculation/clcDepictions.h"
#include "Utils/utlAssert.h"
#include "v2d/v2dObjects.h"
#include "v2d/v2dViewManager.h"

namespace sy
{

TclcTerm::TclcTerm(std::string name, std::string unit, std::unique_ptr<TBoxed> value)
    : fName(std::move(name)), fUnit(std::move(unit)), fValue(std::move(value))
{
    SY_ASSERT(fValue, "PRE: Assigned(Value)");
}

void TclcTerm::AddValue(std::unique_ptr<TBoxed> value, const std::string& unit)
{
    SY_ASSERT(value, "PRE: Assigned(Value)");
    // Units are compared, not converted: adding 50 "cm" to 2 "m" fails here, before the held value
    // is touched.
    SY_ASSERT(unit == fUnit, "INV: one unit per term (" + fName + ": " + fUnit + " / " + unit + ")");
    // the addition consumes both operands: hand it a copy, so that a sum the
    // kinds do not define leaves the term as it was
    auto sum = TBoxed::Add(fValue->Clone(), std::move(value));
    SY_ASSERT(sum, "INV: the values of " + fName + " add up");
    fValue = std::move(sum);
}

std::unique_ptr<TclcTerm> TclcTerm::Clone() const
{
    return std::make_unique<TclcTerm>(fName, fUnit, fValue->Clone());
}

void TclcTuple::AddTerm(const std::string& name, std::unique_ptr<TBoxed> value, const std::string& unit)
{
    if (TclcTerm* term = FindTerm(name))
    {
        term->AddValue(std::move(value), unit);
        return;
    }
    fTerms.push_back(std::make_unique<TclcTerm>(name, unit, std::move(value)));
    // fNames runs parallel to fTerms, since IndexOf answers a position used in both. An existing
    // index must learn the new term too, or FindTerm would miss it and the name would be appended
    // twice.
    fNames.push_back(name);
    if (fIndex)
        fIndex->emplace(name, fTerms.back().get());
}

TclcTerm* TclcTuple::FindTerm(const std::string& name) const
{
    if (fIndex)
    {
        auto it = fIndex->find(name);
        return it == fIndex->end() ? nullptr : it->second;
    }
    // Built by the first search over 17 or more terms. The plain pointers stay valid when fTerms
    // grows, because each term has its own allocation. The call below takes the index branch, so
    // it recurses only once.
    if (Count() > IndexThreshold)
    {
        fIndex = std::make_unique<std::unordered_map<std::string, TclcTerm*>>();
        for (const auto& t : fTerms)
            fIndex->emplace(t->Name(), t.get());
        return FindTerm(name);
    }
    const int i = IndexOf(name);
    return i < 0 ? nullptr : fTerms[static_cast<size_t>(i)].get();
}

TclcTerm* TclcTuple::FindTermView(std::string_view name) const
{
    // The index is keyed by std::string, so a large tuple needs a string after all; a small one
    // compares the names directly.
    if (fIndex || Count() > IndexThreshold)
        return FindTerm(std::string(name));
    const int i = IndexOf(name);
    return i < 0 ? nullptr : fTerms[static_cast<size_t>(i)].get();
}

int TclcTuple::IndexOf(std::string_view name) const noexcept
{
    for (size_t i = 0; i < fNames.size(); ++i)
        if (fNames[i] == name)
            return static_cast<int>(i);
    return -1;
}

TclcTerm* TclcTuple::GetTerm(int index) const
{
    // A negative index becomes a huge size_t, so at() throws std::out_of_range for it as for one
    // past the end.
    return fTerms.at(static_cast<size_t>(index)).get();
}

TclcTuple& TclcTuple::MergeInto(TclcTuple& target) const
{
    for (const auto& t : fTerms)
        target.AddTerm(t->Name(), t->Value().Clone(), t->Unit());
    return target;
}

std::unique_ptr<TclcTuple> TclcTuple::Clone() const
{
    auto copy = std::make_unique<TclcTuple>();
    copy->fTerms.reserve(fTerms.size());
    for (const auto& t : fTerms)
        copy->fTerms.push_back(t->Clone());
    // The index is not copied, as its pointers lead to this tuple's terms; the copy builds its own
    // when a search needs it.
    copy->fNames = fNames;
    return copy;
}

void TclcItem::AddObject(TObject* object)
{
    if (auto* o = dynamic_cast<TwObject*>(object))
        fObjects.Add(o);
}

void TclcItem::AddTerm(const std::string& name, std::unique_ptr<TBoxed> value, const std::string& unit)
{
    fTuple.AddTerm(name, std::move(value), unit);
}

void TclcItem::AddTextMarkup(const std::string& text, uint8_t horzAlign, uint8_t vertAlign, double x1, double y1,
                             double x2, double y2)
{
    fMarkups.push_back(std::make_unique<TclcTextMarkup>(text, horzAlign, vertAlign, x1, y1, x2, y2));
}

void TclcItem::AddDimensionMarkup(double x1, double y1, double x2, double y2)
{
    fMarkups.push_back(std::make_unique<TclcDimensionMarkup>(x1, y1, x2, y2));
}

namespace
{
// The builders' objects go to the view manager in list order.
void AddAll(Tv2dList& list, Tv2dViewManager& viewManager, TObject* owner)
{
    for (list.First(); !list.Eof(); list.Next())
        if (std::unique_ptr<Tv2dObject> object = list.Extract())
            viewManager.AddObject(std::move(object), owner, std::string(), 3, -1);
}
} // namespace

void TclcTextMarkup::Paint(Tv2dViewManager& viewManager, TObject* owner, int32_t level,
                           const std::string& depiction) const
{
    auto list = TclcDepictions::Instance().BuildText(*this, depiction, viewManager.Canvas, level);
    AddAll(*list, viewManager, owner);
}

void TclcDimensionMarkup::Paint(Tv2dViewManager& viewManager, TObject* owner, int32_t level,
                                const std::string& depiction) const
{
    auto list = TclcDepictions::Instance().BuildDimension(*this, depiction, viewManager.Canvas, level);
    AddAll(*list, viewManager, owner);
}

void TclcItem::Paint(Tv2dViewManager& viewManager, TObject* owner, int32_t level,
                     const std::string& depiction) const
{
    for (const auto& markup : fMarkups)
        markup->Paint(viewManager, owner, level, depiction);
}

void TclcResult::Paint(Tv2dViewManager& viewManager, TObject* owner, int32_t level,
                       const std::string& depiction) const
{
    for (TclcItem* item : fItems)
        item->Paint(viewManager, owner, level, depiction);
}

TclcItem* TclcResult::AddItem(const std::string& ruleName)
{
    // the result's count; the item frees itself when the last holder releases it
    TclcItem* item = std::make_unique<TclcItem>(ruleName).release()->AddRef();
    fItems.push_back(item);
    // The pointer is borrowed: it stays valid while this result, or another holder of a reference,
    // keeps the item.
    return item;
}

void TclcResult::AddResult(const TclcResult& other)
{
    fItems.reserve(fItems.size() + other.fItems.size());
    for (TclcItem* item : other.fItems)
        fItems.push_back(item->AddRef());
    // One incomplete part makes the whole incomplete, so the mark is set here but not taken back
    // by a complete part.
    if (other.fPartial)
        fPartial = true;
}

void TclcResult::Clear() noexcept
{
    std::vector<TclcItem*> items;
    // Emptied before the releases, so that code run by a dying item finds no pointer already given
    // back.
    items.swap(fItems);
    for (TclcItem* item : items)
        item->Release();
}

std::unique_ptr<TclcTuple> TclcResult::ToTuple() const
{
    auto tuple = std::make_unique<TclcTuple>();
    // Example: an item with a = 1.5 and b = 2.0, then one with a = 0.5, give a = 2.0 and b = 2.0
    // in that order. Values are cloned, so items shared with other results stay unchanged.
    for (TclcItem* item : fItems)
        item->Tuple().MergeInto(*tuple);
    return tuple;
}

} // namespace sy
