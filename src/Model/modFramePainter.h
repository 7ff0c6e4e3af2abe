#pragma once
// How drawing frames look: the depiction cluster "Depiction.Frames" (line
// and text crayons, text position) and the painter that turns a frame into
// its line, its text and two grips.

#include "Options/optClusters.h"
#include "Options/optEntries.h"
#include "Options/optPageDescriptions.h"
#include "Views/visDepictions.h"
#include "Views/visPainters.h"

#include <memory>
#include <string>

namespace sy
{

class TFrame;
class Tv2dObject;

// Items "Links", "Zentriert", "Rechts"; index 0 selected.
class TFrameHorzTextPositionEntry : public ToptFixedComboEntry<TFrameHorzTextPositionEntry>
{
    SY_CLASS(TFrameHorzTextPositionEntry, ToptComboEntry)
public:
    explicit TFrameHorzTextPositionEntry(std::string name);
};

// Items "Oben", "Zentriert", "Unten"; index 0 selected.
class TFrameVertTextPositionEntry : public ToptFixedComboEntry<TFrameVertTextPositionEntry>
{
    SY_CLASS(TFrameVertTextPositionEntry, ToptComboEntry)
public:
    explicit TFrameVertTextPositionEntry(std::string name);
};

class TFrameDepictions : public TDepictions
{
    SY_CLASS(TFrameDepictions, TDepictions)
public:
    explicit TFrameDepictions(TAccessControl* control = nullptr);
    ~TFrameDepictions() override;
    static TFrameDepictions& Instance();
    // The instance when it exists; frames made before it are not its clients.
    static TFrameDepictions* Current() noexcept;

    void DefineEntries() override;
    // All on the sheet "Darstellung": the line crayon, the two text crayons
    // (choices: the crayon lists' names) and the two text positions.
    void FillDepictionPage(ToptPageDescription& page) override;
    // Every frame redraws (0x20000002); the base brackets the global update lock.
    void NotifyClient(TObject* client) override;

    // Frames join at construction and leave when freed, so that a freed
    // frame is never notified through a dangling address.
    static void AddFrame(TFrame* frame);
    static void RemoveFrame(TFrame* frame);

    // The selected index minus 1 (-1, 0 or 1); -1 when the entry is missing.
    // A stored variant of that name is read, else the cluster's own group.
    int GetHorzPosition(const std::string& variant) const;
    int GetVertPosition(const std::string& variant) const;
    void ApplyFrameLine(const std::string& variant, Tv2dObject& object);
    void ApplyFloorText(const std::string& variant, Tv2dObject& object);
    void ApplyElevationText(const std::string& variant, Tv2dObject& object);

private:
    ToptEntry* FindVariantEntry(const std::string& variant, const std::string& entry) const;
    int GetPosition(const std::string& variant, const std::string& entry) const;
    void Apply(const std::string& variant, const std::string& entry, bool line, Tv2dObject& object);
};

class TFramePainter : public TvisPainter
{
    SY_CLASS(TFramePainter, TvisPainter)
public:
    TFramePainter();
    void PaintObject(TObject* object, Tv2dViewManager& viewManager, TObject* owner,
                     TvisPainterList& list) override;
};

// "Rahmenlinie", "Rahmentext Grundriss" and "Rahmentext Ansicht", unless defined.
void RegisterFrameCrayons();
// The default crayons, the cluster and the painter of frames under "~" (both owned by their registries).
void RegisterFramePainters();

} // namespace sy
