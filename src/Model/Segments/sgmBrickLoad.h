#pragma once
// The load attribute of a brick: whether it is bearing ("Tragend") or not,
// and a free text naming the kind of support. Read from plan files with its
// brick and shown under "Auflager".

#include "Model/Segments/sgmBrickAttribs.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace sy
{

constexpr int32_t kBrickLoadID = 100000;

class TsgmBrickLoadAttrib : public TsgmBrickAttrib
{
    SY_CLASS(TsgmBrickLoadAttrib, TsgmBrickAttrib)
public:
    TsgmBrickLoadAttrib() : TsgmBrickAttrib(kBrickLoadID) {}

    bool Bearing = true;
    std::string Kind;

    // Same ID and the same Bearing; the kind text does not count.
    bool IsEqual(const TsgmBrickAttrib& other, double tolerance) const override;
    // The kind text is not copied.
    std::unique_ptr<TsgmBrickAttrib> Clone() const override;
    // Every change of the brick clears the kind text; the attribute stays.
    bool Move(double, double, double) override { return ClearKind(); }
    bool Rotate(double, double, double) override { return ClearKind(); }
    bool Transform(const TgeoSystem2D&) override { return ClearKind(); }
    bool MirrorAt(const TgeoLine2D&) override { return ClearKind(); }
    bool Refit(TsgmRigidSolid&) override { return ClearKind(); }
    bool OutlineChanged(const TgeoPolygon2D&) override { return ClearKind(); }

    // Inside the change bracket of the owner's segment when there is one.
    void SetBearing(bool value);

    // What the group "LoadAttrib" ("Auflager") shows: "KIND" the text or
    // "Unbekannt", "BEARING" "Tragend" or "Nicht tragend".
    std::string GetKindText() const { return Kind.empty() ? std::string("Unbekannt") : Kind; }
    std::string GetBearingText() const { return Bearing ? "Tragend" : "Nicht tragend"; }
    static std::vector<std::string> BearingItems() { return {"Tragend", "Nicht tragend"}; }
    // Choosing a text of "BEARING".
    void SetBearingText(const std::string& text) { SetBearing(text == "Tragend"); }

private:
    bool ClearKind()
    {
        Kind.clear();
        return true;
    }
};

constexpr uint32_t kBrickLoadBearingTag = 0x10000000;
constexpr uint32_t kBrickLoadKindTag = 0x10000001;

// "SGM_BRICKLOADATTRIB" 1.0, below "SGM_BRICKATTRIB".
class TsgmBrickLoadAttribReader : public TsgmBrickAttribReader
{
    SY_CLASS(TsgmBrickLoadAttribReader, TsgmBrickAttribReader)
public:
    TsgmBrickLoadAttribReader();
    std::unique_ptr<TObject> CreateInstance(const TspClassBlock& block) override;
    bool ReadData(TspDataBlock& block, TObject* object) override;
    bool ReadReferences(TspRefBlock&, TObject*) override { return false; }
};

class TsgmBrickLoadAttribWriter : public TsgmBrickAttribWriter
{
    SY_CLASS(TsgmBrickLoadAttribWriter, TsgmBrickAttribWriter)
public:
    TsgmBrickLoadAttribWriter();
    void Write(TObject* object) override;
};

// Created at start with the load attributes and freed at program end; it has
// no operations of its own.
class TsgmGEOExporter
{
public:
    static TsgmGEOExporter& Instance();
    static bool Exists() noexcept;
    static void ReleaseInstance();
    TsgmGEOExporter() = default;
    ~TsgmGEOExporter();
    TsgmGEOExporter(const TsgmGEOExporter&) = delete;
    TsgmGEOExporter& operator=(const TsgmGEOExporter&) = delete;
};

void RegisterBrickLoadAttribs(TspFilerHierarchy& hierarchy);
void UnregisterBrickLoadAttribs();

} // namespace sy
