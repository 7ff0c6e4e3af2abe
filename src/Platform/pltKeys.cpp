/*
 * Translates key codes between Qt and the tools and offers key events to a tool stack. Letters and
 * digits are converted by their offset in both directions; other keys go through one shared table.
 * The three offering functions start with the same guard against unknown keys and an empty stack,
 * then pass the stack a local copy of the code, which a tool can set to 0 to use the key up.
 */
#include "Platform/pltKeys.h"

#include <QKeyEvent>

#include <array>
#include <utility>

namespace sy
{

namespace
{

// The keys that are no letter or digit; the first Qt key of a code is the
// one menus show (Return rather than the keypad's Enter).
constexpr std::array<std::pair<int, int>, 31> kKeys{{
    {Qt::Key_Backspace, tkBackspace}, {Qt::Key_Tab, tkTab},           {Qt::Key_Backtab, tkTab},
    {Qt::Key_Return, tkEnter},        {Qt::Key_Enter, tkEnter},       {Qt::Key_Shift, tkShift},
    {Qt::Key_Control, tkControl},     {Qt::Key_Alt, tkAlt},           {Qt::Key_Escape, tkEscape},
    {Qt::Key_PageUp, tkPageUp},       {Qt::Key_PageDown, tkPageDown}, {Qt::Key_End, tkEnd},
    {Qt::Key_Home, tkHome},           {Qt::Key_Left, tkLeft},         {Qt::Key_Up, tkUp},
    {Qt::Key_Right, tkRight},         {Qt::Key_Down, tkDown},         {Qt::Key_Insert, tkInsert},
    {Qt::Key_Delete, tkDelete},       {Qt::Key_F1, tkF1},             {Qt::Key_F2, tkF1 + 1},
    {Qt::Key_F3, tkF1 + 2},           {Qt::Key_F4, tkF1 + 3},         {Qt::Key_F5, tkF1 + 4},
    {Qt::Key_F6, tkF1 + 5},           {Qt::Key_F7, tkF1 + 6},         {Qt::Key_F8, tkF1 + 7},
    {Qt::Key_F9, tkF1 + 8},           {Qt::Key_F10, tkF1 + 9},        {Qt::Key_F11, tkF1 + 10},
    {Qt::Key_F12, tkF12},
}};

} // namespace

int ToolKeyOf(int qtKey)
{
    // Both ranges run without gaps, so the distance from A carries over: Key_C lies 2 above Key_A
    // and gives 'A' + 2, which is 'C'.
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z)
        return 'A' + (qtKey - Qt::Key_A);
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
        return '0' + (qtKey - Qt::Key_0);
    // Several Qt keys may share a code: Return and Enter both give tkEnter. Backtab gives tkTab,
    // so only the shift state still tells it from Tab.
    for (const auto& [qt, tool] : kKeys)
        if (qt == qtKey)
            return tool;
    return 0;
}

int QtKeyOf(int toolKey)
{
    if (toolKey >= 'A' && toolKey <= 'Z')
        return Qt::Key_A + (toolKey - 'A');
    if (toolKey >= '0' && toolKey <= '9')
        return Qt::Key_0 + (toolKey - '0');
    // The first match wins, so the table's order matters: tkTab gives Key_Tab because that row
    // stands before Backtab.
    for (const auto& [qt, tool] : kKeys)
        if (tool == toolKey)
            return qt;
    return 0;
}

TShiftState ShiftStateOf(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons)
{
    TShiftState s = 0;
    if (modifiers & Qt::ShiftModifier)
        s |= tsShift;
    if (modifiers & Qt::AltModifier)
        s |= tsAlt;
    if (modifiers & Qt::ControlModifier)
        s |= tsCtrl;
    // The buttons use bits of their own beside the modifiers: Shift with the left button held
    // gives tsShift | 8. The key functions below pass no buttons, so these bits stay clear there.
    if (buttons & Qt::LeftButton)
        s |= 8;
    if (buttons & Qt::RightButton)
        s |= 16;
    if (buttons & Qt::MiddleButton)
        s |= 32;
    return s;
}

bool OfferKeyDown(TToolStack& stack, TObject* sender, const QKeyEvent& event)
{
    int key = ToolKeyOf(event.key());
    if (key == 0 || stack.IsEmpty())
        return false;
    const TShiftState shift = ShiftStateOf(event.modifiers());
    bool handled = false;
    stack.HandleOptionKey(sender, key, true, handled, shift);
    // An option key that was handled must not also arrive as a key down, or one press would act
    // twice.
    if (!handled)
        stack.KeyDown(sender, key, shift);
    // The guard above ruled out 0, so a 0 here means that a tool cleared the key during one of the
    // two calls.
    return handled || key == 0;
}

bool OfferKeyUp(TToolStack& stack, TObject* sender, const QKeyEvent& event)
{
    int key = ToolKeyOf(event.key());
    if (key == 0 || stack.IsEmpty())
        return false;
    stack.KeyUp(sender, key, ShiftStateOf(event.modifiers()));
    return key == 0;
}

bool OfferShortCut(TToolStack& stack, TObject* sender, const QKeyEvent& event)
{
    int key = ToolKeyOf(event.key());
    if (key == 0 || stack.IsEmpty())
        return false;
    // Only this flag counts for the answer; a key that was merely cleared is not reported as
    // handled.
    bool handled = false;
    stack.HandleOptionKey(sender, key, false, handled, ShiftStateOf(event.modifiers()));
    return handled;
}

} // namespace sy
