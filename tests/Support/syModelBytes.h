#pragma once
// Hand-built records of the building model: the wall record "wWall" (3.2 and
// 2.1) with its "wVis" level, and the layer list "WallLayerList", field by
// field from the record layout.

#include "syBlockBytes.h"

#include <cstdint>
#include <string>
#include <vector>

namespace sy::test
{

// One base point of a shell position: its kind, then x and y.
struct TPosEnd
{
    int32_t Kind;
    double X, Y;
};

// The fields of a 3.x wall record; every block carries the record's version,
// the wall level is class level 3 ("wObj" 1, "wVis" 2).
struct TWall32Record
{
    uint32_t Id = 10;
    int32_t Minor = 2;
    std::string Foil = "W\xE4nde"; // Windows-1252 on the wire
    std::string Depiction = "Rohbau";
    std::string Ident = "W1";
    int32_t ViewSide = 1;
    double FloorPos = 0.25, ElevPos = 0.75;
    std::string Brick = "KS 2DF", System = "KS";
    double Thickness = 0.175, Height = 2.5;
    TPosEnd Start{0, 0.0, 0.0}, End{1, 4.0, 0.0};
    std::vector<std::pair<double, double>> Outline{{0, 0}, {4, 0}, {4, 2.5}, {0, 2.5}};
    bool WithOutline = true; // false ends the shell block after the position
    int32_t OverrideStart = 1, OverrideEnd = 2;
    uint32_t ConnStart = 0, ConnEnd = 0;
    bool Marker = true;
    double ParqTime = 46000.0;
    bool ParqValid = true;
    double ChangeTime = 45999.0;
    double MinMitre = 0.1, MaxMitre = 0.9;
    double Offset = 0.0;
    // References: 0 leaves the block out.
    uint32_t Layers = 0, Level = 0, State = 0, Transitions = 0;
    std::vector<uint32_t> Attributes;

    void Emit(Bytes& b) const
    {
        const int32_t L = 3, MJ = 3, MN = Minor;
        b.ClassBlock(Id, L, MJ, MN, "wWall");
        b.DataBlock(Id, 0x10000001, 2, MJ, MN, Bytes().Str(Foil));
        Bytes main;
        main.Str(Depiction).Str(Ident).I32(ViewSide).F64(FloorPos);
        if (MN >= 1)
            main.F64(ElevPos);
        b.DataBlock(Id, 0x10000000, L, MJ, MN, main);
        b.DataBlock(Id, 0x10000007, L, MJ, MN, Bytes().Str(Brick).Str(System));
        Bytes shell;
        shell.F64(Thickness).F64(Height);
        shell.I32(Start.Kind).F64(Start.X).F64(Start.Y).I32(End.Kind).F64(End.X).F64(End.Y);
        if (WithOutline)
        {
            shell.I32(0).I32(static_cast<int32_t>(Outline.size()));
            for (auto& p : Outline)
                shell.F64(p.first).F64(p.second);
        }
        b.DataBlock(Id, 0x10000003, L, MJ, MN, shell);
        b.DataBlock(Id, 0x10000002, L, MJ, MN,
                    Bytes().I32(OverrideStart).I32(OverrideEnd).U32(ConnStart).U32(ConnEnd));
        if (Layers)
            b.RefBlock(Id, 0x10000003, L, MJ, MN, 0x2000000B, {Layers});
        if (Level)
            b.RefBlock(Id, 0x10000003, L, MJ, MN, 0x20000001, {Level});
        if (State)
            b.RefBlock(Id, 0x10000001, L, MJ, MN, 0x20000018, {State});
        if (Transitions)
            b.RefBlock(Id, 0x10000001, L, MJ, MN, 0x20000019, {Transitions});
        b.DataBlock(Id, 0x10000012, L, MJ, MN, Bytes().U8(Marker ? 1 : 0));
        b.DataBlock(Id, 0x10000023, L, MJ, MN, Bytes().F64(ParqTime).U8(ParqValid ? 1 : 0).F64(ChangeTime));
        if (!Attributes.empty())
            b.RefBlock(Id, 0x10000012, L, MJ, MN, 0x20000001, Attributes);
        b.DataBlock(Id, 0x1000000E, L, MJ, MN, Bytes().F64(MinMitre).F64(MaxMitre));
        b.DataBlock(Id, 0x10000001, L, MJ, MN, Bytes().F64(Offset));
    }
};

// The fields of a 2.x wall record (old files).
struct TWall21Record
{
    uint32_t Id = 20;
    int32_t Minor = 1;
    std::string Depiction = "Alt";
    std::string Ident = "A7";
    std::string Brick = "HLz";
    int32_t ViewSide = 0x101; // only the low byte counts
    double FloorPos = 0.4;
    int32_t Thickness = 2400, Height = 25000; // tenths of a millimetre
    std::string System = "Poroton";
    std::string StartKind = "0", EndKind = "1";
    int32_t SX = 0, SY = 0, EX = 50000, EY = 0;
    int32_t OverrideStart = 2, OverrideEnd = 1;
    uint32_t ConnStart = 0, ConnEnd = 0;
    uint32_t Level = 0, Layers = 0;
    std::vector<uint32_t> Interlocks;

    void Emit(Bytes& b) const
    {
        const int32_t L = 3, MJ = 2, MN = Minor;
        b.ClassBlock(Id, L, MJ, MN, "wWall");
        b.DataBlock(Id, 0x10000000, L, MJ, MN, Bytes().Str(Depiction));
        b.DataBlock(Id, 0x10000001, L, MJ, MN, Bytes().Str(Ident).Str(Brick).I32(ViewSide).I32(77).F64(FloorPos));
        Bytes ends;
        ends.I32(Thickness).I32(Height).Str(System).Str(StartKind).Str(EndKind);
        ends.I32(SX).I32(SY).I32(EX).I32(EY).I32(OverrideStart).I32(OverrideEnd);
        if (MN > 0)
            ends.U32(ConnStart).U32(ConnEnd);
        b.DataBlock(Id, 0x10000002, L, MJ, MN, ends);
        b.DataBlock(Id, 0x10000003, L, MJ, MN, Bytes());
        if (Level)
            b.RefBlock(Id, 0x10000003, L, MJ, MN, 0x20000001, {Level});
        if (Layers)
            b.RefBlock(Id, 0x10000003, L, MJ, MN, 0x2000000B, {Layers});
        if (!Interlocks.empty())
            b.RefBlock(Id, 0x10000003, L, MJ, MN, 0x20000017, Interlocks);
    }
};

// One layer of "WallLayerList": format 2 when Second is set.
struct TLayerBytes
{
    bool Flag = false;
    double Value0 = 0, Thick0 = 0.24;
    std::string System = "KS", Id0 = "KS 8DF";
    int32_t Mode = 0;
    double Height = 0.25;
    int32_t SecondFlag = 0, Kind = 1;
    bool Gap = false;
    double Thick1 = 0;
    std::string Id1;
    double Value1 = 0;

    void Emit(Bytes& b, bool format2) const
    {
        b.U8(Flag ? 1 : 0).F64(Value0).F64(Thick0).Str(System).Str(Id0).I32(Mode).F64(Height).I32(SecondFlag);
        b.I32(Kind).U8(Gap ? 1 : 0);
        if (format2)
            b.F64(Thick1).Str(Id1).F64(Value1);
    }
};

} // namespace sy::test

namespace sy::test
{
// The fields of a "wFloor" 1.1 record (class level 3).
struct TFloorRecord
{
    uint32_t Id = 60;
    double OX = 1, OY = 2, SX = 12, SY = 8;
    int32_t IntX = 100000, IntY = 70000;
    std::string Ident = "EG";
    std::string PlanID = "P-01", PlanDate = "12.12.2026";
    uint32_t Level = 0, Properties = 0;
    // The integer block before or after the point block.
    bool IntegersLast = true;

    void Emit(Bytes& b) const
    {
        const int32_t L = 3, MJ = 1, MN = 1;
        b.ClassBlock(Id, L, MJ, MN, "wFloor");
        Bytes points, ints;
        points.F64(OX).F64(OY).F64(SX).F64(SY);
        ints.I32(IntX).I32(IntY).Str(Ident);
        if (!IntegersLast)
            b.DataBlock(Id, 0x10000001, L, MJ, MN, ints);
        b.DataBlock(Id, 0x10000003, L, MJ, MN, points);
        if (IntegersLast)
            b.DataBlock(Id, 0x10000001, L, MJ, MN, ints);
        b.DataBlock(Id, 0x1000000F, L, MJ, MN, Bytes().Str(PlanID).Str(PlanDate));
        if (Level)
            b.RefBlock(Id, 0x10000003, L, MJ, MN, 0x20000001, {Level});
        if (Properties)
            b.RefBlock(Id, 0x10000000, L, MJ, MN, 0x2000001F, {Properties});
    }
};
} // namespace sy::test
