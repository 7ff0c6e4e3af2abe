#pragma once
// Automatic dimensioning of segments: whether and how the edges of a
// segment appear on the horizontal and vertical dimension chains of the wall
// plans, held per role, with the defaults of each role kind kept in an
// option cluster under "Common.AutoDimensioning.".

#include "Options/optClusters.h"

#include <cstdint>
#include <memory>
#include <string>

namespace sy
{

class TsgmRole;
class IspDataBlockReader;
class IspFieldWriter;

// What dimension chains ask of a segment's dimensioning, without knowing
// the role. Not counted: the role owns the object.
class IsgmDimensioning
{
public:
    virtual bool IsVertGroupNumeric() const = 0;
    virtual bool IsHorzGroupNumeric() const = 0;
    virtual int32_t GetVertGroupNumber() const = 0;
    virtual int32_t GetHorzGroupNumber() const = 0;
    virtual const std::string& GetVertGroup() const = 0;
    virtual const std::string& GetHorzGroup() const = 0;
    virtual int32_t GetVertPosition() const = 0;
    virtual int32_t GetHorzPosition() const = 0;
    virtual bool IsVertActive() const = 0;
    virtual bool IsHorzActive() const = 0;

    virtual void SetBothDimensioned() = 0;
    virtual void SetVertGroupNumber(int32_t n) = 0;
    virtual void SetHorzGroupNumber(int32_t n) = 0;
    virtual void SetVertGroup(const std::string& text) = 0;
    virtual void SetHorzGroup(const std::string& text) = 0;
    virtual void SetVertPosition(int32_t position) = 0;
    virtual void SetHorzPosition(int32_t position) = 0;
    virtual void SuppressHorz() = 0;
    virtual void SuppressVert() = 0;

protected:
    ~IsgmDimensioning() = default;
};

class TsgmDimensionOptions;

// The dimensioning of one role. Positions: -1 left (vertical) or below
// (horizontal), 1 right or above. A fresh one is off in both directions,
// vertical on the right, horizontal below.
class TsgmDimensioning : public TObject, public IsgmDimensioning
{
    SY_CLASS(TsgmDimensioning, TObject)
public:
    static constexpr int32_t kLayout = 3;

    explicit TsgmDimensioning(TsgmRole* role = nullptr) : Role(role) {}

    // Not owned: the role whose segment is changed and notified; none for
    // the copies that mementoes keep.
    TsgmRole* Role = nullptr;
    bool HorzSuppressed = false;
    bool VertSuppressed = false;
    std::string VertGroup;
    std::string HorzGroup;
    int32_t VertPosition = 1;
    int32_t HorzPosition = -1;
    bool HorzDimensioned = false;
    bool VertDimensioned = false;

    bool IsVertGroupNumeric() const override { return IsNumericGroup(VertGroup); }
    bool IsHorzGroupNumeric() const override { return IsNumericGroup(HorzGroup); }
    int32_t GetVertGroupNumber() const override { return GroupNumber(VertGroup); }
    int32_t GetHorzGroupNumber() const override { return GroupNumber(HorzGroup); }
    const std::string& GetVertGroup() const override { return VertGroup; }
    const std::string& GetHorzGroup() const override { return HorzGroup; }
    int32_t GetVertPosition() const override { return VertPosition; }
    int32_t GetHorzPosition() const override { return HorzPosition; }
    bool IsVertActive() const override { return VertDimensioned && !VertSuppressed; }
    bool IsHorzActive() const override { return HorzDimensioned && !HorzSuppressed; }

    // Both on, without change bracket.
    void SetBothDimensioned() override;
    void SetVertGroupNumber(int32_t n) override;
    void SetHorzGroupNumber(int32_t n) override;
    void SetVertGroup(const std::string& text) override;
    void SetHorzGroup(const std::string& text) override;
    // The direction on at that position; its suppression stays as it is.
    void SetVertPosition(int32_t position) override;
    void SetHorzPosition(int32_t position) override;
    // Without change bracket.
    void SuppressHorz() override { HorzSuppressed = true; }
    void SuppressVert() override { VertSuppressed = true; }

    // Switching a direction on clears its suppression.
    void SetHorzDimensioned(bool on);
    void SetVertDimensioned(bool on);
    // Positions, groups, suppressions and switches; not role or source.
    void Assign(const TsgmDimensioning& source);
    void AssignValues(const TsgmDimensioning& source) { Assign(source); }
    void ApplyOptions(const TsgmDimensionOptions& options);
    void ApplyHorzOptions(const TsgmDimensionOptions& options);
    void ApplyVertOptions(const TsgmDimensionOptions& options);

    // The embedded data: layout, two groups, two positions, and the
    // switches the layout has; fields an older layout lacks keep their
    // values. False when the block ends early; the fields read before stay.
    bool ReadData(IspDataBlockReader& block);
    // Always the newest layout with all nine fields.
    void WriteData(uint32_t tag, IspFieldWriter& writer) const;

    // A working copy for the same role that owns this one; PopCopy frees
    // the copy and gives this one back (a dimensioning that is no copy
    // comes back unchanged).
    static std::unique_ptr<TsgmDimensioning> PushCopy(std::unique_ptr<TsgmDimensioning> dimensioning);
    static std::unique_ptr<TsgmDimensioning> PopCopy(std::unique_ptr<TsgmDimensioning> dimensioning);
    TsgmDimensioning* Source() const noexcept { return fSource.get(); }

    // Not empty and only the digits 0 to 9.
    static bool IsNumericGroup(const std::string& group);
    // The group as a number; 0 when it is not numeric or too large.
    static int32_t GroupNumber(const std::string& group);

private:
    // Inside the segment's change bracket, the wall told 0x30000005; plain
    // without segment.
    template <class F> void Change(F set);

    std::unique_ptr<TsgmDimensioning> fSource;
};

// Combo entries of the dimension and segment option clusters.
class TsgmDimVertPositionEntry : public ToptFixedComboEntry<TsgmDimVertPositionEntry>
{
    SY_CLASS(TsgmDimVertPositionEntry, ToptComboEntry)
public:
    explicit TsgmDimVertPositionEntry(std::string name);
};

class TsgmDimHorzPositionEntry : public ToptFixedComboEntry<TsgmDimHorzPositionEntry>
{
    SY_CLASS(TsgmDimHorzPositionEntry, ToptComboEntry)
public:
    explicit TsgmDimHorzPositionEntry(std::string name);
};

class TsgmTextRotationEntry : public ToptFixedComboEntry<TsgmTextRotationEntry>
{
    SY_CLASS(TsgmTextRotationEntry, ToptComboEntry)
public:
    explicit TsgmTextRotationEntry(std::string name);
};

class TsgmTextPositionEntry : public ToptFixedComboEntry<TsgmTextPositionEntry>
{
    SY_CLASS(TsgmTextPositionEntry, ToptComboEntry)
public:
    explicit TsgmTextPositionEntry(std::string name);
};

// Stored text rotation of slots and openings: 0 horizontal, 1 vertical,
// 2 automatic; anything else is 3 (the depiction cluster decides).
uint8_t TextRotationCode(int32_t value);

// The dimension defaults of one role kind.
class TsgmDimensionOptions : public ToptSYCluster
{
    SY_CLASS(TsgmDimensionOptions, ToptSYCluster)
public:
    explicit TsgmDimensionOptions(std::string path, TAccessControl* control = nullptr);

    // The defaults DefineEntries puts into the entries.
    bool HorzDimensioned = false;
    bool VertDimensioned = false;
    std::string HorzDimGroup;
    std::string VertDimGroup;
    int32_t VertPosition = 1;
    int32_t HorzPosition = -1;
    bool CopyDimensioning = false;

    // The base copies dimensionings; kinds set their own defaults.
    virtual void SetDefaults() { CopyDimensioning = true; }
    // Called at the end of the page building.
    virtual void FillPage(ToptPageDescription&) {}

    void DefineEntries() override;
    void BuildPages(ToptPageDescriptions& pages) override;

    // The current values of the entries.
    bool GetHorzDimensioned() const { return GetBoolean("HorzDimensioned"); }
    bool GetVertDimensioned() const { return GetBoolean("VertDimensioned"); }
    std::string GetHorzDimGroup() const;
    std::string GetVertDimGroup() const;
    // Item 0 gives -1, every other item 1; 1 also when the entry is not the
    // expected combo.
    int32_t GetVertPosition() const;
    int32_t GetHorzPosition() const;
    bool GetCopyDimensioning() const { return GetBoolean("CopyDimensioning"); }
};

// "Common.AutoDimensioning.NSlots": vertical on, on the right.
class TsgmSlotDimensionOptions : public TsgmDimensionOptions
{
    SY_CLASS(TsgmSlotDimensionOptions, TsgmDimensionOptions)
public:
    explicit TsgmSlotDimensionOptions(TAccessControl* control = nullptr);
    ~TsgmSlotDimensionOptions() override;
    static TsgmSlotDimensionOptions& Instance();
    void SetDefaults() override;
};

// "Common.AutoDimensioning.NOpenings": both on, group "Ausparungen".
class TsgmOpeningDimensionOptions : public TsgmDimensionOptions
{
    SY_CLASS(TsgmOpeningDimensionOptions, TsgmDimensionOptions)
public:
    explicit TsgmOpeningDimensionOptions(TAccessControl* control = nullptr);
    ~TsgmOpeningDimensionOptions() override;
    static TsgmOpeningDimensionOptions& Instance();
    void SetDefaults() override;
};

} // namespace sy
