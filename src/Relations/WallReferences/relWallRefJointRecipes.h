#pragma once
// The procedures behind the joint codes of a wall reference joint. A recipe
// changes the wall, never the reference: it replaces the wall's end line by a
// face of the reference's shell (butt joints), cuts the wall's end along the
// reference's end line (mid axis), or interlocks the wall with the reference
// in the first or second brick layer. It answers whether its code still fits
// the two shells, paints the joint's markers and builds the tie and the pair
// that collision tests use. The joint owns the recipe of its current code and
// sets it up before every use.
//
// Codes: end joints 0 butt with clear gap, 1 and 2 interlocked, 9 butt
// through, 12 mid axis, 13 no joint; tees 3, 4, 5, 11; crossings 6, 7, 8, 10.

#include "Geometry2D/geoPoint2D.h"

#include <memory>
#include <string>
#include <vector>

namespace sy
{

class TgeoInterlockList2D;
class TgeoPolygon2D;
class TgeoShell2D;
class TrelConnectedPair;
class TrelConnectionTie;
class TrelWallReference;
class TrelWallRefJoint;
class Tv2dViewManager;
class TObject;
class TWall;

// 0 end joint, 1 tee, 2 crossing.
enum class TrelRefJointFamily
{
    End,
    Tee,
    Cross
};

class TrelWallRefJointRecipe
{
public:
    virtual ~TrelWallRefJointRecipe() = default;
    TrelWallRefJointRecipe(const TrelWallRefJointRecipe&) = delete;
    TrelWallRefJointRecipe& operator=(const TrelWallRefJointRecipe&) = delete;

    // The geometric change on the given wall shell and interlock list.
    virtual void Join(TgeoShell2D& shell, TgeoInterlockList2D& interlocks) = 0;
    virtual int GetCode() const = 0;
    virtual TrelRefJointFamily GetFamily() const = 0;
    virtual std::unique_ptr<TrelWallRefJointRecipe> Clone() const = 0;
    // False (and nothing set up) for a joint of the other family: a stored
    // code of the wrong family is no recipe for the joint.
    virtual bool SetUp(TrelWallRefJoint* joint, double gap, double gap2);
    // Joins the wall's shell and interlocks, then takes the recipe's step
    // after the join (whether or not there was something to join).
    virtual void Apply();
    virtual std::string GetKindCaption() const = 0;
    virtual std::string GetOtherCaption() const = 0;
    virtual bool IsApplicable() = 0;
    virtual std::unique_ptr<TrelConnectionTie> CreateTie();
    virtual void PaintMarker(Tv2dViewManager& manager, TObject* owner);

    std::unique_ptr<TgeoPoint2D> GetMidLinesCrossing() const;
    std::unique_ptr<TgeoPolygon2D> GetAreaPolygon() const;
    std::unique_ptr<TrelConnectedPair> CreatePair();
    // The marker points of the code and the tie kind they make.
    virtual std::vector<TgeoPoint2D> GetMarkerPoints(int& tieKind) const = 0;
    // The points and kind of the tie; the markers unless the code says else.
    virtual std::vector<TgeoPoint2D> GetTiePoints(int& tieKind) const { return GetMarkerPoints(tieKind); }
    bool IsSetUp() const noexcept { return fJoint != nullptr; }

    double Gap = 0;
    double Gap2 = 0;

protected:
    TrelWallRefJointRecipe() = default;
    TgeoShell2D* WallShell() const;
    TgeoShell2D* ReferenceShell() const;
    TgeoInterlockList2D* WallInterlocks() const;
    bool Flag() const;
    // The wall observes the reference, so that the wall's interlocks follow
    // every change of the reference.
    void ObserveReference();
    void MarkWallEnd(int end, bool flag);
    // What a recipe does after its join: mark the wall's end, or have the
    // wall observe the reference; nothing by default.
    virtual void AfterJoin() {}

    TrelWallReference* fReference = nullptr;
    TWall* fWall = nullptr;
    TrelWallRefJoint* fJoint = nullptr;
};

class TrelWallRefEndJointRecipe : public TrelWallRefJointRecipe
{
public:
    void Join(TgeoShell2D& shell, TgeoInterlockList2D& interlocks) override;
    int GetCode() const override { return 0; }
    TrelRefJointFamily GetFamily() const override { return TrelRefJointFamily::End; }
    std::unique_ptr<TrelWallRefJointRecipe> Clone() const override;
    bool SetUp(TrelWallRefJoint* joint, double gap, double gap2) override;
    void AfterJoin() override;
    std::string GetKindCaption() const override;
    std::string GetOtherCaption() const override;
    bool IsApplicable() override;
    std::vector<TgeoPoint2D> GetMarkerPoints(int& tieKind) const override;

    // Ends[0] the reference's meeting end, Ends[1] the wall's.
    int Ends[2] = {0, 0};

protected:
    bool HasEndContact() const;
    // The reference's meeting end line (with offset) parallel to a face of
    // the wall within 0.0172.
    bool IsEndLineParallel() const;
};

class TrelWallRefNoJoint : public TrelWallRefEndJointRecipe
{
public:
    void Join(TgeoShell2D& shell, TgeoInterlockList2D& interlocks) override;
    int GetCode() const override { return 9; }
    std::unique_ptr<TrelWallRefJointRecipe> Clone() const override;
    void AfterJoin() override;
    std::string GetKindCaption() const override;
    std::string GetOtherCaption() const override;
    bool IsApplicable() override;
    std::vector<TgeoPoint2D> GetMarkerPoints(int& tieKind) const override;
};

class TrelWallRefNeutralJoint : public TrelWallRefNoJoint
{
public:
    void Join(TgeoShell2D&, TgeoInterlockList2D&) override {}
    int GetCode() const override { return 13; }
    std::unique_ptr<TrelWallRefJointRecipe> Clone() const override;
    std::string GetKindCaption() const override;
};

class TrelWallRefEndInterlockRecipe : public TrelWallRefEndJointRecipe
{
public:
    void Join(TgeoShell2D& shell, TgeoInterlockList2D& interlocks) override;
    void AfterJoin() override;
    std::string GetOtherCaption() const override;
    std::vector<TgeoPoint2D> GetMarkerPoints(int& tieKind) const override;
    std::vector<TgeoPoint2D> GetTiePoints(int& tieKind) const override;

protected:
    virtual bool IsFirstLayer() const = 0;
};

class TrelWallRefFrstLayerInterlockRecipe : public TrelWallRefEndInterlockRecipe
{
public:
    int GetCode() const override { return 1; }
    std::unique_ptr<TrelWallRefJointRecipe> Clone() const override;
    std::string GetKindCaption() const override;

protected:
    bool IsFirstLayer() const override { return true; }
};

class TrelWallRefScndLayerInterlockRecipe : public TrelWallRefEndInterlockRecipe
{
public:
    int GetCode() const override { return 2; }
    std::unique_ptr<TrelWallRefJointRecipe> Clone() const override;
    std::string GetKindCaption() const override;

protected:
    bool IsFirstLayer() const override { return false; }
};

class TrelWallRefMidAxisJoint : public TrelWallRefEndJointRecipe
{
public:
    void Join(TgeoShell2D& shell, TgeoInterlockList2D& interlocks) override;
    int GetCode() const override { return 12; }
    std::unique_ptr<TrelWallRefJointRecipe> Clone() const override;
    std::string GetKindCaption() const override;
    std::string GetOtherCaption() const override;
    std::vector<TgeoPoint2D> GetMarkerPoints(int& tieKind) const override;
    std::vector<TgeoPoint2D> GetTiePoints(int& tieKind) const override;
};

class TrelWallRefTJointRecipe : public TrelWallRefJointRecipe
{
public:
    void Join(TgeoShell2D& shell, TgeoInterlockList2D& interlocks) override;
    int GetCode() const override { return 3; }
    TrelRefJointFamily GetFamily() const override { return TrelRefJointFamily::Tee; }
    std::unique_ptr<TrelWallRefJointRecipe> Clone() const override;
    bool SetUp(TrelWallRefJoint* joint, double gap, double gap2) override;
    void AfterJoin() override;
    std::string GetKindCaption() const override;
    std::string GetOtherCaption() const override;
    bool IsApplicable() override;
    std::vector<TgeoPoint2D> GetMarkerPoints(int& tieKind) const override;

    bool StemIsReference = false;
    int StemEnd = 0;
};

class TrelWallRefTNoJoint : public TrelWallRefTJointRecipe
{
public:
    void Join(TgeoShell2D& shell, TgeoInterlockList2D& interlocks) override;
    int GetCode() const override { return 11; }
    std::unique_ptr<TrelWallRefJointRecipe> Clone() const override;
    void AfterJoin() override;
    std::string GetKindCaption() const override;
    std::string GetOtherCaption() const override;
    std::vector<TgeoPoint2D> GetMarkerPoints(int& tieKind) const override;
};

class TrelWallRefTInterlockRecipe : public TrelWallRefTJointRecipe
{
public:
    void Join(TgeoShell2D& shell, TgeoInterlockList2D& interlocks) override;
    void AfterJoin() override;
    std::string GetOtherCaption() const override;
    std::vector<TgeoPoint2D> GetMarkerPoints(int& tieKind) const override;

protected:
    virtual bool IsFirstLayer() const = 0;
};

class TrelWallRefTFrstLayerInterlockRecipe : public TrelWallRefTInterlockRecipe
{
public:
    int GetCode() const override { return 4; }
    std::unique_ptr<TrelWallRefJointRecipe> Clone() const override;
    std::string GetKindCaption() const override;

protected:
    bool IsFirstLayer() const override { return true; }
};

class TrelWallRefTScndLayerInterlockRecipe : public TrelWallRefTInterlockRecipe
{
public:
    int GetCode() const override { return 5; }
    std::unique_ptr<TrelWallRefJointRecipe> Clone() const override;
    std::string GetKindCaption() const override;

protected:
    bool IsFirstLayer() const override { return false; }
};

class TrelWallRefXJointRecipe : public TrelWallRefJointRecipe
{
public:
    void Join(TgeoShell2D& shell, TgeoInterlockList2D& interlocks) override;
    int GetCode() const override { return 6; }
    TrelRefJointFamily GetFamily() const override { return TrelRefJointFamily::Cross; }
    std::unique_ptr<TrelWallRefJointRecipe> Clone() const override;
    bool SetUp(TrelWallRefJoint* joint, double gap, double gap2) override;
    void AfterJoin() override;
    std::string GetKindCaption() const override;
    std::string GetOtherCaption() const override;
    bool IsApplicable() override;
    std::vector<TgeoPoint2D> GetMarkerPoints(int& tieKind) const override;
};

class TrelWallRefXNoJoint : public TrelWallRefXJointRecipe
{
public:
    void Join(TgeoShell2D&, TgeoInterlockList2D&) override {}
    int GetCode() const override { return 10; }
    std::unique_ptr<TrelWallRefJointRecipe> Clone() const override;
    void Apply() override {}
    std::string GetKindCaption() const override;
    std::string GetOtherCaption() const override;
    std::vector<TgeoPoint2D> GetMarkerPoints(int& tieKind) const override;
};

class TrelWallRefXInterlockRecipe : public TrelWallRefXJointRecipe
{
public:
    std::string GetOtherCaption() const override;
    std::vector<TgeoPoint2D> GetMarkerPoints(int& tieKind) const override;
    std::vector<TgeoPoint2D> GetTiePoints(int& tieKind) const override;
};

class TrelWallRefXFrstLayerInterlockRecipe : public TrelWallRefXInterlockRecipe
{
public:
    void Join(TgeoShell2D& shell, TgeoInterlockList2D& interlocks) override;
    int GetCode() const override { return 7; }
    std::unique_ptr<TrelWallRefJointRecipe> Clone() const override;
    std::string GetKindCaption() const override;
};

class TrelWallRefXScndLayerInterlockRecipe : public TrelWallRefXInterlockRecipe
{
public:
    void Join(TgeoShell2D& shell, TgeoInterlockList2D& interlocks) override;
    int GetCode() const override { return 8; }
    std::unique_ptr<TrelWallRefJointRecipe> Clone() const override;
    std::string GetKindCaption() const override;
};

// A new recipe of the code (0 to 13), none for any other code.
std::unique_ptr<TrelWallRefJointRecipe> CreateWallRefJointRecipe(int code);

} // namespace sy
