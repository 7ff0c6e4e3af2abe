#pragma once
// Crayon choices: the crayon name (or the line, fill and text names) that a
// figure lets its user pick, kept valid against the crayon lists, read and
// written as one item of the figure's record. And the crayon selectors: the
// option editors that offer the names of one list for a String entry.

#include "Options/optEntries.h"
#include "Options/optPageDescriptions.h"
#include "Persistence/spInterfaced.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace sy
{

class TvisCrayonList;

// Reads and writes a crayon choice as an item of its figure's record.
// Identifier {3E3D03C2-4FFD-41B4-B629-1D48D7C8CA86}.
class IvisCrayonItem
{
public:
    static constexpr const char* IID = "{3E3D03C2-4FFD-41B4-B629-1D48D7C8CA86}";
    virtual bool Read(IspDataBlockReader& reader) = 0;
    virtual void Write(uint32_t itemId, IspFieldWriter& writer) = 0;

protected:
    ~IvisCrayonItem() = default;
};

class TvisCrayon : public TspInterfacedBase, public IvisCrayonItem
{
    SY_CLASS(TvisCrayon, TspInterfacedBase)

public:
    using TChangeCallback = std::function<void(TObject* owner)>;

    // Registered with the object registry while it lives.
    TvisCrayon(TObject* owner, TChangeCallback onChanged);
    ~TvisCrayon() override;
    TvisCrayon(const TvisCrayon&) = delete;
    TvisCrayon& operator=(const TvisCrayon&) = delete;

    virtual void Assign(const TvisCrayon& source) = 0;

    // A list this choice watches has changed: the owner hears of it.
    void NotifyChanged();
    TObject* Owner() const noexcept { return fOwner; }

protected:
    // Leaves the client tables of every list: a freed choice is never
    // reached through its old address.
    void LeaveLists();

private:
    TObject* fOwner;
    TChangeCallback fOnChanged;
};

enum TvisCrayonKind : uint8_t
{
    ckNone = 0,
    ckLine = 1,
    ckFill = 2,
    ckText = 3
};

// The crayon list of a kind; none for ckNone and unknown kinds.
TvisCrayonList* CrayonListOfKind(uint8_t kind);

class TvisSingleCrayon : public TvisCrayon
{
    SY_CLASS(TvisSingleCrayon, TvisCrayon)

public:
    TvisSingleCrayon(TObject* owner, uint8_t kind, TChangeCallback onChanged = nullptr);
    ~TvisSingleCrayon() override;

    void Assign(const TvisCrayon& source) override;
    bool Read(IspDataBlockReader& reader) override;
    void Write(uint32_t itemId, IspFieldWriter& writer) override;

    // Moves to the client table of the new kind's list and normalises the
    // name for it.
    void SetKind(uint8_t kind);
    uint8_t Kind() const noexcept { return fKind; }
    // Normalised by the list of its kind; without a kind nothing changes.
    void SetName(const std::string& name);
    const std::string& Name() const noexcept { return fName; }
    // Resolved by the list of its kind; empty without a kind.
    std::string GetHandleName() const;

private:
    std::string fName = "Standard";
    uint8_t fKind = ckNone;
};

class TvisMultiCrayon : public TvisCrayon
{
    SY_CLASS(TvisMultiCrayon, TvisCrayon)

public:
    explicit TvisMultiCrayon(TObject* owner, TChangeCallback onChanged = nullptr);
    ~TvisMultiCrayon() override;

    void Assign(const TvisCrayon& source) override;
    // Three pairs (name, use flag): line, fill, text. Nothing changes unless
    // all six reads succeed.
    bool Read(IspDataBlockReader& reader) override;
    void Write(uint32_t itemId, IspFieldWriter& writer) override;

    // Only while the kind is in use; normalised by its list.
    void SetLineName(const std::string& name) { SetName(0, name); }
    void SetFillName(const std::string& name) { SetName(1, name); }
    void SetTextName(const std::string& name) { SetName(2, name); }
    // Empty while the kind is not in use.
    std::string GetLineName() const { return GetName(0); }
    std::string GetFillName() const { return GetName(1); }
    std::string GetTextName() const { return GetName(2); }
    std::string GetLineHandleName() const;
    std::string GetTextHandleName() const;

    bool UseLine() const noexcept { return fUse[0]; }
    bool UseFill() const noexcept { return fUse[1]; }
    bool UseText() const noexcept { return fUse[2]; }
    void SetUse(bool line, bool fill, bool text) noexcept;

private:
    void SetName(int index, const std::string& name);
    std::string GetName(int index) const;
    std::string fNames[3] = {"Standard", "Standard", "Standard"};
    bool fUse[3] = {true, true, true};
};

// A selector of the names of one crayon list for a String entry of the
// edited group: the option page describes it, the editor of the user
// interface offers FillItems and writes the chosen item with SetValue.
class TvisCrayonOption
{
public:
    TvisCrayonOption(std::string entry, std::string caption) : fEntry(std::move(entry)), fCaption(std::move(caption))
    {
    }
    virtual ~TvisCrayonOption() = default;

    virtual ToptEditorKind Kind() const = 0;
    // "Standard" and every crayon name of the list.
    virtual void FillItems(std::vector<std::string>& items) const = 0;

    // The String entry's value; empty without group, without entry or for
    // an entry of another type.
    std::string GetValue(const ToptGroup* group) const;
    void SetValue(ToptGroup* group, const std::string& text) const;
    // The option of a page: editor kind, entry, caption and the items.
    ToptOptionDescription Describe(const std::string& group, const std::string& sheet) const;

    const std::string& Entry() const noexcept { return fEntry; }
    const std::string& Caption() const noexcept { return fCaption; }

private:
    std::string fEntry;
    std::string fCaption;
};

class TvisLineCrayonOption : public TvisCrayonOption
{
public:
    explicit TvisLineCrayonOption(std::string entry, std::string caption = "Linie")
        : TvisCrayonOption(std::move(entry), std::move(caption))
    {
    }
    ToptEditorKind Kind() const override { return ToptEditorKind::LineCrayon; }
    void FillItems(std::vector<std::string>& items) const override;
};

class TvisFillCrayonOption : public TvisCrayonOption
{
public:
    explicit TvisFillCrayonOption(std::string entry, std::string caption = "Füllung")
        : TvisCrayonOption(std::move(entry), std::move(caption))
    {
    }
    ToptEditorKind Kind() const override { return ToptEditorKind::FillCrayon; }
    void FillItems(std::vector<std::string>& items) const override;
};

class TvisTextCrayonOption : public TvisCrayonOption
{
public:
    explicit TvisTextCrayonOption(std::string entry, std::string caption = "Schrift")
        : TvisCrayonOption(std::move(entry), std::move(caption))
    {
    }
    ToptEditorKind Kind() const override { return ToptEditorKind::TextCrayon; }
    void FillItems(std::vector<std::string>& items) const override;
};

// The item a selector shows for a value: the first equal item, else item 0
// ("Standard"); -1 only for an empty list.
int SelectedItemIndex(const std::vector<std::string>& items, const std::string& value);

} // namespace sy
