#pragma once
// The interface through which a model object hands out the wall shell it bears.

#include "Geometry2D/geoShells2D.h"

namespace sy
{

// Identifier {CE650766-E9F4-417B-A2A6-94279A76050D}.
class IgeoShellBearing2D
{
public:
    static constexpr const char* IID = "{CE650766-E9F4-417B-A2A6-94279A76050D}";
    virtual TgeoShell2D* GetShell() = 0;

protected:
    ~IgeoShellBearing2D() = default;
};

} // namespace sy
