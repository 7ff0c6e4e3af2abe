#pragma once
// Wall segments: every child of a wall that is a TsgmSegment is one piece of
// the wall's elevation. What kind of piece it is, and all of its geometry,
// lives in the segment's role, which the segment owns and can exchange for a
// role of another kind; the segment's state decides what may be changed.

#include "Framework/UpdateManager.h"
#include "Geometry2D/geoBoundingBox2D.h"
#include "Geometry2D/geoPolygon2D.h"
#include "Model/Segments/sgmDimensioning.h"
#include "Persistence/spManagedObjects.h"
#include "Root/wProducts.h"
#include "Root/wRelations.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace sy
{

class TsgmSegment;
class TsgmRole;
class TsgmState;
class TWall;
class TspDataBlock;
class TspBlockWriter;
class TspWriter;
class TutlTraceLog;
class TgeoTransform2D;
class Tv2dColorBlend;

// BeginChange(0) ... EndChange on a model object, closed on every exit path;
// nothing for none (a role without segment).
class TsgmChangeBracket
{
public:
    explicit TsgmChangeBracket(TwObject& object) : fObject(&object) { fObject->BeginChange(0); }
    explicit TsgmChangeBracket(TwObject* object) : fObject(object)
    {
        if (fObject)
            fObject->BeginChange(0);
    }
    // EndChange's own failure reaches the caller, as it would without the
    // bracket.
    ~TsgmChangeBracket() noexcept(false)
    {
        if (fObject)
            fObject->EndChange();
    }
    TsgmChangeBracket(const TsgmChangeBracket&) = delete;
    TsgmChangeBracket& operator=(const TsgmChangeBracket&) = delete;

private:
    TwObject* fObject;
};

// The depiction variants of a role kind (segment depiction clusters live
// with the depictions; the factory only asks them these questions).
class IsgmDepictionCluster
{
public:
    virtual ~IsgmDepictionCluster() = default;
    // "Standard" is always known; the named variants beside it.
    virtual std::vector<std::string> GetVariantNames() const = 0;
    bool KnowsDepiction(const std::string& name) const;
    // The caption under which the material depictions list the variants.
    virtual void GetKindCaption(std::string& text) const { text.clear(); }
    // The colour blend of locked segments drawn in that variant on screen;
    // none leaves them in their own colours.
    virtual std::unique_ptr<Tv2dColorBlend> CreateLockedColorBlend(const std::string& depictionName) const;
};

// Capabilities that segments offer other subsystems; a caller asks any
// object for one with Supports<I>(object) and gets none when it is absent.
// Roles offer the section-part, outline (IPolygonShape) and cross-section
// capabilities themselves; the segment hands the questions on to its role or
// state. The capabilities every model object may have are in
// Root/wCapabilities.h.

// {370146A8-63F6-47B3-8EC6-19B99DAC72CE}: drawn in the wall's section view.
class IsgmSectionPart
{
public:
    virtual TObject* GetSectionObject() = 0;
    // Selecting such a part redraws the wall's section view.
    virtual bool IsWallRelevantPart() = 0;

protected:
    ~IsgmSectionPart() = default;
};

// {6474DD19-3A8C-496C-A1EB-182AB5C44F73}: the wall's view side changes; a
// is the shell thickness, b the shell length.
class IsgmCrossSection
{
public:
    virtual void TransformCrossSection(double a, double b) = 0;

protected:
    ~IsgmCrossSection() = default;
};

// Where a wall view's controllers put their pop-up menu items.
class IsgmMenuOwner
{
public:
    virtual void AddMenuItem(const std::string& caption, int imageIndex, std::function<void()> command,
                             bool enabled) = 0;

protected:
    ~IsgmMenuOwner() = default;
};

// The view context a controller serves: its selection list.
class IsgmViewContext
{
public:
    virtual TObject* GetSelectionList() = 0;

protected:
    ~IsgmViewContext() = default;
};

class TsgmModelController;

// Changes a segment's geometry for property views and tools, each change
// inside the segment's change bracket.
class TsgmPropertySetter : public TObject
{
    SY_CLASS(TsgmPropertySetter, TObject)
public:
    explicit TsgmPropertySetter(TsgmSegment* segment) : fSegment(segment) {}

    virtual void SetZ(double value);
    virtual void SetThickness(double) {}
    virtual void AdaptToWall(TWall& wall);
    // Widths and heights of 0.0009 or less, and values within 1e-6 of the
    // current one, are ignored.
    void SetHeight(double value);
    void SetWidth(double value);
    void SetX(double value);
    void SetY(double value);

    TsgmSegment* GetSegment() const noexcept { return fSegment; }

private:
    TsgmSegment* fSegment;
};

// The role of a segment: its kind and geometry. Roles register with the
// reference manager (they are managed objects) and observe the model through
// Notify.
class TsgmRole : public TManagedObject, public IObserver
{
    SY_CLASS(TsgmRole, TManagedObject)
public:
    TsgmRole() = default;
    ~TsgmRole() override;

    void Relocate(const TspRelocationTable&) override {}

    // The role kind's dimension defaults (a TsgmDimensionOptions); none in
    // the base.
    virtual TObject* GetDimensionOptions() { return nullptr; }
    // From the kind's defaults, into an existing dimensioning only.
    virtual void ApplyDimensionOptions(bool horizontal, bool vertical);
    virtual void Initialize() { fDimensioning.reset(); }
    virtual double GetX() const = 0;
    virtual double GetY() const = 0;
    virtual double GetZ() const { return 0.0; }
    virtual double GetHeight() const = 0;
    virtual double GetWidth() const = 0;
    virtual void SetBounds(double, double, double, double) {}
    virtual void SetX(double value) = 0;
    virtual void SetY(double value) = 0;
    virtual void SetZ(double) {}
    virtual void SetWidth(double value) = 0;
    virtual void SetHeight(double value) = 0;
    virtual bool IsDimensioned() const { return HasDimensioning(); }
    // Off frees the dimensioning; on creates an empty one when missing.
    // Roles that must always keep one override it.
    virtual void SetDimensioned(bool on);
    virtual void UpdateLinks() {}
    virtual TsgmRole* BeforeRemove() { return this; }
    virtual size_t GetMemorySize() const { return sizeof(TsgmRole); }
    virtual void Notify(TMessage*) {}
    // The direction off; without any direction on the dimensioning goes.
    virtual void ResetHorzDimensioning();
    virtual void ResetVertDimensioning();
    // The kind's defaults for both directions, inside a change bracket.
    virtual void ReapplyDimensionOptions();
    virtual void GetCaption(std::string& text) { GetTypeCaption(text); }
    // Reports what is wrong with the role into report (may be none).
    virtual bool CheckConsistency(TutlTraceLog*) { return true; }
    virtual std::unique_ptr<TsgmRole> Clone(TsgmSegment* segment) = 0;
    virtual void Assign(TsgmRole& source);
    virtual void GetTypeCaption(std::string& text) const = 0;
    virtual int GetTypeCode() const = 0;
    virtual void GetTypeName(std::string& text) const;
    virtual IsgmDepictionCluster* GetDepictions();
    virtual bool HasZPosition() const { return false; }
    virtual void WriteOwnedObjects(TspWriter&) {}
    virtual void UpdateDependents() {}
    virtual void Mirror() {}
    // Whether the role takes part in automatic dimensioning: in the base,
    // whether it owns a dimensioning. A role kind that always keeps one may
    // answer by a flag of its own (GetDimensioning tells what it owns).
    virtual bool HasDimensioning() const { return fDimensioning != nullptr; }
    virtual bool IsLintel() const { return false; }
    virtual bool IsVisibleInViews() const { return true; }
    virtual bool IsDisplacing() const { return true; }
    virtual bool IsPassive() const { return false; }
    virtual bool IsMaterialBody() const { return true; }
    virtual void AddDepictionNames(std::vector<std::string>&) {}
    // The controller of the role in the wall view; none in the base.
    virtual std::unique_ptr<TsgmModelController> CreateModelController(TWall*) { return nullptr; }
    virtual std::unique_ptr<TsgmPropertySetter> CreatePropertySetter(TsgmState& state);
    virtual void Transform(const TgeoTransform2D&) {}
    // Kind 0 the elevation outline without gaps, kind 1 with them; none in
    // the base.
    virtual std::unique_ptr<TgeoPolygon2D> GetPolygon(int kind) const;

    void Update(TMessage* message) override { Notify(message); }

    // Keeps the segment and runs Initialize: what the virtual constructor
    // of every role does after construction.
    void Create(TsgmSegment* segment);

    double Left() const { return GetX(); }
    double Bottom() const { return GetY(); }
    double Right() const { return GetX() + GetWidth(); }
    double Top() const { return GetY() + GetHeight(); }
    std::unique_ptr<TgeoBoundingBox2D> GetBoundingBox() const;
    void SetBoundsByPoints(double x1, double y1, double x2, double y2) { SetBounds(x1, y1, x2, y2); }
    void GetDepictionName(std::string& name) const;

    TsgmSegment* GetSegment() const noexcept { return fSegment; }
    void SetSegment(TsgmSegment* segment) noexcept { fSegment = segment; }
    // The segment, only while it lives: a role a read left without owner
    // may name a segment that was freed before it.
    TsgmSegment* GetOwningSegment() const noexcept;
    TsgmDimensioning* GetDimensioning() const noexcept { return fDimensioning.get(); }
    // A working copy replaces the dimensioning until PopDimensioningCopy
    // gives the original back.
    void PushDimensioningCopy();
    void PopDimensioningCopy();
    // For kinds that always keep their dimensioning: the kind's defaults of
    // the directions, inside the segment's change bracket, the wall told
    // 0x30000005.
    void ResetDimensioningFromOptions(bool horizontal, bool vertical);

    // "Tsgm" plus the rest lower-cased gives the rest; any other name stays.
    static std::string TypeNameOf(const std::string& className);

private:
    TsgmSegment* fSegment = nullptr;
    std::unique_ptr<TsgmDimensioning> fDimensioning;
};

// What a segment may do: changeable or locked.
class TsgmState : public TObject
{
    SY_CLASS(TsgmState, TObject)
public:
    // Registered with the reference manager for the life of the state, so
    // that the segment's record can name it.
    explicit TsgmState(TsgmSegment* segment = nullptr);
    ~TsgmState() override;
    TsgmState(const TsgmState&) = delete;
    TsgmState& operator=(const TsgmState&) = delete;

    // The state classes the segment can switch to, in menu order.
    virtual void GetNextStates(std::vector<const TClassInfo*>&) const {}
    virtual void GetStateCaption(std::string& text) const = 0;
    virtual bool SetRoleByCaption(const std::string&) { return false; }
    // The outline capability of the role, where the state allows it.
    virtual std::unique_ptr<TgeoPolygon2D> GetEditOutline() { return nullptr; }
    virtual void SetEditOutline(const TgeoPolygon2D&) {}
    virtual bool AcceptsOutlineOwner(TObject*) { return false; }
    virtual TsgmRole* GetEditableRole() { return nullptr; }
    virtual TsgmSegment* GetEditableSegment() { return nullptr; }
    virtual TsgmPropertySetter* GetPropertySetter() { return nullptr; }
    virtual std::unique_ptr<TsgmModelController> CreateModelController(TWall*) { return nullptr; }

    // The captions of GetNextStates, through the state registry.
    std::vector<std::string> GetStateCaptions() const;

    TsgmSegment* GetSegment() const noexcept { return fSegment; }
    void SetSegment(TsgmSegment* segment) noexcept { fSegment = segment; }
    // The cached setter belongs to the role kind it was made for; the segment
    // drops it whenever its role is exchanged.
    void DropPropertySetter() noexcept { fSetter.reset(); }

protected:
    std::unique_ptr<TsgmPropertySetter> fSetter; // created on first use

private:
    TsgmSegment* fSegment;
};

class TsgmChangeableState : public TsgmState
{
    SY_CLASS(TsgmChangeableState, TsgmState)
public:
    using TsgmState::TsgmState;
    static std::string StateCaption() { return "\xC3\x84nderbar"; }
    void GetNextStates(std::vector<const TClassInfo*>& classes) const override;
    void GetStateCaption(std::string& text) const override { text = StateCaption(); }
    // A role of the kind with that caption (else of the first kind) replaces
    // the segment's role, assigned from it; false when no kind is registered.
    bool SetRoleByCaption(const std::string& caption) override;
    std::unique_ptr<TgeoPolygon2D> GetEditOutline() override;
    void SetEditOutline(const TgeoPolygon2D& outline) override;
    bool AcceptsOutlineOwner(TObject* object) override;
    TsgmRole* GetEditableRole() override;
    TsgmSegment* GetEditableSegment() override { return GetSegment(); }
    TsgmPropertySetter* GetPropertySetter() override;
    std::unique_ptr<TsgmModelController> CreateModelController(TWall* wall) override;
};

class TsgmLockedState : public TsgmState
{
    SY_CLASS(TsgmLockedState, TsgmState)
public:
    using TsgmState::TsgmState;
    static std::string StateCaption() { return "Gesperrt"; }
    void GetNextStates(std::vector<const TClassInfo*>& classes) const override;
    void GetStateCaption(std::string& text) const override { text = StateCaption(); }
    // Only a lintel stays editable in a locked segment.
    TsgmRole* GetEditableRole() override;
};

class TsgmSegment : public TwBuildingPart,
                    public IsgmSectionPart,
                    public IPolygonShape,
                    public IsyOutlinedObject,
                    public IMovable,
                    public IPolygonProvider,
                    public IsgmCrossSection
{
    SY_CLASS(TsgmSegment, TwBuildingPart)
public:
    TsgmSegment();
    ~TsgmSegment() override;

    void Initialize() override;
    void AttachToModel() override;
    bool IsValid() override { return fRole != nullptr; }
    size_t GetMemorySize() override;
    void RemoveFromModel(bool takeOutOfOwnerList) override;
    void AssignFrom(TwObject* source) override;
    bool CanMoveTo(TwObject* newOwner) override;
    TObject* QueryFacet(int kind, TObject* argument) override;
    void AfterUndoStep() override;
    void GetDescription(std::string& text) override;
    void GetCaption(std::string& text) override;
    void WriteTree(TspWriter& writer) override;
    bool NeedsElementData() override { return true; }
    void ReceiveMessage(TMessage* message) override;
    void GetTypeName(std::string& name) override { name = "Segment"; }
    void Relocate(const TspRelocationTable& table) override;
    void TransformRepresentations(const TgeoTransform2D& system) override;

    // Polygon provider: 0x30000000 the role's outline box as a rectangle,
    // 0x40000000 and 0x40000001 the role's polygons of kind 0 and 1; none
    // for other kinds or without role.
    std::unique_ptr<TgeoPolygon2D> GetProvidedPolygon(uint32_t kind) override;
    void AddSpatialEntries(TwSpatialObjectLocation& location, TwVisual* owner) override;

    // Section part: the role's answer when it is one; none and false else.
    TObject* GetSectionObject() override;
    bool IsWallRelevantPart() override;
    // Outline editing through the state.
    std::unique_ptr<TgeoPolygon2D> GetEditOutline() override;
    void SetEditOutline(const TgeoPolygon2D& outline) override;
    bool AcceptsOutlineOwner(TObject* object) override;
    // Outlined object: the wall's ident; under "~.Elevation" only, the
    // role's outline grown or shrunk by 0.025.
    void GetOwnerCaption(std::string& text) override;
    bool HasOutline() override { return true; }
    std::unique_ptr<TgeoPolygon2D> GetViewOutline(const std::string& viewKey, bool grow) override;
    // The role by (dx, dy), then every movable representation.
    void MoveBy(double dx, double dy) override;
    // Inside the change bracket, when the role offers it.
    void TransformCrossSection(double a, double b) override;

    TWall* GetWall() const;
    TsgmPropertySetter* GetPropertySetter() { return fState ? fState->GetPropertySetter() : nullptr; }
    // A new state of the class with that caption replaces the current one
    // (also of the same class); an unknown caption keeps it. Redraws either way.
    void SetStateByCaption(const std::string& caption);
    bool HasZPosition() const { return fRole && fRole->HasZPosition(); }
    TsgmRole* RoleOfClass(const TClassInfo& cls) const;

    TsgmRole* GetRole() const noexcept { return fRole.get(); }
    // The segment's state (the object level already has a GetState of its own).
    TsgmState* SegmentState() const noexcept { return fState.get(); }
    // Takes the role (none allowed) and points it at this segment; the old
    // role is freed, and with it the state's setter made for the old role.
    void SetRole(std::unique_ptr<TsgmRole> role);
    void SetSegmentState(std::unique_ptr<TsgmState> state);
    // The slots the reader adopts into (through the adoption helper).
    std::unique_ptr<TsgmRole>& RoleSlot() noexcept { return fRole; }
    std::unique_ptr<TsgmState>& StateSlot() noexcept { return fState; }

    bool PersistentFlag = false;

    static bool IsSegment(const TObject* object)
    {
        return dynamic_cast<const TsgmSegment*>(object) != nullptr;
    }
    static TsgmSegment* AsSegment(TObject* object) { return dynamic_cast<TsgmSegment*>(object); }

private:
    std::unique_ptr<TsgmState> fState;
    std::unique_ptr<TsgmRole> fRole;
};

// The segments of a wall in some order; it owns none of them.
class TsgmSegmentList : public TwReferenceList
{
public:
    void Add(TsgmSegment* segment) { TwReferenceList::Add(segment); }
    TsgmSegment* GetItem(int index) const;
};

// A message the wall sends about one of its segments.
class TsgmSegmentMessage : public TMessage
{
    SY_CLASS(TsgmSegmentMessage, TMessage)
public:
    using TMessage::TMessage;
    std::unique_ptr<TMessage> Clone() const override;
    void Assign(const TMessage& source) override;

    TsgmSegment* Segment = nullptr;
};

// The consistency rule of segments: the role's check; a segment without
// role is reported as ".Role" "= nil".
class TsgmSegmentRule : public TwObjectRule
{
public:
    TsgmSegmentRule() : TwObjectRule(TsgmSegment::StaticClass()) {}
    void Apply(TwObject* object) override { Check(object, nullptr); }
    static bool Check(TwObject* object, TutlTraceLog* report);
};

// The state classes a segment can have, in registration order.
class TsgmStates
{
public:
    using TCreate = std::unique_ptr<TsgmState> (*)(TsgmSegment* segment);
    struct TEntry
    {
        const TClassInfo* StateClass;
        std::string Caption;
        TCreate Create;
    };

    static TsgmStates& Instance();
    static bool Exists();
    static void ReleaseInstance();
    TsgmStates() = default;
    TsgmStates(const TsgmStates&) = delete;
    TsgmStates& operator=(const TsgmStates&) = delete;

    template <class T> void Register()
    {
        fEntries.push_back({&T::StaticClass(), T::StateCaption(),
                            [](TsgmSegment* s) -> std::unique_ptr<TsgmState>
                            { return std::make_unique<T>(s); }});
    }
    int Count() const noexcept { return static_cast<int>(fEntries.size()); }
    const TClassInfo* GetClass(int index) const { return fEntries.at(static_cast<size_t>(index)).StateClass; }
    // Exact caption; none when no class has it.
    std::unique_ptr<TsgmState> CreateByCaption(const std::string& caption, TsgmSegment* segment) const;
    std::string CaptionOf(const TClassInfo& cls) const;

private:
    std::vector<TEntry> fEntries;
};

// The role kinds, sorted by type code. Each module that owns a role kind
// registers it once at start.
class TsgmRoleFactory
{
public:
    using TCreate = std::unique_ptr<TsgmRole> (*)(TsgmSegment* segment);
    struct TsgmRoleFactoryEntry
    {
        int Order = 0;
        const TClassInfo* RoleClass = nullptr;
        TCreate Create = nullptr;
        std::string TypeCaption;
        int TypeCode = 0;
        IsgmDepictionCluster* Depictions = nullptr; // not owned
    };

    static TsgmRoleFactory& Instance();
    static bool Exists();
    static void ReleaseInstance();
    TsgmRoleFactory() = default;
    TsgmRoleFactory(const TsgmRoleFactory&) = delete;
    TsgmRoleFactory& operator=(const TsgmRoleFactory&) = delete;

    // The entry moves forward while its type code is strictly smaller than
    // the one before it, so equal codes keep their registration order.
    void Register(const TClassInfo& cls, TCreate create, const std::string& typeCaption, int typeCode,
                  IsgmDepictionCluster* depictions, int order);
    template <class T> void Register(IsgmDepictionCluster* depictions, int order)
    {
        Register(
            T::StaticClass(), [](TsgmSegment* s) -> std::unique_ptr<TsgmRole> { return T::CreateRole(s); },
            T::TypeCaption(), T::TypeCode(), depictions, order);
    }

    std::unique_ptr<TsgmRole> CreateRoleByCaption(const std::string& caption, TsgmSegment* segment) const;
    std::unique_ptr<TsgmRole> CreateDefaultRole(TsgmSegment* segment) const;
    bool KnowsDepiction(const TClassInfo* cls, const std::string& caption, const std::string& name) const;
    IsgmDepictionCluster* GetDepictions(const TsgmRole& role) const;
    // Attaches the cluster (not owned; nullptr detaches) to the entry of
    // exactly this class, for clusters made after the class registered.
    void SetDepictions(const TClassInfo& cls, IsgmDepictionCluster* depictions);
    // Hands the cluster's variant names ("Standard" first) to the material
    // depiction table, under the cluster's kind caption and in the order
    // number of every kind registered with that cluster.
    void UpdateMaterialDepictions(const IsgmDepictionCluster& cluster) const;

    const std::vector<TsgmRoleFactoryEntry>& Entries() const noexcept { return fEntries; }

private:
    std::vector<TsgmRoleFactoryEntry> fEntries;
};

// The controllers of roles in the wall view.
class TsgmRoleController : public TObject
{
    SY_CLASS(TsgmRoleController, TObject)
};

class TsgmModelController : public TsgmRoleController
{
    SY_CLASS(TsgmModelController, TsgmRoleController)
public:
    explicit TsgmModelController(TsgmSegment* segment, IsgmViewContext* context = nullptr)
        : fSegment(segment), fContext(context)
    {
    }

    virtual bool HasMenuItems() { return false; }
    // Adds the controller's items to the wall view's pop-up menu.
    virtual void FillPopupMenu(IsgmMenuOwner&, TObject* /*selection*/) {}

    // The command transaction of the segment's document.
    void BeginTransaction(const std::string& caption);
    void EndTransaction();
    // The context's selection list; none without context.
    TObject* GetSelectionList() const;

    TsgmSegment* GetSegment() const noexcept { return fSegment; }
    IsgmViewContext* GetContext() const noexcept { return fContext; }
    void SetContext(IsgmViewContext* context) noexcept { fContext = context; }

private:
    TsgmSegment* fSegment;
    IsgmViewContext* fContext;
};

} // namespace sy
