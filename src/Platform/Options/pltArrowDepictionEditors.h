#pragma once
// The selector of an arrow depiction variant on option pages: the variant's
// head drawn at the end of a short line beside its name. Installed as the
// editor of the option kind ArrowDepiction.

#include "Platform/pltCrayonEditors.h"

#include <memory>
#include <string>

namespace sy
{

class TArrowDepictionOption;

class TpltArrowDepictionComboOption : public TpltNameComboOption
{
public:
    // Items: "Standard" and the stored variants.
    TpltArrowDepictionComboOption(std::string entry, std::string caption);
    ~TpltArrowDepictionComboOption() override;

protected:
    std::string GetValue() const override;
    void SetValue(const std::string& text) override;
    void DrawSample(Tv2dDeviceCanvas& canvas, const std::string& name,
                    const Tv2dDeviceRect& rect) const override;

private:
    std::unique_ptr<TArrowDepictionOption> fOption;
};

// The core of a description's selector, bound to the group.
std::unique_ptr<TpltArrowDepictionComboOption>
pltCreateArrowDepictionOption(const ToptOptionDescription& description, ToptGroup* group,
                              TAccessControl* control);

// The editor factory of the kind ArrowDepiction.
void RegisterArrowDepictionEditor();
void UnregisterArrowDepictionEditor();

} // namespace sy
