/*
 * Answers the model's yes/no questions by evaluating a rule property on the object and converting
 * the result to a boolean.
 */
#include "App/syRuleQueries.h"

#include "Model/Segments/sgmBrickCuts.h"
#include "Persistence/spRefManager.h"
#include "Utils/Rules/utlFunctions.h"

namespace sy
{

namespace
{

class TRuleQuery : public IsgmRuleQuery
{
public:
    bool AskBoolean(TObject& object, const std::string& query, bool& answer) override
    {
        return GetRuleBoolean(EvaluateRuleProperty(object, query), answer);
    }
};

// Static, because the model keeps only its address between registration and release.
TRuleQuery gRuleQuery;

uint32_t RegistryHandle(const TObject& object)
{
    return TspRefManager::Instance().GetId(&object);
}

} // namespace

void RegisterRuleQueries()
{
    // Identity goes in first and comes out last, so the installed query can rely on object
    // handles.
    TutlRuleProcessor::SetObjectIdentity(&RegistryHandle);
    SetRuleQuery(&gRuleQuery);
}

void UnregisterRuleQueries()
{
    SetRuleQuery(nullptr);
    TutlRuleProcessor::SetObjectIdentity(nullptr);
}

} // namespace sy
