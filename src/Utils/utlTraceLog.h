#pragma once
// A trace log of nested, timed entries with named properties, so that a long
// evaluation can be inspected afterwards as a tree: each entry has a name,
// start and end tick, a success state, child entries and (name, value, image)
// properties, and tells which image a viewer shows for it. While the log is
// disabled every recording call does nothing, so callers trace
// unconditionally.
//
// Beside it: LogDebug (records nothing) and ShowDebugMessage (the platform's
// message box through IMessageSink).

#include "Utils/utlRtti.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace sy
{

// The millisecond tick count of the trace log; steady_clock by default.
using TTickSource = std::function<int64_t()>;
// Installs a tick source (tests use a fake clock); an empty function restores
// the default. Answers the previous source (empty for the default).
TTickSource SetTickSource(TTickSource source);
int64_t TraceTickCount();

// One row of a list view, filled by TutlTraceLogEntry::FillListItems.
struct TutlListItem
{
    std::string Caption;
    int ImageIndex = -1;
    std::vector<std::string> SubItems;
};

// Offered by objects attached to an entry that a breakpoint can be set on.
class ITraceBreakpointSupport
{
public:
    virtual ~ITraceBreakpointSupport() = default;
    virtual bool CanSetBreakpoint() const = 0;
};

class TutlTraceLogProperty : public TObject
{
    SY_CLASS(TutlTraceLogProperty, TObject)

public:
    TutlTraceLogProperty(std::string name, std::string value, int32_t imageIndex)
        : Name(std::move(name)), Value(std::move(value)), ImageIndex(imageIndex)
    {
    }

    // Replaces all three (".Parent", "= nil", 5 for a failing reference).
    void SetValues(std::string name, std::string value, int32_t imageIndex);

    std::string Name;
    std::string Value;
    int32_t ImageIndex;
};

enum class TTraceState : uint8_t
{
    Running = 0,
    Succeeded = 1,
    Failed = 2
};

class TutlTraceLogEntry : public TObject
{
    SY_CLASS(TutlTraceLogEntry, TObject)

public:
    // Takes the start tick.
    explicit TutlTraceLogEntry(std::string name);
    TutlTraceLogEntry(const TutlTraceLogEntry&) = delete;
    TutlTraceLogEntry& operator=(const TutlTraceLogEntry&) = delete;
    ~TutlTraceLogEntry() override;

    // Answers the new child, appended after the existing ones.
    TutlTraceLogEntry* AddChild(std::string name);
    TutlTraceLogProperty* AddProperty(std::string name, std::string value, int32_t imageIndex);
    // Takes the end tick and the state succeeded or failed.
    void Finish(bool success);

    // Appends "Elapsed time" (image 4, sub-item "<n> ms") and then one item
    // per property (name, image index, value). A running entry shows the
    // time elapsed so far.
    void FillListItems(std::vector<TutlListItem>& items) const;
    // The override when 0 or more; otherwise by state: 0 succeeded, 2 failed,
    // 1 running, or 8, 10, 9 when the attached object supports breakpoints.
    int GetImageIndex() const;

    const std::string& Name() const noexcept { return fName; }
    TTraceState State() const noexcept { return fState; }
    int64_t StartTick() const noexcept { return fStartTick; }
    // 0 while running.
    int64_t EndTick() const noexcept { return fEndTick; }
    const std::vector<std::unique_ptr<TutlTraceLogEntry>>& Children() const noexcept { return fChildren; }
    const std::vector<std::unique_ptr<TutlTraceLogProperty>>& Properties() const noexcept
    {
        return fProperties;
    }

    int32_t ImageOverride() const noexcept { return fImageOverride; }
    void SetImageOverride(int32_t image) noexcept { fImageOverride = image; }

    // Attaches an object the entry does not own, or one it owns and destroys
    // with itself. Replaces (and destroys, when owned) a previous one.
    void AttachObject(TObject* object);
    void AttachObject(std::unique_ptr<TObject> object);
    TObject* AttachedObject() const noexcept { return fObject; }

    // Set and cleared by the trace-log viewer.
    bool Breakpoint() const noexcept { return fBreakpoint; }
    void SetBreakpoint(bool value) noexcept { fBreakpoint = value; }

private:
    std::string fName;
    TTraceState fState = TTraceState::Running;
    std::vector<std::unique_ptr<TutlTraceLogEntry>> fChildren;
    int64_t fStartTick;
    int64_t fEndTick = 0;
    int32_t fImageOverride = -1;
    TObject* fObject = nullptr;
    std::unique_ptr<TObject> fOwnedObject;
    bool fBreakpoint = false;
    std::vector<std::unique_ptr<TutlTraceLogProperty>> fProperties;
};

class TutlTraceLog : public TObject
{
    SY_CLASS(TutlTraceLog, TObject)

public:
    TutlTraceLog() = default;
    TutlTraceLog(const TutlTraceLog&) = delete;
    TutlTraceLog& operator=(const TutlTraceLog&) = delete;

    // Opens an entry: a child of the open entry on top, or a root entry.
    void BeginEntry(std::string name);
    // Appends a property to the entry on top (nothing when none is open).
    void AddProperty(std::string name, std::string value, int32_t imageIndex);
    // Finishes and closes the entry on top (nothing when none is open).
    void EndEntry(bool success);
    // Forgets the open entries and destroys all root entries.
    void Clear();
    void Enable() noexcept { fEnabled = true; }
    // Disables and clears.
    void Disable();

    bool Enabled() const noexcept { return fEnabled; }
    const std::vector<std::unique_ptr<TutlTraceLogEntry>>& RootEntries() const noexcept
    {
        return fRootEntries;
    }
    // The entry on top of the stack of open entries, or nullptr.
    TutlTraceLogEntry* OpenEntry() const noexcept { return fStack.empty() ? nullptr : fStack.back(); }

private:
    std::vector<TutlTraceLogEntry*> fStack;
    std::vector<std::unique_ptr<TutlTraceLogEntry>> fRootEntries;
    bool fEnabled = false;
};

// Records nothing; the start code of the modules calls it with "init <module>".
void LogDebug(std::string_view text);
// Shows the text in the platform's message box and waits for the user.
void ShowDebugMessage(const std::string& text);

} // namespace sy
