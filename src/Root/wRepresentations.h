/*
 * Declares the named aspects of an element, the container that holds them for one element, and the
 * updaters that add and refresh them. A representation is made by Create from its exact class and
 * handed as a raw pointer to a TwRepresentationItems, which owns it until it is removed or
 * extracted. Updaters sit in lists per element class in one shared registry; an updater is
 * attached to an element, run for a stage and released, and reaches the container through that
 * element. The reader and writer at the end let representations be stored as records of their own.
 */
#pragma once
// Representations: named, ordered aspects attached to one element (cut
// values, help lines ...) that follow the element through every change,
// copy, transform and undo step without the element's class knowing them.
// Element updaters, registered per exact element class, create and refresh
// them at four stages: created, loaded, inserted, changed.

#include "Persistence/spFilers.h"
#include "Persistence/spManagedObjects.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace sy
{

class TMessage;
class TgeoTransform2D;
class TspBlockWriter;
class TspRefBlock;
class TspWriter;
class TwElement;
class TwReference;
class TwSpatialObjectLocation;
class TwVisual;

// Capability flags of a representation.
enum : uint32_t
{
    // Each flag has its own bit, so GetFlags can combine them: rfStored | rfCopied is 0x05, and
    // IsFixed tests 0x20 alone whatever else is set.
    rfStored = 0x01,
    rfOwnMemento = 0x02,
    rfCopied = 0x04,
    rfBracketsElement = 0x08,
    rfPainted = 0x10,
    rfFixed = 0x20
};

// The stages of the element updaters.
enum TwUpdateStage : int
{
    // Run, RunStage, AcceptsStage and Update pass the stage as a plain int, so the compiler does
    // not catch a number outside 0 to 3.
    usCreated = 0,
    usLoaded = 1,
    usInserted = 2,
    usChanged = 3
};

constexpr uint32_t kRepresentationIdBase = 0x50000000;

class TwRepresentation : public TManagedObject
{
    SY_CLASS(TwRepresentation, TManagedObject)
public:
    // Made through the factory (Create), which runs Initialize.
    explicit TwRepresentation(TwElement* element = nullptr);
    ~TwRepresentation() override;

    // The factory of each representation class, by exact class.
    static void RegisterClass(const TClassInfo& cls, std::function<std::unique_ptr<TwRepresentation>()> make);
    // T needs a default constructor, because the maker passes no element; the element is an
    // argument of Create instead. The registration is for T itself, not for classes derived from
    // it.
    template <class T> static void RegisterClass()
    {
        RegisterClass(T::StaticClass(),
                      [] { return std::unique_ptr<TwRepresentation>(std::make_unique<T>()); });
    }
    // The caller owns the result. The container takes raw pointers, so hand the object over with
    // release(); otherwise both sides would free it.
    static std::unique_ptr<TwRepresentation> Create(const TClassInfo& cls, TwElement* element);
    static void ClearClasses();

    TManagedRef* CreateManagedRef() override;

    // Kept apart from the constructor, since a virtual call made there would not reach the
    // override of a derived class.
    virtual void Initialize();
    // Hooks with a body here are optional. A class that overrides none of them matches no
    // argument, counts as active and valid, and ignores transforms and values.
    virtual void OwnerChanged(TObject*) {}
    virtual void ElementInserted() {}
    virtual void ElementRemoving() {}
    // Can be overridden, so its answer may differ from Name(), which gives the stored text.
    virtual void GetName(std::string& name) { name = fName; }
    virtual void BeginChange(int32_t value);
    virtual bool MatchesArgument(TObject*) { return false; }
    virtual bool IsActive() { return true; }
    virtual void EndChange();
    virtual void BeforeUndoStep() {}
    virtual void AfterUndoStep() {}
    virtual void Refresh() {}
    virtual void Transform(const TgeoTransform2D&) {}
    virtual void ApplyValue(double) {}
    virtual void Write(TspWriter& writer);
    // The copy belongs to the caller and is made for the element passed in, which need not be the
    // element of the source.
    virtual std::unique_ptr<TwRepresentation> Clone(TwElement* element);
    virtual void AssignFrom(const TwRepresentation& source);
    virtual void AddSpatialEntries(TwSpatialObjectLocation&, TwVisual*) {}
    virtual TObject* QueryFacet(int, TObject*) { return nullptr; }
    virtual void ProcessMessage(TMessage*) {}
    virtual bool IsStillValid() { return true; }
    virtual void SiblingChanged(TwRepresentation*) {}
    virtual bool GetDepiction(const std::string& defaultDepiction, std::string& depiction);
    virtual bool GetText(std::string& text);
    virtual uint32_t GetFlags();

    TwElement* GetElement() const;
    void SetElement(TwElement* element);
    uint32_t GetId() const noexcept { return fId; }
    void SetId(uint32_t id) noexcept { fId = id; }
    int32_t GetOrder() const noexcept { return fOrder; }
    // Only stores the number. The container's vector is not sorted again, so changing the order of
    // a representation that is already held can break the ascending order there.
    void SetOrder(int32_t order) noexcept { fOrder = order; }
    const std::string& Name() const noexcept { return fName; }
    void SetName(const std::string& name) { fName = name; }
    // Asks the virtual GetFlags on every call, so the class decides whether it is fixed; GetFlags
    // is not const, hence this is not const either.
    bool IsFixed() { return (GetFlags() & rfFixed) != 0; }
    int32_t LockCount() const noexcept { return fLockCount; }
    int32_t PendingValue() const noexcept { return fPendingValue; }

private:
    friend class TwRepresentationItems;
    // Held through a TwReference and not as a plain element pointer, so go through GetElement and
    // SetElement.
    TwReference* fElement = nullptr;
    uint32_t fId = 0;
    int32_t fLockCount = 0;
    int32_t fPendingValue = 0;
    // Starts at -1, before an order has been given.
    int32_t fOrder = -1;
    std::string fName;
};

// The representations of one element, in ascending order; owns them.
class TwRepresentationItems
{
public:
    explicit TwRepresentationItems(TwElement* element) : fElement(element) {}
    ~TwRepresentationItems();
    // Copying is barred because two containers would own, and free, the same representations; use
    // AssignFrom to take over another element's set.
    TwRepresentationItems(const TwRepresentationItems&) = delete;
    TwRepresentationItems& operator=(const TwRepresentationItems&) = delete;

    // Takes the representation.
    void Add(TwRepresentation* representation, int32_t order);
    // Appends without a change bracket (the element's AddRepresentation).
    void AddPlain(TwRepresentation* representation, const std::string& name, int32_t order);
    void RemoveByName(const std::string& name);
    void RemoveNonFixed();
    void DeleteAt(int index);
    // Answers null for an unknown name, which HasName relies on.
    TwRepresentation* FindByName(const std::string& name) const;
    TwRepresentation* FindById(uint32_t id) const;
    bool HasName(const std::string& name) const { return FindByName(name) != nullptr; }
    bool HasFixedName(const std::string& name) const;
    int GetCount() const noexcept { return static_cast<int>(fItems.size()); }
    TwRepresentation* GetItem(int index) const;
    bool Contains(const TwRepresentation* representation) const;
    void AssignFrom(const TwRepresentationItems& other);
    // Replaces the non-fixed representations by those named by the block. An
    // id that is no representation, or one another element holds, is
    // skipped and the answer is false.
    bool ReadReferences(TspRefBlock& block);
    void WriteReferences(uint32_t tag, uint32_t kind, TspBlockWriter& writer) const;
    void WriteAll(TspWriter& writer);
    void Relocate(const TspRelocationTable& table);
    // Takes the representation out without freeing it.
    void Extract(TwRepresentation* representation);
    // Gives the live vector, not a copy. Adding or removing during a loop over it invalidates the
    // iterators, so copy it first if the loop body may change the set.
    const std::vector<TwRepresentation*>& Items() const noexcept { return fItems; }

private:
    void Place(TwRepresentation* representation);
    void Renumber();
    void FreeAt(size_t index);
    TwElement* fElement;
    // Owning raw pointers: code that drops an entry must either free it or pass it on, as Extract
    // does.
    std::vector<TwRepresentation*> fItems;
};

// Register stores one updater object for a class, not one per element. An override must therefore
// not carry data of one element over to the next.
class TwElementUpdater
{
public:
    explicit TwElementUpdater(int32_t priority) : fPriority(priority) {}
    virtual ~TwElementUpdater();
    TwElementUpdater(const TwElementUpdater&) = delete;
    TwElementUpdater& operator=(const TwElementUpdater&) = delete;

    virtual void Prepare() {}
    virtual void Finish() {}
    // The default accepts no stage, so a working updater overrides this together with Update.
    virtual bool AcceptsStage(int) { return false; }
    virtual void Update(int) {}

    void Attach(TwElement* element);
    void Release();
    TwElement* GetElement() const;
    TwRepresentationItems* GetRepresentations() const;
    void AddRepresentation(TwRepresentation* representation, const std::string& name, int32_t order);
    bool HasRepresentation(const std::string& name, const TClassInfo& cls) const;
    int32_t GetPriority() const noexcept { return fPriority; }
    int AttachCount() const noexcept { return fAttachCount; }
    bool IsBusy() const noexcept { return fBusyCount > 0; }

private:
    friend class TwElementUpdaterList;
    int32_t fPriority;
    int fAttachCount = 0;
    int fBusyCount = 0;
    // Null until an element is attached, so GetElement and GetRepresentations are of use only
    // between Attach and Release.
    TwReference* fElement = nullptr;
};

class TwElementUpdaterList
{
public:
    TwElementUpdaterList() = default;
    TwElementUpdaterList(const TwElementUpdaterList&) = delete;
    TwElementUpdaterList& operator=(const TwElementUpdaterList&) = delete;

    void Add(std::unique_ptr<TwElementUpdater> updater);
    // Must come before RunStage, with ReleaseAll after it: Update receives only the stage and
    // finds its element through the attachment.
    void AttachAll(TwElement* element);
    void ReleaseAll();
    bool AnyAccepts(int stage);
    void RunStage(int stage);
    int GetCount() const noexcept { return static_cast<int>(fItems.size()); }

private:
    std::vector<std::unique_ptr<TwElementUpdater>> fItems;
};

class TwElementUpdaters
{
public:
    static TwElementUpdaters& Instance();
    // Returns a pointer where Instance returns a reference, so callers have to handle null.
    static TwElementUpdaters* InstanceIfAny();
    static void ReleaseInstance();
    TwElementUpdaters() = default;
    ~TwElementUpdaters();
    TwElementUpdaters(const TwElementUpdaters&) = delete;
    TwElementUpdaters& operator=(const TwElementUpdaters&) = delete;

    void Register(const TClassInfo& elementClass, std::unique_ptr<TwElementUpdater> updater);
    void Run(TwElement* element, int stage);

private:
    // Keyed by the address of the class info, so lookup is by exact class: a list entered for
    // TwElement is not found under TwBuildingElement. The class info must outlive the map.
    std::map<const TClassInfo*, std::unique_ptr<TwElementUpdaterList>> fLists;
};

constexpr uint32_t kRepresentationNameTag = 0x10000000;
constexpr uint32_t kRepresentationIdTag = 0x10000001;
constexpr uint32_t kRepresentationElementKind = 0x20000011;

class TwRepresentationReader : public TspObjectReader
{
    SY_CLASS(TwRepresentationReader, TspObjectReader)
public:
    // RegisterRootFilers creates the reader through this constructor; the using line adds the
    // other constructors of the base.
    TwRepresentationReader();
    using TspObjectReader::TspObjectReader;
    std::unique_ptr<TObject> CreateInstance(const TspClassBlock& block) override;
    // Receives the object as a plain TObject, so the override has to get from there to the
    // representation before filling it.
    bool ReadData(TspDataBlock& block, TObject* object) override;
    bool ReadReferences(TspRefBlock& block, TObject* object) override;
};

class TwRepresentationWriter : public TspObjectWriter
{
    SY_CLASS(TwRepresentationWriter, TspObjectWriter)
public:
    TwRepresentationWriter();
    using TspObjectWriter::TspObjectWriter;
    void Write(TObject* object) override;
};

} // namespace sy
