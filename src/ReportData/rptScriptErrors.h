#pragma once
// The error of report scripts: a German message and nothing else. Every
// fault of a script's content ends its loading with this exception.

#include "Utils/utlAssert.h"

namespace sy
{

class EXMLScriptError : public Exception
{
public:
    using Exception::Exception;
};

} // namespace sy
