#pragma once
// Site axes: named straight reference lines of a site, shown on every floor.
// The axis itself is a master owned by the site; each floor shows it through
// a slave that refers to it, so moving the axis on one floor moves it on
// all. A new axis gets a free name: parallel axes continue each other's
// sequence (A, B, ... for horizontal axes, 1, 2, ... for the others).

#include "Model/rtoObjectQueries.h"
#include "Root/wCapabilities.h"
#include "Root/wMasterSlave.h"
#include "Views/visCurrentDepictions.h"
#include "Views/visDepictions.h"

#include <memory>
#include <string>

namespace sy
{

class TBoxedBooleanArray;
class TBoxedDoubleArray;
class TgeoLine2D;
class TgeoPolygon2D;
class TgeoShell2D;
class TgeoTransform2D;
class TSite;
class Tv2dObject;

// Where an object cuts a wall's elevation: kind 1 asks for the points on the
// wall's mid line, in the elevation's coordinates (transform); none when the
// object does not cut it.
class ImodElevationCut
{
public:
    virtual std::unique_ptr<TgeoPolygon2D> GetElevationCut(int kind, const TgeoShell2D& shell,
                                                           const TgeoTransform2D& transform) = 0;

protected:
    ~ImodElevationCut() = default;
};

class TmodSiteAxis2D : public TwMasterObject
{
    SY_CLASS(TmodSiteAxis2D, TwMasterObject)
public:
    TmodSiteAxis2D();
    ~TmodSiteAxis2D() override;

    // Nothing when equal (case-sensitive); otherwise inside a change bracket.
    void SetName(const std::string& name);
    const std::string& GetName() const noexcept { return fName; }
    // The y component of the line's direction is at most tol in magnitude.
    bool IsHorizontal(double tol) const;
    // Parallel within the angle tol (radians).
    bool IsParallelTo(const TmodSiteAxis2D& other, double tol) const;
    // Names the axis for the site it is placed in.
    void PlaceInSite(TSite* site);

    std::unique_ptr<TwObject> CreateSlave() override;
    void SetOwner(TwObject* owner) override;
    void AttachToModel() override {}
    void DeleteObject() override {}
    void AssignFrom(TwObject* source) override;

    TgeoLine2D& Line() { return *fLine; }
    const TgeoLine2D& Line() const { return *fLine; }
    TBoxedDoubleArray& Values() { return *fValues; }

    bool NameLocked = false;

private:
    std::string fName;
    std::unique_ptr<TgeoLine2D> fLine;
    std::unique_ptr<TBoxedDoubleArray> fValues;
};

class TmodSiteAxisRef2D : public TwVisualSlaveObject,
                          public ITransformable,
                          public IMirrorable,
                          public IRotatable,
                          public IMovable,
                          public IDeletable,
                          public ImodElevationCut
{
    SY_CLASS(TmodSiteAxisRef2D, TwVisualSlaveObject)
public:
    TmodSiteAxisRef2D();
    ~TmodSiteAxisRef2D() override;

    // The master when it is a site axis.
    TmodSiteAxis2D* GetSiteAxis() const;

    bool CanMoveTo(TwObject* newOwner) override;
    TObject* QueryFacet(int kind, TObject* argument) override;
    void GetDescription(std::string& text) override;
    std::unique_ptr<TwMasterObject> CreateMaster() override;
    bool IsValid() override;
    void AddSpatialEntries(TwSpatialObjectLocation& location, TwVisual* root) override;
    void SetOwner(TwObject* owner) override;
    void AssignFrom(TwObject* source) override;

    // capabilities: each moves the master's line inside the slave's bracket
    void ApplyTransform(const TgeoTransform2D& transform) override;
    void MirrorAtLine(const TgeoLine2D& line) override;
    void Rotate(const TgeoPoint2D* centre, double angle) override;
    void MoveBy(double dx, double dy) override;
    void DeleteObject() override {}
    TwConfirmAnswer ConfirmDelete() override { return TwObject::ConfirmDelete(); }
    std::unique_ptr<TgeoPolygon2D> GetElevationCut(int kind, const TgeoShell2D& shell,
                                                   const TgeoTransform2D& transform) override;

    TBoxedBooleanArray& Flags() { return *fFlags; }
    std::string DepictionName = "Standard";

private:
    template <class F> void ChangeLine(F&& change);
    std::unique_ptr<TBoxedBooleanArray> fFlags;
};

// The axes of a site: with a reference axis the ones parallel to it,
// without one all (or, with the flag, the non-horizontal ones).
class TmodSiteAxis2DQuery : public TrtoChildrenQuery
{
public:
    void Run(TSite* site, const TmodSiteAxis2D* reference, bool flag);
    bool Accepts(TObject* object) override;
    TmodSiteAxis2D* GetAxis(int index) const;
    // The axis with the greatest name (the first of equal ones).
    TmodSiteAxis2D* GetHighest() const;

private:
    const TmodSiteAxis2D* fReference = nullptr;
    bool fFlag = false;
};

class TmodSiteAxis2DNameService
{
public:
    static TmodSiteAxis2DNameService& Instance();
    static void Release();

    // Tokens of letters and digits; more tokens sort later, digit tokens by
    // value, others case-sensitively. Negative when a sorts before b.
    int CompareNames(const std::string& a, const std::string& b) const;
    // The first digit run plus one (A9 -> A10), else an odometer over the
    // letters (Z -> AA, AZ -> BA).
    std::string NextName(const std::string& name) const;
    // The name a new axis of the site gets.
    std::string SuggestName(const TmodSiteAxis2D& axis, TSite& site) const;
    void AssignName(TmodSiteAxis2D& axis, TSite* site) const;
};

// "Depiction.SiteAxes" ("Gebäudeachsen"): crayons and sizes of the
// paper-space site-axis views.
class TSiteAxisDepictions : public TDepictions, public TCurrentDepictions<TSiteAxisDepictions>
{
    SY_CLASS(TSiteAxisDepictions, TDepictions)
public:
    explicit TSiteAxisDepictions(TAccessControl* control = nullptr);

    void DefineEntries() override;
    void FillDepictionPage(ToptPageDescription& page) override;

    // The crayons of a variant applied to display objects; a crayon name the
    // list does not hold gives the list's default crayon.
    void ApplyLineCrayon(const std::string& variant, bool floor, Tv2dObject& object);
    void ApplyTextCrayon(const std::string& variant, bool floor, Tv2dObject& object);
    void ApplyCircleCrayon(const std::string& variant, bool floor, Tv2dObject& object);
    std::string ResolveCrayon(const std::string& variant, const char* entry, bool line);
    double GetFloorDiameter(const std::string& variant);
    double GetElevationDiameter(const std::string& variant);
    bool GetPerpInElevation(const std::string& variant);
};

void RegisterSiteAxes();
void UnregisterSiteAxes();

} // namespace sy
