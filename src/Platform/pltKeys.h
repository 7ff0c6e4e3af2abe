#pragma once
// The keyboard as the tools read it. Qt names its keys by its own codes
// (Escape is 0x01000000); the tools know them by the codes of TToolKey
// (Escape is 27). Every road on which a key reaches a tool stack goes
// through here, so that the two are translated in one place only.

#include "Controllers/ctrlTools.h"

#include <Qt>

class QKeyEvent;

namespace sy
{

class TObject;
class TToolStack;

// The tools' code of a Qt key (0: a key the tools do not know). A digit of
// the keypad is that digit.
int ToolKeyOf(int qtKey);
// The Qt key of a tools' code (0: none), as menus show it beside an item.
int QtKeyOf(int toolKey);

// Shift, Alt and Control, and the mouse buttons held, as the tools take them.
TShiftState ShiftStateOf(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons = Qt::NoButton);

// A key pressed: offered to the stack's top tool first as an option key,
// then, when nothing handled it, as a key down. Answers whether a tool used
// the key up (handled it, or cleared it); a key the tools do not know, and
// an empty stack, are left alone (false).
bool OfferKeyDown(TToolStack& stack, TObject* sender, const QKeyEvent& event);
// A key let go, as a key up; answers whether a tool cleared it.
bool OfferKeyUp(TToolStack& stack, TObject* sender, const QKeyEvent& event);
// A key that may be a shortcut, before the menus are asked: offered as an
// option key that is no key down. Answers whether a tool handled it.
bool OfferShortCut(TToolStack& stack, TObject* sender, const QKeyEvent& event);

} // namespace sy
