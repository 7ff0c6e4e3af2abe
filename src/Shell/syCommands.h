#pragma once
// Named commands of the viewer's windows. The main window's menu items are
// triggers; a window's operations are executors; the mapper pairs the
// triggers of the main window with the executors of the active window by
// name, so that "Print" in the main menu runs whatever the active window
// offers, enabled or disabled by that window.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace sy
{

// Command states.
enum : uint8_t
{
    csNotBound = 0, // item disabled
    csEnabled = 1,
    csDisabled = 2,
    csHidden = 3 // disabled and not visible
};

// The menu item or tool button a trigger drives (a platform object).
class IsyCommandItem
{
public:
    virtual ~IsyCommandItem() = default;
    virtual void SetItemEnabled(bool enabled) = 0;
    virtual void SetItemVisible(bool visible) = 0;
    // The item's click runs `click`; an empty function unbinds it.
    virtual void BindClick(std::function<void()> click) = 0;
};

class TCommandMapper;

class TCommand
{
public:
    explicit TCommand(std::string name) : fName(std::move(name)) {}
    virtual ~TCommand() = default;
    TCommand(const TCommand&) = delete;
    TCommand& operator=(const TCommand&) = delete;

    const std::string& Name() const noexcept { return fName; }
    uint8_t State() const noexcept { return fState; }
    virtual void SetState(uint8_t state) { fState = state; }
    virtual void Execute(TCommand* sender) = 0;

protected:
    std::string fName;
    uint8_t fState = csNotBound;
};

class TMappedCommand : public TCommand
{
public:
    using TCommand::TCommand;
    virtual void SetPeer(TMappedCommand* peer) { fPeer = peer; }
    TMappedCommand* Peer() const noexcept { return fPeer; }
    void SetMapper(TCommandMapper* mapper) noexcept { fMapper = mapper; }

protected:
    TMappedCommand* fPeer = nullptr;
    TCommandMapper* fMapper = nullptr;
};

class TCommandTrigger : public TMappedCommand
{
public:
    using TNotify = std::function<void(TCommandTrigger&)>;
    // Binds the item (not owned; it must outlive the trigger or be unbound).
    TCommandTrigger(std::string name, TNotify notify, IsyCommandItem* item);
    ~TCommandTrigger() override;

    void SetState(uint8_t state) override;
    void Execute(TCommand* sender) override;
    void SetPeer(TMappedCommand* peer) override;
    IsyCommandItem* Item() const noexcept { return fItem; }

private:
    IsyCommandItem* fItem;
    TNotify fNotify;
};

class TCommandExecutor : public TMappedCommand
{
public:
    using THandler = std::function<void(TCommand* sender)>;
    TCommandExecutor(std::string name, uint8_t state, THandler handler);

    void SetState(uint8_t state) override;
    void Execute(TCommand* sender) override;
    void SetPeer(TMappedCommand* peer) override;

private:
    THandler fHandler;
};

using TCommandList = std::vector<std::unique_ptr<TCommand>>;

// The first command of that exact name, or nullptr.
TCommand* FindCommand(const TCommandList& list, const std::string& name);

class TCommandMapper
{
public:
    TCommandMapper() = default;
    virtual ~TCommandMapper();
    TCommandMapper(const TCommandMapper&) = delete;
    TCommandMapper& operator=(const TCommandMapper&) = delete;

    virtual void SetFirstList(TCommandList* list);
    virtual void SetSecondList(TCommandList* list);
    virtual void Remap();
    TCommandList* FirstList() const noexcept { return fFirst; }
    TCommandList* SecondList() const noexcept { return fSecond; }

private:
    void Pair(TCommandList& a, TCommandList& b);
    void Unpair(TCommandList& list);
    TCommandList* fFirst = nullptr;
    TCommandList* fSecond = nullptr;
};

} // namespace sy
