#pragma once
// The model's delete confirmation as a message box of the main window.

#include "Root/wRootSeams.h"

namespace sy
{

class TsvConfirmation final : public IwConfirmation
{
public:
    TsvConfirmation() = default;
    virtual ~TsvConfirmation() = default;
    TsvConfirmation(const TsvConfirmation&) = delete;
    TsvConfirmation& operator=(const TsvConfirmation&) = delete;
    // Yes, No, Cancel and All ("Alle"); closing the box cancels.
    TwConfirmAnswer AskYesNoCancelAll(const std::string& text) override;
};

} // namespace sy
