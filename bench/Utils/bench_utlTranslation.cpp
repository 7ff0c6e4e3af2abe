// Loading a translation file as a report script includes it: phrases with
// three translations each (some 70 bytes a phrase, as the string tables
// carry them), 5,000, 20,000 and 40,000 phrases, and every key looked up
// once afterwards. The peer is parsing the same bytes alone, which every
// load does first. Then one phrase in 10,000, 20,000 and 40,000 languages,
// each language given twice (the second replaces the first), every
// language looked up afterwards.
// Goals: the load of 20,000 phrases at most 15 x the parse (a look-up of
// every phrase scanning the scope made it some 600 x); per phrase, 40,000 at
// most 1.5 x 20,000 (about linear; a quadratic load gives 2); per language,
// 40,000 languages at most 1.5 x 20,000 (a search of the phrase's entries
// for every translation added gives 2). The figures are printed at the end.

#include "Utils/utlTranslation.h"

#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include <chrono>
#include <cstdio>
#include <map>
#include <string>

using namespace sy;

namespace
{

std::string TranslationFile(int phrases)
{
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<translations>\n";
    for (int i = 0; i < phrases; ++i)
    {
        const std::string n = std::to_string(i);
        text += "<phrase key=\"P" + n + "\" default=\"Text " + n + "\">";
        text += "<t language=\"GER\" translation=\"Wand " + n + "\"/>";
        text += "<t language=\"NLD\" translation=\"Muur " + n + "\"/>";
        text += "<t language=\"ENG\" translation=\"Wall " + n + "\"/></phrase>\n";
    }
    return text + "</translations>\n";
}

// One phrase in that many languages, each given twice.
std::string ManyLanguagesFile(int languages)
{
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<translations>\n<phrase key=\"P\">\n";
    for (int round = 0; round < 2; ++round)
        for (int i = 0; i < languages; ++i)
        {
            const std::string n = std::to_string(i);
            text += "<t language=\"L" + n + "\" translation=\"T" + n + (round == 0 ? "a" : "b") + "\"/>\n";
        }
    return text + "</phrase>\n</translations>\n";
}

// best seconds by benchmark and size
std::map<std::string, std::map<long, double>> gBest;

void NoteBest(const char* name, long size, double seconds)
{
    double& best = gBest[name][size];
    if (best == 0 || seconds < best)
        best = seconds;
}

double SecondsSince(std::chrono::steady_clock::time_point t0)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void BM_ParseTranslationFile(benchmark::State& state)
{
    const std::string text = TranslationFile(static_cast<int>(state.range(0)));
    for (auto _ : state)
    {
        const auto t0 = std::chrono::steady_clock::now();
        pugi::xml_document doc;
        benchmark::DoNotOptimize(doc.load_buffer(
            text.data(), text.size(), pugi::parse_default | pugi::parse_declaration, pugi::encoding_utf8));
        NoteBest("Parse", state.range(0), SecondsSince(t0));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}

void BM_LoadTranslationFile(benchmark::State& state)
{
    const auto n = static_cast<int>(state.range(0));
    const std::string text = TranslationFile(n);
    for (auto _ : state)
    {
        const auto t0 = std::chrono::steady_clock::now();
        TTranslationTable table;
        table.PushScope("");
        if (!table.LoadFromText(text) || table.CurrentScope().Count() != n)
            state.SkipWithError("the file did not load");
        std::string found;
        for (int i = 0; i < n; ++i)
            table.Lookup("P" + std::to_string(i), "NLD", found);
        benchmark::DoNotOptimize(found);
        NoteBest("Load", n, SecondsSince(t0));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_LoadPhraseInManyLanguages(benchmark::State& state)
{
    const auto n = static_cast<int>(state.range(0));
    const std::string text = ManyLanguagesFile(n);
    for (auto _ : state)
    {
        const auto t0 = std::chrono::steady_clock::now();
        TTranslationTable table;
        if (!table.LoadFromText(text))
            state.SkipWithError("the file did not load");
        const TTranslationPhrase* phrase = table.FindPhrase("P");
        if (!phrase || phrase->Count() != n)
            state.SkipWithError("the phrase does not hold every language once");
        std::string found;
        for (int i = 0; phrase && i < n; ++i)
            phrase->GetText("L" + std::to_string(i), found);
        benchmark::DoNotOptimize(found);
        NoteBest("Languages", n, SecondsSince(t0));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

BENCHMARK(BM_ParseTranslationFile)->Arg(5000)->Arg(20000)->Arg(40000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadTranslationFile)->Arg(5000)->Arg(20000)->Arg(40000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadPhraseInManyLanguages)->Arg(10000)->Arg(20000)->Arg(40000)->Unit(benchmark::kMillisecond);

double Best(const char* name, long size)
{
    const auto& sizes = gBest[name];
    const auto it = sizes.find(size);
    return it == sizes.end() ? 0 : it->second;
}

double Quotient(double a, double b)
{
    return b == 0 ? 0 : a / b;
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("loading 20,000 phrases: %.3f s, parsing them alone: %.3f s\n", Best("Load", 20000),
                Best("Parse", 20000));
    std::printf("translation load / parse, 20,000 phrases: %.2f\n",
                Quotient(Best("Load", 20000), Best("Parse", 20000)));
    std::printf("translation load per phrase, 40,000 / 20,000 phrases: %.2f\n",
                Quotient(Best("Load", 40000) / 40000, Best("Load", 20000) / 20000));
    std::printf("one phrase in 40,000 languages: %.3f s\n", Best("Languages", 40000));
    std::printf("phrase load per language, 40,000 / 20,000 languages: %.2f\n",
                Quotient(Best("Languages", 40000) / 40000, Best("Languages", 20000) / 20000));
    return 0;
}
