/*
 * Builds a tree of timed trace entries while evaluations run. BeginEntry pushes an entry on a
 * stack of open ones, AddProperty writes to the top, and EndEntry stamps it and pops it, so begins
 * and ends must pair up. The stack only borrows pointers: root entries belong to the log and
 * children to their parent. Start and end ticks come from one replaceable source that all logs
 * share.
 */
#include "Utils/utlTraceLog.h"

#include "Utils/utlFormat.h"
#include "Utils/utlMessageSink.h"

#include <chrono>

namespace sy
{

namespace
{

TTickSource& InstalledTickSource()
{
    static TTickSource source;
    return source;
}

} // namespace

TTickSource SetTickSource(TTickSource source)
{
    // A moved-from std::function has an unspecified content, so the slot must be assigned again
    // right after, also when the new source is empty.
    TTickSource previous = std::move(InstalledTickSource());
    InstalledTickSource() = std::move(source);
    return previous;
}

int64_t TraceTickCount()
{
    if (const auto& source = InstalledTickSource())
        return source();
    using namespace std::chrono;
    // steady_clock does not follow changes of the system time, so an elapsed time cannot turn
    // negative. Its epoch is arbitrary; only differences mean something.
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// --- TutlTraceLogProperty ---------------------------------------------------------

void TutlTraceLogProperty::SetValues(std::string name, std::string value, int32_t imageIndex)
{
    Name = std::move(name);
    Value = std::move(value);
    ImageIndex = imageIndex;
}

// --- TutlTraceLogEntry ------------------------------------------------------------

TutlTraceLogEntry::TutlTraceLogEntry(std::string name) : fName(std::move(name)), fStartTick(TraceTickCount())
{
}

TutlTraceLogEntry::~TutlTraceLogEntry() = default;

TutlTraceLogEntry* TutlTraceLogEntry::AddChild(std::string name)
{
    // The unique_ptr keeps the child's address fixed when the vector grows; the log's stack holds
    // such pointers while further children are added.
    fChildren.push_back(std::make_unique<TutlTraceLogEntry>(std::move(name)));
    return fChildren.back().get();
}

TutlTraceLogProperty* TutlTraceLogEntry::AddProperty(std::string name, std::string value, int32_t imageIndex)
{
    fProperties.push_back(
        std::make_unique<TutlTraceLogProperty>(std::move(name), std::move(value), imageIndex));
    return fProperties.back().get();
}

void TutlTraceLogEntry::Finish(bool success)
{
    fEndTick = TraceTickCount();
    fState = success ? TTraceState::Succeeded : TTraceState::Failed;
}

void TutlTraceLogEntry::FillListItems(std::vector<TutlListItem>& items) const
{
    // A running entry has no end tick yet; the difference to 0 would be
    // meaningless, so it shows the time elapsed so far.
    const int64_t end = fState == TTraceState::Running ? TraceTickCount() : fEndTick;
    items.push_back({"Elapsed time", 4, {Format("%d ms", {static_cast<long long>(end - fStartTick)})}});
    for (const auto& p : fProperties)
        items.push_back({p->Name, p->ImageIndex, {p->Value}});
}

int TutlTraceLogEntry::GetImageIndex() const
{
    if (fImageOverride >= 0)
        return fImageOverride;
    // Without an attached object the cast gives null, and the entry takes the plain images.
    auto* support = dynamic_cast<const ITraceBreakpointSupport*>(fObject);
    const bool breakpoints = support != nullptr && support->CanSetBreakpoint();
    switch (fState)
    {
    case TTraceState::Succeeded:
        return breakpoints ? 8 : 0;
    case TTraceState::Failed:
        return breakpoints ? 10 : 2;
    default:
        return breakpoints ? 9 : 1;
    }
}

void TutlTraceLogEntry::AttachObject(TObject* object)
{
    fOwnedObject.reset();
    fObject = object;
}

void TutlTraceLogEntry::AttachObject(std::unique_ptr<TObject> object)
{
    // The raw pointer is read before the move, which leaves the parameter null.
    fObject = object.get();
    fOwnedObject = std::move(object);
}

// --- TutlTraceLog -----------------------------------------------------------------

void TutlTraceLog::BeginEntry(std::string name)
{
    if (!fEnabled)
        return;
    TutlTraceLogEntry* entry;
    if (fStack.empty())
    {
        fRootEntries.push_back(std::make_unique<TutlTraceLogEntry>(std::move(name)));
        entry = fRootEntries.back().get();
    }
    else
        entry = fStack.back()->AddChild(std::move(name));
    fStack.push_back(entry);
}

void TutlTraceLog::AddProperty(std::string name, std::string value, int32_t imageIndex)
{
    if (!fEnabled || fStack.empty())
        return;
    fStack.back()->AddProperty(std::move(name), std::move(value), imageIndex);
}

void TutlTraceLog::EndEntry(bool success)
{
    if (!fEnabled || fStack.empty())
        return;
    fStack.back()->Finish(success);
    fStack.pop_back();
}

void TutlTraceLog::Clear()
{
    // Emptied first, because the stack's pointers refer to the entries destroyed next.
    fStack.clear();
    fRootEntries.clear();
}

void TutlTraceLog::Disable()
{
    // An EndEntry still due for an entry opened before then does nothing.
    fEnabled = false;
    Clear();
}

// --- debug services ---------------------------------------------------------------

void LogDebug(std::string_view) {}

void ShowDebugMessage(const std::string& text)
{
    MessageSink().ShowMessage(text);
}

} // namespace sy
