/*
 * Default answers for option editors: writing defers to the access control, captions stay empty.
 */
#include "v2d/Attribs/v2dOptionEditors.h"

#include "Options/optAccessControls.h"

namespace sy
{

bool Tv2dComboOption::CanWrite() const
{
    return Control == nullptr || Control->CanWrite();
}

std::string Tv2dComboOption::GetItemCaption(int) const
{
    return "";
}

} // namespace sy
