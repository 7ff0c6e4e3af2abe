#pragma once
// Where the core shows a plain message to the user and waits for it to be
// acknowledged. The core has no UI: the platform layer installs a sink that
// opens its message box; until then messages go to stderr.

#include <string>

namespace sy
{

class IMessageSink
{
public:
    virtual ~IMessageSink() = default;
    // Shows the text and returns when the user has acknowledged it.
    virtual void ShowMessage(const std::string& text) = 0;
    // The same for an error the user made (shown with the error icon).
    virtual void ShowError(const std::string& text) { ShowMessage(text); }
};

// Installs a sink (not owned; nullptr restores the stderr default) and
// answers the previous one (nullptr for the default).
IMessageSink* SetMessageSink(IMessageSink* sink);
// The sink in use.
IMessageSink& MessageSink();

} // namespace sy
