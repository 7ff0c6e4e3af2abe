#include "Model/Segments/sgmRolePages.h"

#include "Model/Segments/sgmJointSystems.h"

#include <memory>

namespace sy
{

void RegisterRoleJointSystems()
{
    TsgmJointSystems& systems = TsgmJointSystems::Instance();
    systems.Register(std::make_unique<TsgmGrooveAndTongueSystem>(1, "Nut und Feder", true));
    systems.Register(std::make_unique<TsgmProfileSystem>(2, "Labyrinth", true, true));
    systems.Register(std::make_unique<TsgmFlatJointSystem>(3, "Flache Seiten"));
}

void RegisterRolePages()
{
    RegisterRoleJointSystems();
}

} // namespace sy
