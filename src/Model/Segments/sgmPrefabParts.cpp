#include "Model/Segments/sgmPrefabParts.h"

#include "Options/optTranslation.h"
#include "Persistence/spFilers.h"

#include <cmath>
#include <limits>

namespace sy
{

int32_t CeilPieces(double value) noexcept
{
    const double pieces = std::ceil(value - 1e-4);
    if (!(pieces > std::numeric_limits<int32_t>::min()))
        return std::numeric_limits<int32_t>::min();
    if (!(pieces < std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(pieces);
}

TsgmPrefabPartReader::TsgmPrefabPartReader()
    : TsgmPartReader(TsgmPrefabPart::StaticClass(), "SGM_PREFABPART", 1, 0, nullptr)
{
}

TsgmPrefabPartWriter::TsgmPrefabPartWriter() : TsgmPartWriter(TsgmPrefabPart::StaticClass(), "SGM_PREFABPART", 1, 0)
{
}

void RegisterPrefabParts(TspFilerHierarchy& hierarchy)
{
    RegisterOptionTranslation("NParts", "Bauteile");
    hierarchy.RegisterReader(std::make_unique<TsgmPrefabPartReader>());
    hierarchy.RegisterWriter(std::make_unique<TsgmPrefabPartWriter>());
}

void UnregisterPrefabParts() {}

} // namespace sy
