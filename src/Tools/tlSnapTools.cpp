/*
 * Turns the cursor position into a snapped point or a picked object, following the modes kept in
 * the shared TtlToolSettings. Option buttons, keys and menu items all change a mode through one
 * setter per tool class, which updates the setting, the current query and the button together.
 * SetupQuery loads the query with point, radius and modes; GetQueryResult then reads it and sets
 * the cursor, and when snapping also applies constraints and draws feedback. The snap tool also
 * holds one entry of the status texts and a helper for help lines, and its destructor gives both
 * back.
 */
#include "Tools/tlSnapTools.h"

#include "Framework/UpdateManager.h"
#include "Tools/tlAutoExtension.h"
#include "Tools/tlConstraintBuilders.h"
#include "Tools/tlConstraintSettings.h"
#include "Tools/tlToolSettings.h"
#include "Utils/utlAssert.h"
#include "v2d/Render/v2dCanvas.h"
#include "v2d/v2dLines.h"
#include "v2d/v2dPoints.h"
#include "v2d/v2dViewManager.h"

#include <cmath>
#include <cstdio>

namespace sy
{

namespace
{
// Snap result kinds of the drawing engine.
enum : int
{
    skEnd = 0,
    skMiddle = 1,
    skIntersection = 2,
    skEdge = 3,
    skFree = 4,
    skConstrained = 5,
    skPerpendicular = 7,
    skGrid = 8
};

// Mode numbers and result kinds are separate numberings: mode 5 is perpendicular, while result
// kind 5 is skConstrained and a perpendicular foot comes back as kind 7. Never use one to index
// the other.
constexpr int kPerpendicularMode = 5;
constexpr int kFreeMode = 4;

// Takes millimetres and prints them without decimals, so 1234.6 and 500 after "Kante:" give
// "Kante: [x=1235mm y=500mm]". snprintf cuts the text at 159 characters, so a long prefix cannot
// overrun the buffer.
std::string Coordinates(const std::string& prefix, double xmm, double ymm)
{
    char buffer[160];
    std::snprintf(buffer, sizeof buffer, "%s [x=%0.fmm y=%0.fmm]", prefix.c_str(), xmm, ymm);
    return buffer;
}

} // namespace

// Pairs the status text prefix with a cursor number. A cursor of -1 tells the caller to leave the
// cursor as it is; skFree and unknown kinds fall to the default, with no prefix and cursor 2.
TtlSnapKindInfo SnapKindInfo(int kind)
{
    switch (kind)
    {
    case skEnd:
        return {"Endpunkt:", 3};
    case skMiddle:
        return {"Mittelpunkt:", 6};
    case skIntersection:
        return {"Schnittpunkt:", 5};
    case skEdge:
        return {"Kante:", 4};
    case skPerpendicular:
        return {"Fußpunkt:", 5};
    case skGrid:
        return {"Raster: ", 3};
    case skConstrained:
        return {"Zwang:", -1};
    default:
        return {"", 2};
    }
}

// --- TtlModeButtonsOption

TtlModeButtonsOption::TtlModeButtonsOption(TTool* tool, bool isPick) : TToolOption(tool), fPick(isPick) {}

TtlModeButtonsOption::~TtlModeButtonsOption() = default;

// Rebuilds the buttons from the current settings each time. fButtons and fModes grow in step, so
// the same index in both belongs to one mode; without a tool option bar both stay empty.
void TtlModeButtonsOption::Show()
{
    fButtons.clear();
    fModes.clear();
    ItlToolOptionBar* bar = tl::ToolOptionBar();
    if (!bar)
        return;
    TtlToolSettings& settings = TtlToolSettings::Get();
    auto* snap = dynamic_cast<TGeoSnapTool*>(Tool());
    const int count = fPick ? TtlToolSettings::PickModeCount : TtlToolSettings::SnapModeCount;
    for (int m = 0; m < count; ++m)
    {
        // perpendicular feet need a point to drop the perpendicular from
        if (!fPick && m == kPerpendicularMode && (!snap || !snap->GetReferencePoint()))
            continue;
        const TtlSnapModeInfo& info = fPick ? PickModeInfo(m) : SnapModeInfo(m);
        const bool down = fPick ? settings.GetPickMode(m) : settings.GetSnapMode(m);
        // The position is the count of buttons so far, not the mode number: once mode 5 has been
        // skipped, a mode 6 would sit at index 5. That is why the mode is recorded in fModes.
        fButtons.push_back(bar->AddCheckButton(info.Caption, info.Image, down, int(fButtons.size()),
                                               fButtons.empty(), [this] { Clicked(); }));
        fModes.push_back(m);
    }
}

void TtlModeButtonsOption::Hide()
{
    fButtons.clear();
    fModes.clear();
}

// Answers null for a mode that has no button, either because the option is hidden or because Show
// skipped the mode. Callers have to test for it.
ItlCheckButton* TtlModeButtonsOption::Button(int mode) const
{
    for (size_t i = 0; i < fModes.size(); ++i)
        if (fModes[i] == mode)
            return fButtons[i].get();
    return nullptr;
}

void TtlModeButtonsOption::SyncButton(int mode, bool down)
{
    if (ItlCheckButton* b = Button(mode))
        b->SetDown(down);
}

// The callback does not say which button was clicked, so the state of every shown button is
// written back. Modes without a button keep their setting.
void TtlModeButtonsOption::Clicked()
{
    for (size_t i = 0; i < fModes.size(); ++i)
    {
        const bool down = fButtons[i] && fButtons[i]->IsDown();
        if (fPick)
        {
            auto* tool = dynamic_cast<TPickSnapTool*>(Tool());
            SY_ASSERT(tool != nullptr, "Assertion fehlgeschlagen");
            tool->SetPickMode(fModes[i], down);
        }
        else
        {
            auto* tool = dynamic_cast<TGeoSnapTool*>(Tool());
            SY_ASSERT(tool != nullptr, "Assertion fehlgeschlagen");
            tool->SetSnapMode(fModes[i], down);
        }
    }
}

// --- TGeoSnapTool

TGeoSnapTool::TGeoSnapTool(TObject* owner, int32_t id, std::string prompt, uint16_t kindMask)
    : TGeoPickTool(owner, id, std::move(prompt), kindMask)
{
}

TGeoSnapTool::~TGeoSnapTool()
{
    // the stack frees tools through their destructors
    if (fPushed)
    {
        // Only a tool that pushed an entry may pop one; otherwise the status texts would lose the
        // entry of another tool.
        fPushed = false;
        if (TUpdateManager* um = TUpdateManager::Instance())
            um->PopStatusText();
    }
    fOption = nullptr;
    if (fExtension)
    {
        fExtension->Stop();
        // a view that went before the tool is not touched any more
        if (ViewManager() != fExtensionView)
            fExtension->Detach();
        fExtension.reset();
    }
    fSnapped.reset();
    fReference.reset();
}

void TGeoSnapTool::Initialize()
{
    TGeoPickTool::Initialize();
    auto option = std::make_unique<TtlModeButtonsOption>(this, false);
    // The option belongs to the tool's option list after AddOption. The plain pointer has to be
    // taken before the move, which leaves the unique_ptr empty.
    fOption = option.get();
    AddOption(std::move(option));
}

void TGeoSnapTool::ShowOptions()
{
    TGeoPickTool::ShowOptions();
    PushStatusEntry();
}

// The entry of this tool's coordinates goes on the status texts when the
// tool first shows, not when it is made: a tool is made before the one it
// interrupts is hidden, and an entry pushed then would cover the other
// tool's coordinates, which that tool could no longer take away and which
// came back once this tool had gone.
void TGeoSnapTool::PushStatusEntry()
{
    // Both ShowOptions and ShowCoordinates come through here, and the flag keeps the tool to a
    // single entry however often they run.
    if (fPushed)
        return;
    if (TUpdateManager* um = TUpdateManager::Instance())
    {
        // The empty text only holds the place; ShowCoordinates later swaps it for the real
        // coordinates.
        um->PushStatusText(std::string());
        fPushed = true;
    }
}

// Unless snapping is sticky, the modes are reset before they are copied into the new query. An
// exclusion asked for before the query existed is handed on here, as ExcludeOwner could only store
// it then.
void TGeoSnapTool::CreateQuery()
{
    TtlToolSettings& settings = TtlToolSettings::Get();
    if (!settings.GetStickySnap())
        settings.ResetSnapModes();
    Tv2dViewManager* vm = ViewManager();
    auto query = std::make_unique<Tv2dSnapQuery>(GetKindMask(), vm ? vm->Canvas : nullptr);
    for (int m = 0; m < TtlToolSettings::SnapModeCount; ++m)
        query->SetSnapKind(m, settings.GetSnapMode(m));
    if (fExcluding)
        query->ExcludeOwner(fExcluded);
    SetQuery(std::move(query));
    PrepareAutoExtension();
}

// Keeps one helper per view: the same view reuses it, another view gets a new one. It does nothing
// when there is no view or automatic extension is switched off.
void TGeoSnapTool::PrepareAutoExtension()
{
    Tv2dViewManager* vm = ViewManager();
    if (!vm || !TtlConstraintSettings::Get().GetUseAutoExtend())
        return;
    if (fExtension && fExtensionView == vm)
        return;
    if (fExtension)
    {
        // the tool moved to another view: the old one may be gone
        fExtension->Detach();
        fExtension.reset();
    }
    fExtension = std::make_unique<TtlAutoExtension>(vm);
    fExtensionView = vm;
    // A new helper knows nothing of an earlier ExcludeOwner call, so the exclusion is repeated.
    if (fExcluding)
        fExtension->ExcludeOwner(fExcluded);
}

void TGeoSnapTool::MouseMove(TObject* sender, TShiftState shift, int x, int y)
{
    TGeoPickTool::MouseMove(sender, shift, x, y);
    // The base call runs first, and once Terminate has set fEnded the helper gets no more moves,
    // so it stays stopped.
    if (fExtension && !fEnded)
        fExtension->MouseMove(x, y);
}

void TGeoSnapTool::Terminate(bool accepted, int code)
{
    TGeoPickTool::Terminate(accepted, code);
    // The base class decides whether the tool really ends. If it is still running, nothing is
    // cleaned up, and fEnded lets the cleanup below run only once.
    if (fEnded || GetState() == stRunning)
        return;
    fEnded = true;
    if (!fExtension)
        return;
    // The helper is stopped in either case; the setting only decides whether its lines are cleared
    // as well.
    fExtension->Stop();
    if (!TtlConstraintSettings::Get().GetKeepHelpLines())
        fExtension->Reset();
}

void TGeoSnapTool::HideOptions()
{
    TGeoPickTool::HideOptions();
    fSnapped.reset();
    // The status bar shows the top entry of the status texts: while it is
    // this tool's text it goes. A tool that pauses this one pushes the
    // entries of its steps only when they show, after this, so the text
    // that goes is this tool's.
    TUpdateManager* um = TUpdateManager::Instance();
    // An empty entry replaces the text instead of just popping it, so fPushed stays true and the
    // later pop in the destructor still has its own entry to remove.
    if (um && fPushed && !fCoordText.empty() && um->StatusText() == fCoordText)
    {
        um->PopStatusText();
        um->PushStatusText(std::string());
    }
    fCoordText.clear();
    // A step that ended keeps its help lines as "KeepHelpLines" says; a
    // paused one draws none until the cursor is back
    if (fExtension && GetState() == stRunning)
    {
        fExtension->Reset();
        fExtension->Stop();
    }
}

// Free snapping has a radius of its own, which takes precedence over the normal one whenever that
// mode is on, whatever other modes are active.
int TGeoSnapTool::CurrentRadius() const
{
    TtlToolSettings& settings = TtlToolSettings::Get();
    return settings.GetSnapMode(kFreeMode) ? settings.GetFreeSnapRadius() : settings.GetSnapRadius();
}

void TGeoSnapTool::SetupQuery(int x, int y)
{
    auto* query = dynamic_cast<Tv2dSnapQuery*>(GetQuery());
    if (!query || !query->Canvas)
        return;
    TtlToolSettings& settings = TtlToolSettings::Get();
    // The modes are read afresh each time, so a change made in the settings by another route
    // reaches this query too.
    for (int m = 0; m < TtlToolSettings::SnapModeCount; ++m)
        query->SetSnapKind(m, settings.GetSnapMode(m));
    query->SetPoint(x, y, CurrentRadius());
    // Without a reference point this passes null, in line with Show, which offers no perpendicular
    // button in that case.
    query->SetPerpendicularBase(fReference.get());
}

// Reads the query, then draws the snap area, picks cursor and prefix, applies constraints, and
// finally stores the snapped point and shows its coordinates. fSnapped is cleared first, so
// GetCurrentPoint never reports a point from an earlier cursor position.
std::unique_ptr<Tv2dObject> TGeoSnapTool::GetQueryResult()
{
    fSnapped.reset();
    auto* query = dynamic_cast<Tv2dSnapQuery*>(GetQuery());
    if (!query)
        return nullptr;
    std::unique_ptr<Tv2dObject> result = query->GetResult();
    TtlToolSettings& settings = TtlToolSettings::Get();
    const double cursorX = query->X;
    const double cursorY = query->Y;

    // The symbol marks the search area around the cursor, not the point found. With a radius of
    // 10, area 1 uses shape 1 and size 20, and any other nonzero area uses shape 0 and size 10.
    if (const int area = settings.GetSnapArea(); area != 0)
    {
        const int radius = CurrentRadius();
        Tv2DPoint symbol(false, cursorX, cursorY);
        symbol.SetShape(area == 1 ? 1 : 0);
        symbol.SetSize(area == 1 ? 2 * radius : radius);
        Highlight(symbol, settings.GetSnapColor(), 1);
    }

    // A snap point brings cursor and prefix from its kind. A plain point gets cursor 3 without a
    // prefix; another object, or no result, gets cursor 2.
    std::string prefix;
    auto* point = dynamic_cast<Tv2DPoint*>(result.get());
    if (auto* snap = dynamic_cast<Tv2dSnapPoint*>(result.get()))
    {
        const TtlSnapKindInfo info = SnapKindInfo(snap->SnapKind);
        prefix = info.Prefix;
        if (info.Cursor >= 0)
            SetCursor(info.Cursor);
    }
    else if (point)
        SetCursor(3);
    else
        SetCursor(2);

    if (point)
    {
        // The point is replaced only if a constraint shifts it by more than 1e-6 in x or y.
        // Coordinates are shown times 1000 as millimetres, so that is a thousandth of a
        // millimetre: 2.0000005 instead of 2.0 counts as unmoved, 2.01 does not.
        double cx = point->GetX(), cy = point->GetY();
        if (ApplyConstraints(point->GetX(), point->GetY(), cx, cy) &&
            (std::fabs(cx - point->GetX()) > 1e-6 || std::fabs(cy - point->GetY()) > 1e-6))
        {
            auto moved = std::make_unique<Tv2dSnapPoint>(uint8_t(skConstrained), false, cx, cy);
            moved->Owner = point->Owner;
            if (auto* snap = dynamic_cast<Tv2dSnapPoint*>(point))
                moved->SecondObject = snap->SecondObject;
            // The assignment destroys the object that point refers to. Owner and SecondObject
            // therefore have to be copied before it, and point has to be fetched again after it.
            result = std::move(moved);
            point = dynamic_cast<Tv2DPoint*>(result.get());
            // Only the prefix changes; the cursor still shows the kind of snap that was found
            // before the constraint.
            prefix = SnapKindInfo(skConstrained).Prefix;
        }
        if (auto* snap = dynamic_cast<Tv2dSnapPoint*>(point))
        {
            // The result goes to the caller, so the tool keeps a copy of its own for
            // GetCurrentPoint.
            std::unique_ptr<Tv2dObject> copy = snap->Clone();
            fSnapped.reset(static_cast<Tv2dSnapPoint*>(copy.release()));
        }
        else
        {
            fSnapped = std::make_unique<Tv2dSnapPoint>(uint8_t(skFree), false, point->GetX(), point->GetY());
            fSnapped->Owner = point->Owner;
        }
        // Setting 1 centres the cross hair on the cursor, other nonzero values on the snapped
        // point; 0 is sorted out in DrawCrossHair.
        DrawCrossHair(settings.GetCrossHair() == 1 ? cursorX : point->GetX(),
                      settings.GetCrossHair() == 1 ? cursorY : point->GetY());
        ShowCoordinates(prefix, point->GetX(), point->GetY());
    }
    else
    {
        // With no point found, the display follows the bare cursor, while fSnapped stays empty and
        // GetCurrentPoint answers false.
        DrawCrossHair(cursorX, cursorY);
        ShowCoordinates(std::string(), cursorX, cursorY);
    }
    return result;
}

// The second point of each line, one unit away, only gives the direction, because the lines have
// no ends.
void TGeoSnapTool::DrawCrossHair(double x, double y)
{
    TtlToolSettings& settings = TtlToolSettings::Get();
    if (settings.GetCrossHair() == 0)
        return;
    // kind 1: a straight line without ends
    const Tv2dLine vertical(1, x, y, x, y + 1, false);
    Highlight(vertical, settings.GetCrossHairColor(), 1);
    const Tv2dLine horizontal(1, x, y, x + 1, y, false);
    Highlight(horizontal, settings.GetCrossHairColor(), 1);
}

void TGeoSnapTool::ShowCoordinates(const std::string& prefix, double x, double y)
{
    if (!TtlToolSettings::Get().GetDisplayCoords())
        return;
    // Coordinates become relative once a reference is set: with a reference at (1.0, 2.0), the
    // point (1.5, 2.25) is shown as x=500mm y=250mm.
    if (fReference)
    {
        x -= fReference->X;
        y -= fReference->Y;
    }
    // The text is remembered because HideOptions compares it with the top status entry to tell
    // whether that entry is this tool's.
    fCoordText = Coordinates(prefix, x * 1000.0, y * 1000.0);
    // Makes sure there is an entry of this tool before the pop below takes one away.
    PushStatusEntry();
    TUpdateManager* um = TUpdateManager::Instance();
    if (!um || !fPushed)
        return;
    um->PopStatusText();
    um->PushStatusText(fCoordText);
}

// On false, x and y are left untouched, so the caller must check the answer before using them.
bool TGeoSnapTool::GetCurrentPoint(double& x, double& y)
{
    if (!fSnapped)
        return false;
    x = fSnapped->GetX();
    y = fSnapped->GetY();
    return true;
}

// Keeps its own copy, so the caller's point may be a local one. Null clears the reference and
// makes the coordinates absolute again.
void TGeoSnapTool::SetReferencePoint(const TgeoPoint2D* point)
{
    fReference = point ? std::make_unique<TgeoPoint2D>(point->X, point->Y) : nullptr;
}

void TGeoSnapTool::ExcludeOwner(const TObject* owner)
{
    // A separate flag records that an exclusion was requested, so even a null owner is passed on
    // to later queries and helpers.
    fExcluding = true;
    fExcluded = owner;
    if (auto* query = dynamic_cast<Tv2dSnapQuery*>(GetQuery()))
        query->ExcludeOwner(owner);
    if (fExtension)
        fExtension->ExcludeOwner(owner);
}

bool TGeoSnapTool::GetSnapMode(int mode) const
{
    return TtlToolSettings::Get().GetSnapMode(mode);
}

// Changes the shared setting, so the mode also applies to other tools that read it. The query and
// the button are updated at once if they exist.
void TGeoSnapTool::SetSnapMode(int mode, bool on)
{
    TtlToolSettings::Get().SetSnapMode(mode, on);
    if (auto* query = dynamic_cast<Tv2dSnapQuery*>(GetQuery()))
        query->SetSnapKind(mode, on);
    if (fOption)
        fOption->SyncButton(mode, on);
}

void TGeoSnapTool::ToggleSnapMode(int mode)
{
    SetSnapMode(mode, !GetSnapMode(mode));
}

void TGeoSnapTool::KeyDown(TObject* sender, int& key, TShiftState shift)
{
    // Delete is used up here only while a helper exists; otherwise it goes on to the mode keys and
    // then to the base class.
    if (key == tkDelete && fExtension)
    {
        fExtension->Reset();
        return;
    }
    for (int m = 0; m < TtlToolSettings::SnapModeCount; ++m)
        if (SnapModeInfo(m).Key == key)
        {
            ToggleSnapMode(m);
            return;
        }
    TGeoPickTool::KeyDown(sender, key, shift);
}

void TGeoSnapTool::FillPopupMenu(TToolPopupMenu& menu)
{
    TGeoPickTool::FillPopupMenu(menu);
    // a separator and the four builders, a separator and the snap modes
    TDocumentNode* node = nullptr;
    // A step may have no document node of its own, so the parents are searched upwards until one
    // has it. The node stays null if none does.
    for (TTool* t = this; t && !node; t = t->GetParentTool())
        node = t->GetDocumentNode();
    AddConstraintBuilderItems(menu, this, node);
    menu.AddSeparator();
    for (int m = 0; m < TtlToolSettings::SnapModeCount; ++m)
    {
        const TtlSnapModeInfo& info = SnapModeInfo(m);
        // The action captures the tool pointer, so the menu item must not be used after the tool
        // is gone.
        TToolPopupMenu::TItem item{info.Caption, -1, [this, m] { ToggleSnapMode(m); }};
        item.Checkable = true;
        item.Checked = GetSnapMode(m);
        item.ShortCut = info.Key;
        item.ShortCutCtrl = true;
        menu.AddItem(std::move(item));
    }
}

void TGeoSnapTool::DeliverResult(std::unique_ptr<TObject> result)
{
    // the next step measures from here: perpendicular feet and relative
    // coordinates
    if (auto* next = dynamic_cast<TGeoSnapTool*>(GetNext()))
        if (auto* point = dynamic_cast<Tv2DPoint*>(result.get()))
        {
            // The coordinates are read before the result is moved into the base call. A result
            // that is not a point leaves the next step's reference as it was.
            const TgeoPoint2D p(point->GetX(), point->GetY());
            next->SetReferencePoint(&p);
        }
    TGeoPickTool::DeliverResult(std::move(result));
}

// --- TPickSnapTool

TPickSnapTool::TPickSnapTool(TObject* owner, int32_t id, std::string prompt, uint16_t kindMask)
    : TGeoPickTool(owner, id, std::move(prompt), kindMask)
{
}

TPickSnapTool::~TPickSnapTool() = default;

void TPickSnapTool::Initialize()
{
    // The pick modes are reset once per tool here, whereas TGeoSnapTool resets its modes whenever
    // it creates a query.
    if (!TtlToolSettings::Get().GetStickyPick())
        TtlToolSettings::Get().ResetPickModes();
    TGeoPickTool::Initialize();
    auto option = std::make_unique<TtlModeButtonsOption>(this, true);
    fOption = option.get();
    AddOption(std::move(option));
}

void TPickSnapTool::CreateQuery()
{
    Tv2dViewManager* vm = ViewManager();
    auto query = std::make_unique<Tv2dPickSnapQuery>(GetKindMask(), vm ? vm->Canvas : nullptr);
    for (int m = 0; m < TtlToolSettings::PickModeCount; ++m)
        query->SetSwitch(m, TtlToolSettings::Get().GetPickMode(m));
    query->SnapFlags = PickSnapFlags();
    SetQuery(std::move(query));
}

// Clears the query and then loads point, switches and flags again. SetPickMode changes only the
// switch in the query, so the matching snap flags follow here.
void TPickSnapTool::SetupQuery(int x, int y)
{
    auto* query = dynamic_cast<Tv2dPickSnapQuery*>(GetQuery());
    if (!query || !query->Canvas)
        return;
    query->Reset();
    query->SetPoint(x, y, TtlToolSettings::Get().GetPickRadius());
    for (int m = 0; m < TtlToolSettings::PickModeCount; ++m)
        query->SetSwitch(m, TtlToolSettings::Get().GetPickMode(m));
    query->SnapFlags = PickSnapFlags();
}

// The bits do not follow the mode order: modes 0, 1, 2 and 3 give 0x01, 0x04, 0x08 and 0x02. Modes
// 0 and 2 together give 0x09; further modes add no bit.
uint8_t TPickSnapTool::PickSnapFlags()
{
    // The query takes a point (an object's end, crossing or centre) as a
    // candidate only when its snap flags ask for that kind of point; without
    // them the end-point, crossing and centre modes never found anything.
    TtlToolSettings& settings = TtlToolSettings::Get();
    uint8_t flags = 0;
    if (settings.GetPickMode(0))
        flags |= 0x01;
    if (settings.GetPickMode(1))
        flags |= 0x04;
    if (settings.GetPickMode(2))
        flags |= 0x08;
    if (settings.GetPickMode(3))
        flags |= 0x02;
    return flags;
}

std::unique_ptr<Tv2dObject> TPickSnapTool::GetQueryResult()
{
    auto* query = dynamic_cast<Tv2dPickSnapQuery*>(GetQuery());
    if (!query)
        return nullptr;
    std::unique_ptr<Tv2dObject> result = query->GetResult();
    // A hit is returned as it is, and so is an empty result when free points are not allowed. Only
    // an empty result with fFreePoints set goes on to the free point below.
    if (result || !fFreePoints)
    {
        // The four kinds listed use the same cursors as SnapKindInfo; anything else, including
        // objects that are not snap points, keeps 2.
        int cursor = 2;
        if (auto* snap = dynamic_cast<Tv2dSnapPoint*>(result.get()))
            switch (snap->SnapKind)
            {
            case skEnd:
                cursor = 3;
                break;
            case skMiddle:
                cursor = 6;
                break;
            case skIntersection:
                cursor = 5;
                break;
            case skEdge:
                cursor = 4;
                break;
            default:
                break;
            }
        SetCursor(cursor);
        return result;
    }
    SetCursor(2);
    // Stands in for a hit at the query's own position and is marked skFree, so the caller can tell
    // it from a point found on an object.
    return std::make_unique<Tv2dSnapPoint>(uint8_t(skFree), false, query->X, query->Y);
}

void TPickSnapTool::SetPickMode(int mode, bool on)
{
    TtlToolSettings::Get().SetPickMode(mode, on);
    if (auto* query = dynamic_cast<Tv2dPickSnapQuery*>(GetQuery()))
        query->SetSwitch(mode, on);
    if (fOption)
        fOption->SyncButton(mode, on);
}

void TPickSnapTool::TogglePickMode(int mode)
{
    SetPickMode(mode, !TtlToolSettings::Get().GetPickMode(mode));
}

// The first mode with a matching key is toggled and the key goes no further; other keys reach the
// base class.
void TPickSnapTool::KeyDown(TObject* sender, int& key, TShiftState shift)
{
    for (int m = 0; m < TtlToolSettings::PickModeCount; ++m)
        if (PickModeInfo(m).Key == key)
        {
            TogglePickMode(m);
            return;
        }
    TGeoPickTool::KeyDown(sender, key, shift);
}

void TPickSnapTool::FillPopupMenu(TToolPopupMenu& menu)
{
    TGeoPickTool::FillPopupMenu(menu);
    menu.AddSeparator();
    for (int m = 0; m < TtlToolSettings::PickModeCount; ++m)
    {
        const TtlSnapModeInfo& info = PickModeInfo(m);
        TToolPopupMenu::TItem item{info.Caption, -1, [this, m] { TogglePickMode(m); }};
        item.Checkable = true;
        // The check mark is the state at the time the menu is filled; the action reads the setting
        // again when it toggles.
        item.Checked = TtlToolSettings::Get().GetPickMode(m);
        item.ShortCut = info.Key;
        item.ShortCutCtrl = true;
        menu.AddItem(std::move(item));
    }
}

} // namespace sy
