#include "Root/wModelParts.h"

#include "Material/matDatabase.h"
#include "Material/matPlants.h"
#include "ProjectData/modProjectInfo.h"
#include "ProjectData/modProperties.h"
#include "ProjectData/modTransitions.h"
#include "Root/wObjects.h"
#include "Root/wRootSeams.h"

namespace sy
{

void RegisterModelParts()
{
    TwModelParts parts = wRoot::ModelParts();
    parts.ProjectInformation = {&TCommonProjectInformation::StaticClass(),
                                [](TwObject&) { return std::make_unique<TCommonProjectInformation>(); }};
    parts.AdditionalProperties = {&TAdditionalPropertiesList::StaticClass(),
                                  [](TwObject&) { return std::make_unique<TAdditionalPropertiesList>(); }};
    // the transitions know their model, so that a trigger can reach it
    parts.Transitions = {&TModelTransitionList::StaticClass(),
                         [](TwObject& model) { return std::make_unique<TModelTransitionList>(static_cast<TutlObject*>(&model)); }};
    parts.GetProjectNo = [](TObject& info) -> std::string
    {
        auto* common = dynamic_cast<TCommonProjectInformation*>(&info);
        return common ? common->ProjectNo : std::string();
    };
    wRoot::SetModelParts(parts);
    wRoot::SetMaterialDatabaseSource([]() -> TObject* { return TMaterialDB::GetCurrentDatabase(); });
    RegisterPlantContactClass(TContact::StaticClass(), [] { return std::make_unique<TContact>(); });
}

void UnregisterModelParts()
{
    UnregisterPlantContactClass();
    wRoot::SetMaterialDatabaseSource({});
    TwModelParts parts = wRoot::ModelParts();
    parts.ProjectInformation = {};
    parts.AdditionalProperties = {};
    parts.Transitions = {};
    parts.GetProjectNo = {};
    wRoot::SetModelParts(parts);
}

} // namespace sy
