#pragma once
// The shapes of brick ends: flat (plain or with its tongue milled off),
// groove, tongue and the labyrinth profile of alternating steps. A joint is a
// value owned by exactly one holder (a pair, a profile, or the caller of a
// factory); a pair of joints for the left and right end, together with the
// joint system that produced them, is a TsgmJoints.
//
// X runs along the wall, Y upward in the elevation (across the wall in the
// plan). Side 0 is the left end of a brick, side 1 the right end. Metres.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace sy
{

class IspDataBlockReader;
class IspFieldWriter;
class TgeoLine2D;
class TgeoPolygon2D;
class TObject;
class Tv2dViewManager;
class TsgmJointSystem;
class TsgmFlatSide;
class TsgmGroove;
class TsgmTongue;
class TsgmProfile;
class TsgmTwin;

// Builds the key text of a brick: "NAME:" entries, integers and Booleans
// each followed by ";".
class TcpFormatter
{
public:
    static constexpr int kNameCount = 29;
    // The key names by index; an index outside gives an empty name.
    static const char* KeyName(int index);

    void AddName(int index);
    void AddInteger(int32_t value);
    void AddBoolean(bool value);

    const std::string& Text() const noexcept { return fText; }
    void Clear() { fText.clear(); }

private:
    std::string fText;
};

// Type codes of joint ends; shared with the brick joints and the brick's
// cut flags (an end with code kJointMilled or kJointMilledGroove is milled).
constexpr int32_t kJointProfiled = 0x10000001;
constexpr int32_t kJointMilled = 0x10000002;
constexpr int32_t kJointFlat = 0x10000003;
constexpr int32_t kJointProfile = 0x10000004;
constexpr int32_t kJointInvertedProfile = 0x10000005;
constexpr int32_t kJointNoStatement = 0x10000011;
constexpr int32_t kJointGroove = 0x10000012;
constexpr int32_t kJointMilledGroove = 0x10000013;
constexpr int32_t kJointTongue = 0x10000014;

// Mark kinds of the point marks.
constexpr int kMarkGroove = 0;
constexpr int kMarkTongue = 1;
constexpr int kMarkMilled = 2;

class TsgmJoint
{
public:
    // A profile read from a file holds at most this many levels of profile
    // halves below it; deeper records are refused (they would cost stack and
    // memory without bound).
    static constexpr int kMaxProfileNesting = 4;

    TsgmJoint() = default;
    TsgmJoint(const TsgmJoint&) = delete;
    TsgmJoint& operator=(const TsgmJoint&) = delete;
    virtual ~TsgmJoint() = default;

    // -1 base, 0 flat side, 1 groove, 2 tongue, 3 profile, 4 twin.
    virtual int GetKind() const { return -1; }
    virtual double GetDepth() const { return 0.0; }
    virtual void SetDepth(double) {}
    // The fields after the kind; false when the block ends early.
    virtual bool ReadData(IspDataBlockReader& reader, int nesting);
    // The whole record: kind, then the fields.
    virtual void WriteData(uint32_t tag, IspFieldWriter& writer) const;
    virtual void AddKey(TcpFormatter&) const {}
    // The joint as seen after mirroring the brick at a vertical line.
    virtual void Mirror() {}
    virtual void SwapHalves() {}
    virtual bool IsEqual(const TsgmJoint&) const { return false; }
    // Whether this end fits against the given end (none allowed) of the
    // neighbouring brick.
    virtual bool Fits(const TsgmJoint*) const { return false; }
    // The joint with its tongue milled off; self is this joint, which may
    // be freed and replaced.
    virtual std::unique_ptr<TsgmJoint> ToMilled(std::unique_ptr<TsgmJoint> self) { return self; }
    virtual std::unique_ptr<TsgmJoint> Clone() const = 0;
    virtual void Assign(const TsgmJoint&) {}

    virtual bool IsGroove() const { return false; }
    virtual bool IsTongue() const { return false; }
    virtual bool IsMilled() const { return false; }
    virtual bool IsInverted() const { return false; }
    virtual bool IsFlat() const { return false; }
    virtual bool IsProfile() const { return false; }
    virtual bool IsTwin() const { return false; }
    virtual const TsgmTwin* AsTwin() const { return nullptr; }
    virtual const TsgmGroove* AsGroove() const { return nullptr; }
    virtual const TsgmTongue* AsTongue() const { return nullptr; }
    virtual const TsgmFlatSide* AsFlatSide() const { return nullptr; }
    virtual const TsgmProfile* AsProfile() const { return nullptr; }

    virtual double AddToLength(double length) const { return length; }
    // Cuts the joint's shape into the end of the outline on the side; an
    // outline without a full-height end edge there stays unchanged.
    virtual void CutInto(TgeoPolygon2D&, int) const {}
    // Marks on an end edge of the brick, taken in outline order so that its
    // left normal points into the brick.
    virtual void DrawElevationMark(TObject* brick, const TgeoLine2D& edge, Tv2dViewManager& viewManager,
                                   TObject* owner) const;
    virtual void DrawTopViewMark(TObject* brick, const TgeoLine2D& edge, Tv2dViewManager& viewManager,
                                 TObject* owner) const;
    virtual int32_t GetTypeCode() const { return kJointNoStatement; }
    virtual void GetCaption(std::string& text) const { text = "(keine Angabe)"; }

    std::string Caption() const
    {
        std::string text;
        GetCaption(text);
        return text;
    }

    // Creates the joint of a record's kind and reads its fields. An unknown
    // kind gives none and is no error; false (and none) for a record that
    // ends early or a profile nested too deep. nesting counts the profiles
    // around the record.
    static bool Read(IspDataBlockReader& reader, std::unique_ptr<TsgmJoint>& joint, int nesting = 0);
    // The circle of a point mark of the kind on the edge.
    static void DrawPointMark(int kind, const TgeoLine2D& edge, Tv2dViewManager& viewManager, TObject* owner);
    // The edge shortened by the profile distance at both ends and moved
    // inwards by it.
    static void DrawProfileLine(bool inverted, const TgeoLine2D& edge, Tv2dViewManager& viewManager,
                                TObject* owner);
};

// Equality of two joints of which either may be missing: both missing, or
// both present and a.IsEqual(b).
bool JointsEqual(const TsgmJoint* a, const TsgmJoint* b);
// A clone, or none for none.
std::unique_ptr<TsgmJoint> CloneJoint(const TsgmJoint* joint);

class TsgmFlatSide : public TsgmJoint
{
public:
    explicit TsgmFlatSide(bool milled = false) : Milled(milled) {}
    bool Milled;

    int GetKind() const override { return 0; }
    bool ReadData(IspDataBlockReader& reader, int nesting) override;
    void WriteData(uint32_t tag, IspFieldWriter& writer) const override;
    void AddKey(TcpFormatter& f) const override;
    bool IsEqual(const TsgmJoint& other) const override { return other.IsFlat(); }
    bool Fits(const TsgmJoint* opposite) const override;
    std::unique_ptr<TsgmJoint> Clone() const override { return std::make_unique<TsgmFlatSide>(Milled); }
    void Assign(const TsgmJoint& source) override;
    bool IsFlat() const override { return true; }
    bool IsMilled() const override { return Milled; }
    const TsgmFlatSide* AsFlatSide() const override { return this; }
    void DrawElevationMark(TObject* brick, const TgeoLine2D& edge, Tv2dViewManager& viewManager,
                           TObject* owner) const override;
    void DrawTopViewMark(TObject* brick, const TgeoLine2D& edge, Tv2dViewManager& viewManager,
                         TObject* owner) const override;
    int32_t GetTypeCode() const override { return Milled ? kJointMilled : kJointFlat; }
    void GetCaption(std::string& text) const override { text = Milled ? "Gefr\xC3\xA4ste Feder" : "Flach"; }
};

class TsgmFeaturedJoint : public TsgmJoint
{
public:
    explicit TsgmFeaturedJoint(double depth = 0.0) : Depth(depth) {}
    double Depth;

    double GetDepth() const override { return Depth; }
    void SetDepth(double depth) override { Depth = depth; }
    bool ReadData(IspDataBlockReader& reader, int nesting) override;
    void WriteData(uint32_t tag, IspFieldWriter& writer) const override;
    void Assign(const TsgmJoint& source) override;
};

class TsgmGroove : public TsgmFeaturedJoint
{
public:
    using TsgmFeaturedJoint::TsgmFeaturedJoint;
    int GetKind() const override { return 1; }
    void AddKey(TcpFormatter& f) const override;
    bool IsEqual(const TsgmJoint& other) const override;
    bool Fits(const TsgmJoint* opposite) const override;
    std::unique_ptr<TsgmJoint> Clone() const override { return std::make_unique<TsgmGroove>(GetDepth()); }
    bool IsGroove() const override { return true; }
    const TsgmGroove* AsGroove() const override { return this; }
    void CutInto(TgeoPolygon2D& outline, int side) const override;
    void DrawElevationMark(TObject* brick, const TgeoLine2D& edge, Tv2dViewManager& viewManager,
                           TObject* owner) const override;
    int32_t GetTypeCode() const override { return kJointGroove; }
    void GetCaption(std::string& text) const override { text = "Nut"; }
};

class TsgmTongue : public TsgmFeaturedJoint
{
public:
    using TsgmFeaturedJoint::TsgmFeaturedJoint;
    int GetKind() const override { return 2; }
    void AddKey(TcpFormatter& f) const override;
    bool IsEqual(const TsgmJoint& other) const override;
    bool Fits(const TsgmJoint* opposite) const override;
    std::unique_ptr<TsgmJoint> ToMilled(std::unique_ptr<TsgmJoint> self) override;
    std::unique_ptr<TsgmJoint> Clone() const override { return std::make_unique<TsgmTongue>(GetDepth()); }
    bool IsTongue() const override { return true; }
    const TsgmTongue* AsTongue() const override { return this; }
    double AddToLength(double length) const override { return length + Depth; }
    void CutInto(TgeoPolygon2D& outline, int side) const override;
    int32_t GetTypeCode() const override { return kJointTongue; }
    void GetCaption(std::string& text) const override { text = "Feder"; }
};

class TsgmProfile : public TsgmFeaturedJoint
{
public:
    // A profile without halves (the readers and clones fill them).
    TsgmProfile() = default;
    // Halves of depth/2: for orientation 0 a groove then a tongue, for any
    // other a tongue then a groove.
    TsgmProfile(int orientation, double depth);

    int Orientation = 0;
    std::unique_ptr<TsgmJoint> Halves[2];

    int GetKind() const override { return 3; }
    double GetDepth() const override;
    void SetDepth(double depth) override;
    bool ReadData(IspDataBlockReader& reader, int nesting) override;
    void WriteData(uint32_t tag, IspFieldWriter& writer) const override;
    void AddKey(TcpFormatter& f) const override;
    void Mirror() override;
    void SwapHalves() override { std::swap(Halves[0], Halves[1]); }
    bool IsEqual(const TsgmJoint& other) const override;
    bool Fits(const TsgmJoint* opposite) const override;
    std::unique_ptr<TsgmJoint> ToMilled(std::unique_ptr<TsgmJoint> self) override;
    std::unique_ptr<TsgmJoint> Clone() const override;
    void Assign(const TsgmJoint& source) override;
    bool IsMilled() const override;
    bool IsInverted() const override;
    bool IsProfile() const override { return true; }
    const TsgmProfile* AsProfile() const override { return this; }
    double AddToLength(double length) const override;
    void CutInto(TgeoPolygon2D& outline, int side) const override;
    void DrawElevationMark(TObject* brick, const TgeoLine2D& edge, Tv2dViewManager& viewManager,
                           TObject* owner) const override;
    int32_t GetTypeCode() const override;
    void GetCaption(std::string& text) const override;

    // 0 profile, 1 milled, 2 inverted, 3 inverted and milled.
    int GetState() const;
    virtual int32_t GetBaseTypeCode() const { return kJointProfile; }

protected:
    // The half test shared with twins.
    bool HalvesEqual(const TsgmProfile& other) const;
    bool HalvesFit(const TsgmProfile& other) const;
};

// A profile whose halves have the full depth each.
class TsgmTwin : public TsgmProfile
{
public:
    TsgmTwin() = default;
    TsgmTwin(int orientation, double depth) : TsgmProfile(orientation, 2 * depth) {}

    int GetKind() const override { return 4; }
    bool IsEqual(const TsgmJoint& other) const override;
    bool Fits(const TsgmJoint* opposite) const override;
    std::unique_ptr<TsgmJoint> ToMilled(std::unique_ptr<TsgmJoint> self) override;
    std::unique_ptr<TsgmJoint> Clone() const override;
    bool IsProfile() const override { return false; }
    bool IsTwin() const override { return true; }
    const TsgmProfile* AsProfile() const override { return nullptr; }
    const TsgmTwin* AsTwin() const override { return this; }
    double AddToLength(double length) const override;
    int32_t GetBaseTypeCode() const override { return kJointProfiled; }
};

// The joints of both ends of one brick with the system that produced them.
class TsgmJoints
{
public:
    TsgmJoints() = default;
    TsgmJoints(TsgmJointSystem* system, std::unique_ptr<TsgmJoint> left, std::unique_ptr<TsgmJoint> right)
        : System(system), Left(std::move(left)), Right(std::move(right))
    {
    }
    TsgmJoints(const TsgmJoints&) = delete;
    TsgmJoints& operator=(const TsgmJoints&) = delete;

    TsgmJointSystem* System = nullptr; // not owned
    std::unique_ptr<TsgmJoint> Left;
    std::unique_ptr<TsgmJoint> Right;

    std::unique_ptr<TsgmJoints> Clone() const;
    void Assign(const TsgmJoints& source);
    bool SameAs(const TsgmJoints& other) const;
    bool Matches(const TsgmJoint* left, const TsgmJoint* right) const;
    double GetMaxDepth() const;
    void Mirror();
    void Turn();
    void CutInto(TgeoPolygon2D& outline) const;
    // System ID (Cardinal, 0 without), then per end a present flag and the
    // joint record. An ID that is not registered gives a pair without system.
    // False when the ID is missing or a present joint cannot be read.
    bool ReadData(IspDataBlockReader& reader);
    void WriteData(uint32_t tag, IspFieldWriter& writer) const;
};

class TsgmJointList
{
public:
    void Add(std::unique_ptr<TsgmJoints> joints) { fItems.push_back(std::move(joints)); }
    int Count() const noexcept { return static_cast<int>(fItems.size()); }
    TsgmJoints* GetItem(int index) const { return fItems.at(static_cast<size_t>(index)).get(); }
    void Clear() { fItems.clear(); }

private:
    std::vector<std::unique_ptr<TsgmJoints>> fItems;
};

// The end edge that a joint is cut into: the index of the first edge that
// runs full height down the left side (side 0) or up the right side (side
// 1) of the outline's box; -1 when there is none.
int FindSideEdge(const TgeoPolygon2D& outline, int side);

} // namespace sy
