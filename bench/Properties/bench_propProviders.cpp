// Rebuild of the merged properties over a large selection: one holder per
// object, each with twelve properties in three groups, as a wall has. The
// time per holder should stay flat from 20 to 2,000 holders, since every
// node finds its merged node through the hashed group list.

#include "Framework/UpdateLocks.h"
#include "Framework/UpdateManager.h"
#include "Properties/propProviders.h"
#include "Properties/propRegistration.h"
#include "Properties/propSelection.h"
#include "Properties/propStdProperties.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

using namespace sy;

namespace
{

// Measures how long a property provider takes to merge the property trees of many selected
// objects. The benchmark selects plain objects holding twelve integers and registers a holder
// class for them, whose category tree binds each integer to a property node through a getter and a
// setter. Only the provider's rebuild is timed; creating the objects, filling the selection and
// attaching it happen before the loop.
class TBenchObject : public TObject
{
    SY_CLASS(TBenchObject, TObject)
public:
    std::int32_t Values[12] = {2400, 3000, 1000, 0, 5, 6, 7, 8, 9, 10, 11, 12};
};

class TBenchHolder : public TExtensiblePropertyHolder
{
    SY_CLASS(TBenchHolder, TExtensiblePropertyHolder)
public:
    using TExtensiblePropertyHolder::TExtensiblePropertyHolder;

    void BuildCategories() override
    {
        // A second call returns here; without this the "Std" category and its groups would be
        // added again.
        if (fBuilt)
            return;
        // The unchecked cast relies on this holder being registered for TBenchObject alone.
        auto* object = static_cast<TBenchObject*>(Object());
        auto* std =
            fCategories.Add(std::make_unique<TPropertyGroupCategory>("Std", "StdCategory", "Standard"));
        static const char* const groups[3] = {"WALL", "LEVEL", "IDENT"};
        for (int g = 0; g < 3; ++g)
        {
            auto* group = std->Groups().Add(
                std::make_unique<TPropertyGroup>(groups[g], TPropertyCaption(groups[g]), TPropertyHint("")));
            for (int p = 0; p < 4; ++p)
            {
                // Numbers the properties through across the groups: group 2, property 0 gives 8,
                // the last one gives 11.
                const int i = g * 4 + p;
                const std::string key = std::string(groups[g]) + "_" + std::to_string(p);
                auto* property =
                    new TStringProperty(key, TPropertyHint(key), TPropertyCaption(key), MetricPropertyUnit());
                // one number shown for a single object only, one unchecked
                property->SetVisibility(i == 8 ? 1 : i == 11 ? 4 : 2);
                // The lambdas keep the plain object pointer and a copy of i, so the object must
                // outlive the node.
                auto* node = TStdPropertyNode::CreateInteger(
                    property, this, [object, i] { return object->Values[i]; },
                    [object, i](std::int32_t v) { object->Values[i] = v; });
                property->AddToGroups({group}, "", node);
            }
        }
        fBuilt = true;
    }
};

void BM_Rebuild(benchmark::State& state)
{
    // Paired with the call at the end, since the library may run this function several times while
    // it settles the iteration count.
    RegisterProperties();
    const auto count = static_cast<std::size_t>(state.range(0));
    std::vector<std::unique_ptr<TBenchObject>> objects;
    for (std::size_t i = 0; i < count; ++i)
        objects.push_back(std::make_unique<TBenchObject>());
    {
        // The inner block destroys the provider first, then the list, both before the objects they
        // refer to and before the properties are unregistered.
        TSelectionList list;
        TPropertyProvider provider;
        provider.RegisterHolderClass(TBenchObject::StaticClass(), PropertyHolderClass<TBenchHolder>());
        list.BeginUpdate();
        for (auto& object : objects)
            list.Add(object.get());
        list.EndUpdate();
        provider.SetSelectionList(&list);
        for (auto _ : state)
        {
            provider.Rebuild();
            benchmark::DoNotOptimize(provider.GetCategories());
        }
        // Holders with equal categories and groups must merge into three groups, whatever their
        // number.
        if (provider.GetCategories()->GetCategory(0)->Groups().Count() != 3)
            state.SkipWithError("unexpected merged tree");
        // The inverted rate is time / (iterations * count): a rebuild of 4 ms over 2,000 holders
        // shows as 2 us.
        state.counters["per_holder"] =
            benchmark::Counter(static_cast<double>(count),
                               benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    }
    UnregisterProperties();
}

} // namespace

BENCHMARK(BM_Rebuild)->Arg(20)->Arg(2000)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // the framework singletons go at program end, as in the program
    TUpdateManager::DestroySingleton();
    TUpdateLocks::DestroySingleton();
    return 0;
}
