#pragma once
// The core's plain messages and questions shown in message boxes of the main
// window.

#include "Utils/utlMessageSink.h"

namespace sy
{

class TpltMessageSink : public IMessageSink
{
public:
    void ShowMessage(const std::string& text) override;
    void ShowError(const std::string& text) override;
    // Yes and No, with Cancel and "Alle" as the buttons ask; closing the box
    // answers Cancel where Cancel is offered, else No.
    TMsgAnswer Ask(const std::string& text, TMsgButtons buttons) override;
};

} // namespace sy
