// Compiles any text as an expression (report scripts carry expression
// columns) and evaluates it with a function that pops its arguments.
#include "Utils/utlExpression.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace
{

class TSum2 : public sy::TExpressionFunction
{
public:
    std::unique_ptr<sy::TExpressionFunction> NewInstance() const override
    {
        return std::make_unique<TSum2>();
    }
    // count and character: GCC 12 at -O3 takes the assignment of a one-character
    // literal for an overlapping copy (-Wrestrict)
    void GetName(std::string& name) const override { name.assign(1, 'f'); }
    double Evaluate(sy::TExpressionStack& program) override { return program.Pop() + program.Pop(); }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    sy::TExpression e;
    e.Compile(text);
    sy::TExpressionFunctionList functions;
    functions.Add(std::make_unique<TSum2>());
    e.AddFunctions(functions);
    e.Evaluate(0);
    e.Evaluate(-1.5);
    sy::IsValidExpression(text);
    return 0;
}
