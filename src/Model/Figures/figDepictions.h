#pragma once
// The depiction base of the figure objects (circles, rectangles, polygons):
// every variant gives a line crayon, a fill crayon and whether the fill is
// drawn. Each kind's cluster is one singleton under "Depiction.".

#include "Options/optClusterSlot.h"
#include "Options/optPageDescriptions.h"
#include "Views/visDepictions.h"

#include <memory>
#include <string>

namespace sy
{

class Tv2dObject;

class TfigDepictions : public TDepictions
{
    SY_CLASS(TfigDepictions, TDepictions)

public:
    using TDepictions::TDepictions;

    void DefineEntries() override;
    void FillDepictionPage(ToptPageDescription& page) override;

    bool GetDepictFill(const std::string& variant);
    // Handle names of the crayon registry.
    std::string GetLineCrayon(const std::string& variant);
    std::string GetFillCrayon(const std::string& variant);
    // The variant's line crayon, then its fill crayon, on the object.
    void ApplyCrayons(const std::string& variant, Tv2dObject& object);
};

// The one cluster of a kind (module end frees it).
template <class T> using TfigDepictionSlot = ToptClusterSlot<T>;

} // namespace sy
