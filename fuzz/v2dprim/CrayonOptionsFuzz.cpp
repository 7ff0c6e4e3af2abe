// Crayon options come from ini files: any bytes, read as "key=value" lines,
// go through every crayon's option entries and ReadOptions; then a fixed
// scene (hatched area, hatched disc, dimension chain, texts, a cell) is drawn
// with those crayons on the recording canvas. Whatever the values, drawing
// ends, and the number of device calls stays bounded by what the device can
// show.
#include "v2d/v2dCells.h"
#include "v2d/v2dCircles.h"
#include "v2d/v2dDimLines.h"
#include "v2d/v2dModule.h"
#include "v2d/v2dNewTexts.h"
#include "v2d/v2dPolyHatch.h"

#include "v2d/Attribs/v2dCrayons.h"
#include "v2d/Attribs/v2dExtHatchAttribs.h"
#include "v2d/Attribs/v2dExtLineAttribs.h"
#include "v2d/Attribs/v2dExtTextAttribs.h"
#include "v2d/Render/v2dCanvas.h"
#include "v2d/Render/v2dRecordingCanvas.h"
#include "v2d/Render/v2dRenders.h"

#include "Geometry2D/geoPolygon2D.h"
#include "Options/optConfigFile.h"
#include "Options/optEntries.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>

namespace
{

// Turns the input into a map of keys and values, loads one hatch, one line and one text crayon
// from it and draws a fixed scene with them, once for the screen and once for the preview. The
// values pass from the store into option entries and from these into the crayon. The loaded
// crayons then move to the shared crayon collection, where the scene refers to them by name, so
// they have to be added before it is built. The v2d module is registered around all of this.
class TIniStore : public sy::ToptConfigFile
{
    SY_CLASS(TIniStore, sy::ToptConfigFile)

public:
    TIniStore() : sy::ToptConfigFile(sy::ckUnspecified) {}
    // All types are kept as text in this one map, so a value written as a number can be read as a
    // string and the other way round.
    std::map<std::string, std::string> Values;

    void WriteString(const std::string& n, const std::string& t) override { Values[n] = t; }
    void WriteInteger(const std::string& n, int32_t v) override { Values[n] = std::to_string(v); }
    // to_string gives six decimals, so 0.0000001 is kept as "0.000000" and reads back as 0.
    void WriteFloat(const std::string& n, double v) override { Values[n] = std::to_string(v); }
    void WriteBool(const std::string& n, bool v) override { Values[n] = v ? "1" : "0"; }
    void WriteCurrency(const std::string& n, int64_t v) override { Values[n] = std::to_string(v); }
    bool ReadString(const std::string& n, std::string& t) override
    {
        auto it = Values.find(n);
        // A missing key leaves t as it was and answers false. The integer, float and bool readers
        // go through here and pass that answer on.
        if (it == Values.end())
            return false;
        t = it->second;
        return true;
    }
    bool ReadInteger(const std::string& n, int32_t& v) override
    {
        std::string t;
        if (!ReadString(n, t))
            return false;
        char* end = nullptr;
        const long long x = std::strtoll(t.c_str(), &end, 10);
        if (end == t.c_str())
            return false;
        // strtoll reads 64 bits and the cast keeps the low 32, so "4294967297" becomes 1.
        v = int32_t(x);
        return true;
    }
    bool ReadFloat(const std::string& n, double& v) override
    {
        std::string t;
        if (!ReadString(n, t))
            return false;
        char* end = nullptr;
        const double d = std::strtod(t.c_str(), &end);
        // Without a leading number v stays unchanged; "0.5mm" is read as 0.5.
        if (end == t.c_str())
            return false;
        v = d;
        return true;
    }
    bool ReadBool(const std::string& n, bool& v) override
    {
        std::string t;
        if (!ReadString(n, t))
            return false;
        v = t == "1";
        return true;
    }
    bool ReadCurrency(const std::string&, int64_t&) override { return false; }
    bool OpenSection(const std::string&) override { return true; }
    bool EraseSection(const std::string&) override { return true; }
    bool DeleteValue(const std::string& n) override { return Values.erase(n) > 0; }
    bool ResetSection(const std::string&) override { return true; }
    bool SectionExists(const std::string&) override { return true; }
};

// Every crayon's entries from the store, then ReadOptions. Line crayons also
// take the older keys a store without their own ones holds, as the crayon
// list's groups do.
void LoadCrayon(sy::Tv2dAttrib& crayon, const std::string& prefix, TIniStore& store)
{
    sy::ToptGroup group("G");
    // Fills the group with the crayon's entries. It has to come before the loop below, which loads
    // only what the group already holds.
    crayon.WriteOptions(group, prefix);
    if (dynamic_cast<sy::Tv2dPrintLineAttrib*>(&crayon))
        group.AddEntry(std::make_unique<sy::Tv2dOlderLineKeysEntry>(prefix));
    for (int i = 0; i < group.Count(); ++i)
        group.GetEntry(i)->LoadFrom(store);
    // Until here the input's values are only in the entries; this step brings them into the
    // crayon.
    crayon.ReadOptions(group, prefix);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace sy;
    TIniStore store;
    const std::string text(reinterpret_cast<const char*>(data), size);
    size_t start = 0;
    while (start < text.size())
    {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = text.substr(start, end - start);
        // The first equals sign divides the line: "a=b=c" stores "b=c" under "a". Lines without
        // one are skipped, and a key that comes again replaces the earlier value. A carriage
        // return before the line feed stays in the value.
        const size_t eq = line.find('=');
        if (eq != std::string::npos)
            store.Values[line.substr(0, eq)] = line.substr(eq + 1);
        // Steps over the line feed, so empty lines move on too. After a last line without one,
        // start is size + 1 and the loop ends.
        start = end + 1;
    }

    RegisterV2d();
    {
        auto hatch = std::make_unique<Tv2dPrintHatchAttrib>("H");
        // Set before the load, so that the input's options are applied after it.
        hatch->HatchStyle->SetHatch(false, true, 0.5, 0.1);
        LoadCrayon(*hatch, "H", store);
        auto line = std::make_unique<Tv2dPrintLineAttrib>("L");
        LoadCrayon(*line, "L", store);
        auto textCrayon = std::make_unique<Tv2dPrintTextAttrib>("T");
        auto height = std::make_unique<Tv2dVectorFontHeight>();
        height->SetHeights(0.1, 0.1, 0.1);
        // The crayon gets its vector font height before LoadCrayon, so its option entries are made
        // with that height in place.
        textCrayon->SetFontHeight(std::move(height));
        LoadCrayon(*textCrayon, "T", store);
        // The three pointers are empty after these moves; from here on the crayons are reached by
        // the names "H", "L" and "T".
        Tv2dCrayons::Instance().AddCrayon(std::move(hatch));
        Tv2dCrayons::Instance().AddCrayon(std::move(line));
        Tv2dCrayons::Instance().AddCrayon(std::move(textCrayon));

        for (int kind : {dkScreen, dkPreview})
        {
            // Each kind gets a device of its own, so the limit on calls below counts one kind with
            // its three states, not both together.
            Tv2dRecordingCanvas device(kind, 1000, 1000);
            Tv2dCanvas canvas(device, kind);
            canvas.SetScale(100);
            canvas.SetViewport({0, 0, 1000, 1000});

            Tv2dPolyHatch area(*TgeoPolygon2D::CreateRect(0, 0, 5, 3), true);
            // The area takes the hatch crayon as a node found in the collection, the disc below
            // takes it by name, so both ways are drawn.
            area.SetFillCrayonNode(Tv2dCrayons::Instance().Find("H"));
            area.AddHatchCrayon("L");
            area.SetCrayon("L");
            Tv2dCircle disc(true);
            disc.SetCircle(2, 2, 1);
            disc.SetFillCrayon("H");
            disc.AddHatchCrayon("L");
            Tv2dNewText label(true);
            label.SetText("Stein 12", 1, 1, 0.3, 1);
            label.SetCrayon("T");
            Tv2dTextFrame frame(true);
            // The text brings a bar, a letter outside ASCII and a carriage return into the layout
            // of the cell.
            frame.SetCellWithHeight("Ziegel|wand mit Öffnung\rzweite Zeile", 0, 0, 4, 1, 0.2);
            frame.SetCrayon("T");
            Tv2dDimLine dims(1, 1);
            dims.SetDirection(0, -1, 5, -1);
            // The gaps between the points differ: 1.365, 1.135 and 2.5.
            for (double x : {0.0, 1.365, 2.5, 5.0})
                dims.AddPointXY(x, 0);
            Tv2dList built;
            dims.BuildObjects(built, "L", "T", 1, &canvas);
            for (int state : {0, 1, 2})
            {
                // The casts are needed because the elements of a braced list in a range-based for
                // must all have one type.
                for (Tv2dObject* o : {static_cast<Tv2dObject*>(&area), static_cast<Tv2dObject*>(&disc),
                                      static_cast<Tv2dObject*>(&label), static_cast<Tv2dObject*>(&frame)})
                {
                    // Only these four objects change their state; those of the dimension chain are
                    // drawn in each pass without it being set here.
                    o->SetState(uint8_t(state));
                    o->Draw(canvas);
                }
                // The list holds its own cursor, so First has to set it back for every state;
                // otherwise the second pass would start at the end.
                for (built.First(); !built.Eof(); built.Next())
                    built.Current()->Draw(canvas);
            }
            // Hatch lines are at least a pixel apart and dashes are bounded
            // by the renders: the scene stays small.
            if (device.Calls().size() > 2000000)
                std::abort();
        }
    }
    // Comes after the inner block, so the canvases and the objects of the scene are destroyed
    // before the module is unregistered.
    UnregisterV2d();
    return 0;
}
