#pragma once
// The core's plain messages shown in a message box of the main window.

#include "Utils/utlMessageSink.h"

namespace sy
{

class TpltMessageSink : public IMessageSink
{
public:
    void ShowMessage(const std::string& text) override;
    void ShowError(const std::string& text) override;
};

} // namespace sy
