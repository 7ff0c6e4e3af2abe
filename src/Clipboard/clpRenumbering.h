#pragma once
// Renumbering on insertion: objects that carry numbers (wall numbers ...) get
// numbers that fit the place they are pasted into. Numberers register at
// start; while an insertion runs each collects the objects it accepts and
// renumbers them all at once when the outermost insertion ends. This module
// knows no numbering rule of its own.

#include "Utils/utlRtti.h"

#include <memory>
#include <vector>

namespace sy
{

class TclpObjectList;
class TwObject;
class TwReferenceList;

class TclpNumberer : public TObject
{
    SY_CLASS(TclpNumberer, TObject)
public:
    TclpNumberer();
    ~TclpNumberer() override;
    TclpNumberer(const TclpNumberer&) = delete;
    TclpNumberer& operator=(const TclpNumberer&) = delete;

    virtual bool Accepts(TwObject* object) = 0;
    virtual void Renumber(TwObject* target, TwReferenceList& objects) = 0;

    // The first call takes the target; nested calls only count.
    void BeginCollect(TwObject* target);
    bool Offer(TwObject* object);
    // At the outermost end: Renumber with everything collected, then idle.
    void EndCollect();

    bool IsCollecting() const noexcept { return fDepth > 0; }
    int Depth() const noexcept { return fDepth; }
    TwObject* Target() const noexcept { return fTarget; }

private:
    TwObject* fTarget = nullptr;
    std::unique_ptr<TwReferenceList> fCollected;
    int fDepth = 0;
};

class TclpRenumberer
{
public:
    static TclpRenumberer& Instance();
    // Program end: frees the registry and its numberers.
    static void Release();

    TclpRenumberer(const TclpRenumberer&) = delete;
    TclpRenumberer& operator=(const TclpRenumberer&) = delete;

    void Register(std::unique_ptr<TclpNumberer> numberer);
    int Count() const noexcept { return static_cast<int>(fItems.size()); }
    TclpNumberer* Items(int index) const;

    void BeginAll(TwObject* target);
    void EndAll();
    // Each model object of the clipboard objects goes to the first numberer
    // that accepts it; every numberer then renumbers once, also when an
    // offer fails.
    void Renumber(TwObject* target, const TclpObjectList& objects);

private:
    TclpRenumberer() = default;
    ~TclpRenumberer() = default;
    friend struct std::default_delete<TclpRenumberer>;
    std::vector<std::unique_ptr<TclpNumberer>> fItems;
};

} // namespace sy
