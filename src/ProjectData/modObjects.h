#pragma once
// Project data objects are plain persistent objects, not managed ones: each
// enters the object registry when it is made and leaves it when it dies, so
// that records can refer to it. A part taken over from a file is plain
// memory of its owner once the read is over (it left the registry then), so
// writers register a part again before they name or write it.

#include "Utils/utlRtti.h"

#include <cstdint>

namespace sy
{

class TspBlockWriter;
class TspWriter;

void RegisterProjectObject(TObject* object);
// Safe in destructors: a deletion observer's failure does not escape.
void UnregisterProjectObject(TObject* object) noexcept;

// The part's id (registered anew when needed) under tag and kind.
void WritePartReference(TspBlockWriter& writer, uint32_t tag, uint32_t kind, TObject* part);
// The part with its preferred writer (registered anew when needed).
void WritePart(TspWriter& writer, TObject* part);

} // namespace sy
