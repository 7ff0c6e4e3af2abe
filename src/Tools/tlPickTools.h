#pragma once
// The sub tools that turn mouse positions into results: a picked display
// object or a snapped point. They are the only tools that ask the drawing
// engine's pick and snap queries; every tolerance is in screen pixels from
// "Tools.Settings".

#include "Tools/tlStateTools.h"
#include "v2d/v2dQueries.h"

#include <cstdint>
#include <memory>

namespace sy
{

class Tv2dObject;
class TToolConstraintList;

// A single-object pick query that takes only display objects whose model
// owner inherits a class (none: every owner).
class TtlPickQuery : public Tv2dSingleQuery
{
    SY_CLASS(TtlPickQuery, Tv2dSingleQuery)
public:
    using Tv2dSingleQuery::Tv2dSingleQuery;
    const TClassInfo* OwnerClass = nullptr;
    bool Accepts(Tv2dObject& object) override;
};

// A sub tool whose point under the cursor may be corrected by constraints.
class TConstrainedTool : public TSubTool
{
    SY_CLASS(TConstrainedTool, TSubTool)
public:
    ~TConstrainedTool() override;
    // The point moved to what the constraints admit; false (and the point
    // itself) when they admit nothing.
    virtual bool ApplyConstraints(double x, double y, double& outX, double& outY);
    void ShowOptions() override;
    void HideOptions() override;
    void HandleOption(TObject* sender, int& key, bool isDown, bool& handled, TShiftState shift) override;
    // A constraint handed over by a builder joins the list.
    void AcceptPick(TObject* sender, std::unique_ptr<TObject> result) override;
    TToolConstraintList& Constraints() noexcept { return *fConstraints; }

protected:
    TConstrainedTool(TObject* owner, int32_t id, std::string prompt);

private:
    std::unique_ptr<TToolConstraintList> fConstraints;
};

class TGeoPickTool : public TConstrainedTool
{
    SY_CLASS(TGeoPickTool, TConstrainedTool)
public:
    // The kind masks the tools use.
    static constexpr uint16_t AllKinds = 8191;

    ~TGeoPickTool() override;

    void Initialize() override;
    // Another tool took the view over, or the step ended: the highlight
    // and what else followed the cursor go until the next move.
    void HideOptions() override;
    bool CanAccept() override { return fAccepted >= 1; }
    int GetCursor() override { return fCursor; }
    void MouseDown(TObject* sender, int button, TShiftState shift, int x, int y) override;
    void MouseMove(TObject* sender, TShiftState shift, int x, int y) override;
    bool GetCurrentPoint(double& x, double& y) override;

    virtual void Highlight(const Tv2dObject& object, TColorRef color, int width);
    virtual void ClearCandidate();
    virtual bool AcceptsCandidate(const Tv2dObject&) { return true; }
    virtual void CreateQuery();
    virtual void SetupQuery(int x, int y);
    virtual std::unique_ptr<Tv2dObject> GetQueryResult();
    virtual void FreeCandidate() { fCandidate.reset(); }
    virtual Tv2dObject* GetCandidate() { return fCandidate.get(); }
    virtual void SyncFilters() {}

    void SetCursor(int cursor);
    void SetOwnerClassFilter(const TClassInfo* ownerClass);
    // Delivers a copy of the candidate (left click).
    void AcceptCandidate();
    uint16_t GetKindMask() const noexcept { return fKindMask; }
    int GetAcceptedCount() const noexcept { return fAccepted; }
    Tv2dQuery* GetQuery() const noexcept { return fQuery.get(); }
    int LastX() const noexcept { return fLastX; }
    int LastY() const noexcept { return fLastY; }
    void SetHighlighting(bool on) noexcept { fHighlight = on; }
    // The view manager of the owning tool's node; none without a view.
    Tv2dViewManager* ViewManager();

protected:
    TGeoPickTool(TObject* owner, int32_t id, std::string prompt, uint16_t kindMask);
    void SetQuery(std::unique_ptr<Tv2dQuery> query) { fQuery = std::move(query); }
    void SetCandidate(std::unique_ptr<Tv2dObject> candidate) { fCandidate = std::move(candidate); }

private:
    // The candidate goes, and its mark with everything else this tool drew,
    // inside an update of the view, so that the screen shows it gone.
    void EraseCandidate();
    bool fHighlight = true;
    int fCursor = 2;
    std::unique_ptr<Tv2dObject> fCandidate;
    int fAccepted = 0;
    uint16_t fKindMask;
    std::unique_ptr<Tv2dQuery> fQuery;
    const TClassInfo* fOwnerClass = nullptr;
    int fLastX = 0;
    int fLastY = 0;
};

} // namespace sy
