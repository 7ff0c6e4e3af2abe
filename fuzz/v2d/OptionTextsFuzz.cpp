// Crayon settings come as texts from ini files and the registry. Any text is
// fed to the colour parser and, through an in-memory store, to the word
// readers of the crayon entries and to the options of line, fill and text
// crayons: whatever the text, the values stay in their ranges and what is
// written reads back the same.
#include "v2d/Attribs/v2dAttribs.h"
#include "v2d/Attribs/v2dColors.h"
#include "v2d/Attribs/v2dTextAttribs.h"

#include "Options/optConfigFile.h"
#include "Options/optEntries.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{

// Every key reads the same text; writes are kept.
class TMemoryStore : public sy::ToptConfigFile
{
    SY_CLASS(TMemoryStore, sy::ToptConfigFile)

public:
    explicit TMemoryStore(std::string text) : sy::ToptConfigFile(sy::ckUnspecified), fText(std::move(text)) {}
    // Only ReadString looks in here. The integer, float and bool readers parse fText even for a
    // key that was written, so a save and load through this store can compare only entries that
    // read their value as a string.
    std::map<std::string, std::string> Written;

    void WriteString(const std::string& n, const std::string& t) override { Written[n] = t; }
    void WriteInteger(const std::string& n, int32_t v) override { Written[n] = std::to_string(v); }
    void WriteFloat(const std::string& n, double v) override { Written[n] = std::to_string(v); }
    void WriteBool(const std::string& n, bool v) override { Written[n].assign(1, v ? '1' : '0'); }
    void WriteCurrency(const std::string& n, int64_t v) override { Written[n] = std::to_string(v); }
    // A written value goes before the common text. The answer is true for any key, so a reader
    // never sees a key as missing.
    bool ReadString(const std::string& n, std::string& t) override
    {
        auto it = Written.find(n);
        t = it != Written.end() ? it->second : fText;
        return true;
    }
    bool ReadInteger(const std::string&, int32_t& v) override { return parse(v); }
    bool ReadFloat(const std::string&, double& v) override
    {
        char* end = nullptr;
        const double d = std::strtod(fText.c_str(), &end);
        // strtod leaves end at the start when it finds no number; v then keeps its value. Text
        // after a number is ignored, and "inf" or "nan" count as numbers, so entries can meet
        // values that are not finite.
        if (end == fText.c_str())
            return false;
        v = d;
        return true;
    }
    bool ReadBool(const std::string&, bool& v) override
    {
        // Just the exact text "1" is true. Other texts such as "true" give false, still reported
        // as a value that was read.
        v = fText == "1";
        return true;
    }
    bool ReadCurrency(const std::string&, int64_t&) override { return false; }
    bool OpenSection(const std::string&) override { return true; }
    bool EraseSection(const std::string&) override { return true; }
    bool DeleteValue(const std::string& n) override { return Written.erase(n) > 0; }
    bool ResetSection(const std::string&) override { return true; }
    bool SectionExists(const std::string&) override { return true; }

private:
    bool parse(int32_t& v) const
    {
        char* end = nullptr;
        // "12abc" gives 12, while "abc" moves end nowhere and is refused.
        const long l = std::strtol(fText.c_str(), &end, 10);
        if (end == fText.c_str())
            return false;
        // Where long has 64 bits the cast keeps the low 32: 4294967297 arrives as 1, so huge
        // numbers still reach the entries as some integer.
        v = int32_t(l);
        return true;
    }
    std::string fText;
};

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

// Loads an entry from the raw text, holds it to the limit, saves it to a second store and loads a
// new entry from there. The new entry never sees the raw text, so equal values show that the saved
// word carries the setting.
template <class E> void WordRoundTrip(TMemoryStore& store, uint8_t limit)
{
    E e("W", 0);
    e.LoadFrom(store);
    Check(e.Value <= limit);
    TMemoryStore out("");
    e.SaveTo(out);
    E back("W", 0);
    back.LoadFrom(out);
    Check(back.Value == e.Value);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);

    const sy::TColorRef c = sy::ParseColorText(text);
    // A colour has to fit in the three low bytes, with the top byte clear.
    Check(c <= 0xFFFFFF);
    // The comparison starts from the colour, not from the input, because many texts may stand for
    // one colour.
    Check(sy::ParseColorText(sy::ColorToText(c)) == c);

    TMemoryStore store(text);
    WordRoundTrip<sy::Tv2dPenStyleEntry>(store, 6);
    WordRoundTrip<sy::Tv2dBrushStyleEntry>(store, 7);
    WordRoundTrip<sy::Tv2dHeightModeEntry>(store, 2);
    {
        sy::Tv2dHatchStyleEntry h("H", 1);
        h.LoadFrom(store);
        Check(h.Value <= 3);
    }
    {
        sy::Tv2dTextStyleEntry s("S", 0);
        s.LoadFrom(store);
        // Up to 15 means that only the four lowest bits may be set.
        Check(s.Value <= 15);
        Check(sy::Tv2dTextStyleEntry::FromText(sy::Tv2dTextStyleEntry::ToText(s.Value)) == s.Value);
    }

    // The options of the three crayons, every key of them read from the text.
    sy::ToptGroup group("G");
    {
        // These crayons serve only to fill the group with entries and are gone before anything is
        // loaded. The ones checked further down are new, so what they hold beyond their initial
        // state comes through the group.
        sy::Tv2dLineAttrib line("L");
        sy::Tv2DFillAttrib fill("F");
        sy::Tv2dTextAttrib font("T");
        line.WriteOptions(group, "L");
        fill.WriteOptions(group, "F");
        font.WriteOptions(group, "T");
    }
    for (int i = 0; i < group.Count(); ++i)
        group.GetEntry(i)->LoadFrom(store);
    sy::Tv2dLineAttrib line("L");
    sy::Tv2DFillAttrib fill("F");
    sy::Tv2dTextAttrib font("T");
    line.ReadOptions(group, "L");
    fill.ReadOptions(group, "F");
    font.ReadOptions(group, "T");
    // The limits for pen, brush and height mode are those of the single entries above, now checked
    // for each of the indexes 0 to 2 after the way through ReadOptions.
    for (int v = 0; v < 3; ++v)
    {
        Check(line.Pen.Style[size_t(v)] <= 6);
        Check(fill.Brush.Style[size_t(v)] <= 7);
        Check(font.GetHeight(v).Mode <= 2);
        Check(line.Color->GetColor(v) <= 0xFFFFFF);
    }
    return 0;
}
