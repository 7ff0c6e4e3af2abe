#include "Utils/utlAbort.h"

namespace sy
{

void Abort()
{
    throw EAbort();
}

} // namespace sy
