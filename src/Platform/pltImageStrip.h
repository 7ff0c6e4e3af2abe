#pragma once
// The pictures of the image strips that the core's start code names (the
// core keeps only their indices in the tools' image list): drawn here with
// QPainter and handed over as PNG bytes, and turned back into pixmaps for
// menus and tabs.

#include <QPixmap>

#include <cstdint>
#include <string>
#include <vector>

namespace sy
{

// The pictures of a strip, each 16 x 16 and PNG-encoded; none for a name
// this layer does not draw. "STDVIEW_BITMAPS": floor plan, openings,
// segments, wall view. "SGM_SOLIDTOOLS": the ten commands of a brick's
// menu (gable, mitre and slot cuts, their removal, pairing, connecting).
std::vector<std::vector<uint8_t>> pltImageStrip(const std::string& name);

// The picture at an index of the tools' image list; a null pixmap for an
// index out of range or bytes that are no picture.
QPixmap pltToolImage(int index);

// The picture at an index of the main window's image list, which the tool
// option buttons name: the snap and pick modes and the construction buttons
// are drawn here, the images the core added follow the window's own. A null
// pixmap for an index without a picture.
QPixmap pltMainImage(int index);

// Start and end code: the core's strip source.
void RegisterImageStrips();
void UnregisterImageStrips();

} // namespace sy
