#pragma once
// Joint systems: the rules of one brick family for shaping brick ends. A
// system lists the pairs of end joints a brick may have, given its outlines,
// whether it is laid rotated, its material's length and joint depth. The
// systems live in a registry under integer IDs; a material names the kind of
// system its bricks use (0 flat, 1 groove and tongue, 2 profile).

#include "Model/Segments/sgmJoints.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace sy
{

class TgeoLine2D;
class TgeoPolygon2D;
class TMaterial;

// What the systems ask of a brick: its elevation outline and plan outline
// (both without gaps), whether it is laid rotated, its width, and its
// material's length, joint depth and joint kind.
struct TsgmJointBrickArgs
{
    std::unique_ptr<TgeoPolygon2D> Elevation;
    std::unique_ptr<TgeoPolygon2D> Plan;
    bool Rotated = false;
    double Width = 0;
    bool HasMaterial = false;
    double MaterialLength = 0;
    double Depth = 0;
    int32_t JointKind = 0;

    TsgmJointBrickArgs();
    ~TsgmJointBrickArgs();
    TsgmJointBrickArgs(TsgmJointBrickArgs&&) noexcept;
    TsgmJointBrickArgs& operator=(TsgmJointBrickArgs&&) noexcept;
    // Takes the material's length, profile depth and profile kind (none:
    // no material).
    void SetMaterial(const TMaterial* material);
};

// One candidate set with its weights; built for diagnostics and read by
// nothing else.
class TsgmJointEntry
{
public:
    TsgmJointEntry(int32_t first, int32_t second) : First(first), Second(second) {}
    TsgmJointList Candidates;
    std::vector<double> Weights;
    int32_t First;
    int32_t Second;
    std::vector<TsgmJointEntry*> Previous; // not owned
    std::vector<TsgmJointEntry*> Next;     // not owned
    int32_t Counter = 0;
    int32_t Index = -1;
};

class TsgmJointEntryList
{
public:
    explicit TsgmJointEntryList(bool owning) : fOwning(owning) {}
    TsgmJointEntryList(const TsgmJointEntryList&) = delete;
    TsgmJointEntryList& operator=(const TsgmJointEntryList&) = delete;
    // An owning list takes the entry; a list that does not own its entries
    // refuses a new one (nobody would free it) and answers none.
    TsgmJointEntry* Adopt(std::unique_ptr<TsgmJointEntry> entry);
    // Lists that do not own their entries refer to entries of another list.
    void Add(TsgmJointEntry* entry) { fItems.push_back(entry); }
    int Count() const noexcept { return static_cast<int>(fItems.size()); }
    TsgmJointEntry* GetItem(int index) const { return fItems.at(static_cast<size_t>(index)); }
    bool Owning() const noexcept { return fOwning; }

private:
    bool fOwning;
    std::vector<std::unique_ptr<TsgmJointEntry>> fOwned;
    std::vector<TsgmJointEntry*> fItems;
};

class TsgmJointSystem
{
public:
    TsgmJointSystem(int32_t id, std::string caption) : ID(id), Caption(std::move(caption)) {}
    TsgmJointSystem(const TsgmJointSystem&) = delete;
    TsgmJointSystem& operator=(const TsgmJointSystem&) = delete;
    virtual ~TsgmJointSystem() = default;

    int32_t ID;
    std::string Caption;

    virtual std::unique_ptr<TsgmJoint> CreateJointForCode(int32_t typeCode, int side,
                                                          const TsgmJointBrickArgs& brick) const;
    virtual void AddKey(TcpFormatter&) const {}
    // The candidate pairs (left, right) in order of preference; new, owned
    // by the caller.
    virtual std::unique_ptr<TsgmJointList> GetCandidates(const TgeoPolygon2D& elevation, const TgeoPolygon2D& plan,
                                                         bool rotated, double materialLength,
                                                         double depth) const = 0;
    TsgmJointEntry* CreateEntry(TsgmJointEntryList& entries, int32_t first, int32_t second,
                                const TgeoPolygon2D& elevation, const TgeoPolygon2D& plan, bool rotated,
                                double materialLength, double depth) const;
    // Which end marks element joints show: 0 none, 1 left, 2 right, 3 both.
    virtual int GetVisibility(const TsgmJointBrickArgs& brick, const TsgmJoints& joints) const;
    virtual std::unique_ptr<TsgmJoint> CreateJointByCaption(const std::string& caption, const TMaterial* material,
                                                            int side) const;
    std::unique_ptr<TsgmJoints> CreateJoints(std::unique_ptr<TsgmJoint> left, std::unique_ptr<TsgmJoint> right);
    std::unique_ptr<TsgmJoints> CreateJointsForCodes(int32_t leftCode, int32_t rightCode,
                                                     const TsgmJointBrickArgs& brick) const;
    // Only at a vertical line.
    virtual bool CanMirrorAt(const TgeoLine2D& line) const;
    // Only a half turn: a turned brick's ends change places and a profile
    // is seen from its other face, which SwapHalves describes. Any other
    // angle leaves the joints on faces that are no longer ends.
    virtual bool CanTurn(double angle) const;
    // Whether the outline has a vertical edge running up the right side or
    // down the left side of its box.
    virtual bool HasFreeEnd(const TgeoPolygon2D& outline) const;
    virtual bool IsProfileSystem() const { return false; }
    virtual bool IsKind3System() const { return false; }
    virtual bool IsGrooveAndTongueSystem() const { return false; }
    virtual bool IsFlatSystem() const { return false; }
    virtual bool IsNeverTrue() const { return false; }
    virtual int32_t GetSystemCode() const { return 0x20000000; }
    // A clone of the pair after TsgmJoints::Turn; none when the angle is
    // refused.
    std::unique_ptr<TsgmJoints> Turned(const TsgmJoints& joints, double angle) const;
    std::unique_ptr<TsgmJoints> Mirrored(const TgeoLine2D& line, const TsgmJoints& joints) const;
    // The first candidate matching both joints, else the first whose right
    // (left) joint equals the given one; a clone, or none.
    std::unique_ptr<TsgmJoints> FindPairForRight(const TgeoPolygon2D& elevation, const TgeoPolygon2D& plan,
                                                 bool rotated, double materialLength, double depth,
                                                 const TsgmJoint* left, const TsgmJoint* right) const;
    std::unique_ptr<TsgmJoints> FindPairForLeft(const TgeoPolygon2D& elevation, const TgeoPolygon2D& plan,
                                                bool rotated, double materialLength, double depth,
                                                const TsgmJoint* left, const TsgmJoint* right) const;
    virtual void GetCaption(std::string& text) const { text = "(keine Angabe)"; }

    std::unique_ptr<TsgmJointList> GetCandidates(const TsgmJointBrickArgs& brick) const;

    // 3 both ends free, 1 only the left, 2 only the right, 0 none.
    static int ClassifySides(const TgeoPolygon2D& elevation, const TgeoPolygon2D& plan);
    // 5 without material; 4 no free end, 3 only left, 2 only right, 1 a cut
    // brick with both ends free, 0 a full brick.
    static int ClassifyBrick(const TsgmJointBrickArgs& brick);
};

class TsgmFlatJointSystem : public TsgmJointSystem
{
public:
    using TsgmJointSystem::TsgmJointSystem;
    void AddKey(TcpFormatter& f) const override { f.AddInteger(0); }
    std::unique_ptr<TsgmJointList> GetCandidates(const TgeoPolygon2D& elevation, const TgeoPolygon2D& plan,
                                                 bool rotated, double materialLength,
                                                 double depth) const override;
    bool IsFlatSystem() const override { return true; }
    void GetCaption(std::string& text) const override { text = "Flache Seiten"; }
    using TsgmJointSystem::GetCandidates;
};

class TsgmGrooveAndTongueSystem : public TsgmJointSystem
{
public:
    TsgmGrooveAndTongueSystem(int32_t id, std::string caption, bool allowMilled)
        : TsgmJointSystem(id, std::move(caption)), AllowMilled(allowMilled)
    {
    }
    bool AllowMilled;

    std::unique_ptr<TsgmJoint> CreateJointForCode(int32_t typeCode, int side,
                                                  const TsgmJointBrickArgs& brick) const override;
    void AddKey(TcpFormatter& f) const override { f.AddInteger(1); }
    std::unique_ptr<TsgmJointList> GetCandidates(const TgeoPolygon2D& elevation, const TgeoPolygon2D& plan,
                                                 bool rotated, double materialLength,
                                                 double depth) const override;
    int GetVisibility(const TsgmJointBrickArgs& brick, const TsgmJoints& joints) const override;
    std::unique_ptr<TsgmJoint> CreateJointByCaption(const std::string& caption, const TMaterial* material,
                                                    int side) const override;
    bool IsGrooveAndTongueSystem() const override { return true; }
    int32_t GetSystemCode() const override { return 0x20000001; }
    void GetCaption(std::string& text) const override { text = "Nut und Feder"; }
    using TsgmJointSystem::GetCandidates;
};

class TsgmProfileSystem : public TsgmJointSystem
{
public:
    TsgmProfileSystem(int32_t id, std::string caption, bool allowMilled, bool allowInverted)
        : TsgmJointSystem(id, std::move(caption)), AllowInverted(allowInverted), AllowMilled(allowMilled)
    {
    }
    bool AllowInverted;
    bool AllowMilled;

    void AddKey(TcpFormatter& f) const override { f.AddInteger(2); }
    std::unique_ptr<TsgmJointList> GetCandidates(const TgeoPolygon2D& elevation, const TgeoPolygon2D& plan,
                                                 bool rotated, double materialLength,
                                                 double depth) const override;
    std::unique_ptr<TsgmJoint> CreateJointByCaption(const std::string& caption, const TMaterial* material,
                                                    int side) const override;
    bool IsProfileSystem() const override { return true; }
    int32_t GetSystemCode() const override { return 0x20000002; }
    void GetCaption(std::string& text) const override { text = "Labyrinth"; }
    using TsgmJointSystem::GetCandidates;

    std::unique_ptr<TsgmJoint> CreateInvertedProfile(int side, double depth) const;
    std::unique_ptr<TsgmJoint> CreateMilledInverted(int side, double depth) const;
    std::unique_ptr<TsgmJoint> CreateMilled(int side, double depth) const;
    std::unique_ptr<TsgmJoint> CreateProfile(int side, double depth) const;
};

// The registry of joint systems, in registration order.
class TsgmJointSystems
{
public:
    static TsgmJointSystems& Instance();
    static bool Exists() noexcept;
    static void ReleaseInstance();
    TsgmJointSystems() = default;
    ~TsgmJointSystems();
    TsgmJointSystems(const TsgmJointSystems&) = delete;
    TsgmJointSystems& operator=(const TsgmJointSystems&) = delete;

    // Frees every system with the same ID, then appends the system.
    void Register(std::unique_ptr<TsgmJointSystem> system);
    TsgmJointSystem* FindByID(int32_t id) const;
    // 0 flat, 1 groove and tongue, 2 profile, 3 the kind-3 system (none);
    // none for any other kind.
    TsgmJointSystem* FindForKind(int32_t jointKind) const;
    int Count() const noexcept { return static_cast<int>(fItems.size()); }
    TsgmJointSystem* GetItem(int index) const { return fItems.at(static_cast<size_t>(index)).get(); }

private:
    std::vector<std::unique_ptr<TsgmJointSystem>> fItems;
};

} // namespace sy
