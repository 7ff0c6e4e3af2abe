// The rule interpreter against a peer and against raw figures, in one run:
//  - pre-parsed expressions through EvaluateNode, beside Guile 3.0's
//    primitive-eval of the same expressions read once, and beside plain C++
//    for the arithmetic;
//  - the model's property query for 10,000 objects, beside evaluating the
//    same texts with no object registered (the per-query symbol table must
//    stay cheap).

#include "Utils/Rules/utlFunctions.h"

#include <benchmark/benchmark.h>
#include <libguile.h>

#include <memory>
#include <string>
#include <vector>

using namespace sy;

namespace
{

std::string Numbers()
{
    // 100 numbers in a scrambled order
    std::string s;
    // 101 is prime, so the values are distinct: 0, 37, 74, 10, 47 and so on, all of 0 to 100
    // except 64. The filter x > 50 therefore keeps 49 of them, and a selection sort of those makes
    // 49 * 48 / 2 = 1,176 comparator calls.
    for (int i = 0; i < 100; ++i)
        s += std::to_string((i * 37) % 101) + " ";
    return s;
}

struct TExpression
{
    const char* Name;
    std::string Rule;
    std::string Scheme;
};

// The position in this list is the benchmark argument of both BM_Rules and BM_Guile, so a new
// entry also needs both DenseRange calls extended.
const std::vector<TExpression>& Expressions()
{
    // The Scheme texts write "8." to force a floating-point division, since 8 / 2 on exact numbers
    // gives the integer 4. The rule comparator returns a difference whose sign decides, while
    // Guile's sort takes a true or false "less than".
    static const std::vector<TExpression> list = {
        {"Arithmetic", "(+ (* 3 4) (- 10 (/ 8 2)) (div 7 2) (* 1.5 2.5))",
         "(+ (* 3 4) (- 10 (/ 8. 2)) (quotient 7 2) (* 1.5 2.5))"},
        {"IfCond", "(if (< 2 1) 10 (cond ((> 1 2) 1) ((= 3 3) (+ 1 2)) (else 4)))",
         "(if (< 2 1) 10 (cond ((> 1 2) 1) ((= 3 3) (+ 1 2)) (else 4)))"},
        {"SelectSort", "(sort (select (' (" + Numbers() + ")) (lambda (x) (> x 50))) (lambda (a b) (- a b)))",
         "(sort (filter (lambda (x) (> x 50)) '(" + Numbers() + ")) (lambda (a b) (< a b)))"},
        {"Infix", "(eval-infix (1 + 2 * 3 - 8 / 2 + 7 div 2))",
         "(+ (- (+ 1 (* 2 3)) (/ 8. 2)) (quotient 7 2))"},
        // Guile's sort merges; this is the rule language's selection sort with
        // the same comparator calls, for a like-for-like figure
        {"SelectSortSameCalls",
         "(sort (select (' (" + Numbers() + ")) (lambda (x) (> x 50))) (lambda (a b) (- a b)))",
         "(let* ((v (list->vector (filter (lambda (x) (> x 50)) '(" + Numbers() +
             ")))) (n (vector-length v)) (cmp (lambda (a b) (- a b))))"
             " (do ((i 0 (+ i 1))) ((= i n) (vector->list v))"
             "  (let ((best i))"
             "   (do ((j (+ i 1) (+ j 1))) ((= j n))"
             "    (if (> (cmp (vector-ref v best) (vector-ref v j)) 0) (set! best j)))"
             "   (if (not (= best i)) (let ((t (vector-ref v i)))"
             "    (vector-set! v i (vector-ref v best)) (vector-set! v best t))))))"},
    };
    return list;
}

// The library may call a benchmark function several times while it settles the iteration count;
// the static makes the registration run once for them all.
void EnsureRules()
{
    static bool done = []
    {
        RegisterRuleFunctions();
        return true;
    }();
    (void)done;
}

// Has to run before any other scm_ call, as it sets up Guile for the calling thread.
void EnsureGuile()
{
    static bool done = []
    {
        scm_init_guile();
        return true;
    }();
    (void)done;
}

void BM_Rules(benchmark::State& state)
{
    EnsureRules();
    const TExpression& e = Expressions()[static_cast<size_t>(state.range(0))];
    state.SetLabel(e.Name);
    TutlRules rules;
    // Parsed outside the loop, so only evaluation is timed. The rules object must outlive the
    // reference taken from it on the next line.
    rules.Parse(e.Rule, false);
    const TutlRuleList& expression = *rules.Item(0);
    TutlRuleProcessor& p = TutlStaticRuleProcessor::Instance();
    // A trial evaluation, so that an expression without a result is reported as an error rather
    // than timed.
    if (!p.EvaluateNode(expression))
        state.SkipWithError("no result");
    for (auto _ : state)
        benchmark::DoNotOptimize(p.EvaluateNode(expression));
}
// Both bounds are inclusive, which gives the five indexes 0 to 4.
BENCHMARK(BM_Rules)->DenseRange(0, 4);

void BM_Guile(benchmark::State& state)
{
    EnsureGuile();
    const TExpression& e = Expressions()[static_cast<size_t>(state.range(0))];
    state.SetLabel(e.Name);
    SCM form = scm_read(scm_open_input_string(scm_from_utf8_string(e.Scheme.c_str())));
    // Keeps the form alive while the evaluations in the loop allocate and may start a collection;
    // it is paired with the unprotect after the loop.
    scm_gc_protect_object(form);
    for (auto _ : state)
        benchmark::DoNotOptimize(scm_primitive_eval(form));
    scm_gc_unprotect_object(form);
}
BENCHMARK(BM_Guile)->DenseRange(0, 4);

// The arithmetic expression in plain C++, as a floor.
void BM_PlainArithmetic(benchmark::State& state)
{
    // volatile forces a read of each operand on every pass; with plain constants the compiler
    // could fold the sum 12 + 6 + 3 + 3.75 = 24.75 beforehand.
    volatile int a = 3, b = 4, c = 10, d = 8, e = 2, f = 7;
    volatile double g = 1.5, h = 2.5;
    for (auto _ : state)
        benchmark::DoNotOptimize(a * b + (c - double(d) / e) + f / 2 + g * h);
}
BENCHMARK(BM_PlainArithmetic);

class TQueried : public TObject
{
};

void BM_PropertyQuery(benchmark::State& state)
{
    EnsureRules();
    std::vector<TQueried> objects(10000);
    for (auto _ : state)
        for (auto& o : objects)
        {
            bool value = false;
            benchmark::DoNotOptimize(GetRuleBoolean(EvaluateRuleProperty(o, "is-rotated"), value));
        }
    // One iteration covers 10,000 objects, so the items per second are single queries, directly
    // comparable with BM_PropertyTextOnly.
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_PropertyQuery)->Unit(benchmark::kMillisecond);

void BM_PropertyTextOnly(benchmark::State& state)
{
    EnsureRules();
    TutlRuleProcessor& p = TutlStaticRuleProcessor::Instance();
    std::vector<std::string> texts;
    for (uint32_t i = 1; i <= 10000; ++i)
    {
        // The text takes 27 characters and the terminator, well within 48. The last one, for i =
        // 10000, is "(with $00002710 is-rotated)".
        char buf[48];
        std::snprintf(buf, sizeof buf, "(with $%08X is-rotated)", i);
        texts.emplace_back(buf);
    }
    // The texts are ready before timing starts, so the loop measures EvaluateText and the
    // conversion to a boolean, not the formatting.
    for (auto _ : state)
        for (const auto& t : texts)
        {
            bool value = false;
            benchmark::DoNotOptimize(GetRuleBoolean(p.EvaluateText(t), value));
        }
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_PropertyTextOnly)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
