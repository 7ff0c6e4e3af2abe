#pragma once
// Reads a whole SAT text: a header of three lines (the first begins with the
// format version), then records, each a type word, its data and "#", up to
// the end of the text or the word "End-of-ACIS-data". A record may be
// preceded by its sequence number ("-5 face ..."). Each record of a
// registered kind becomes an entity whose index is the record's position;
// records of other kinds keep their position with no entity.

#include "Geometry3D/ACIS/satEntities.h"

#include <string>
#include <vector>

namespace sy
{

class TsatFile
{
public:
    TsatEntityTable Entities;
    int Version = 0;

    // False when the text is damaged: no header, a record that is cut off or
    // does not begin with a word, an entity whose data do not read, or one
    // that is incomplete after its references are resolved. Never throws on
    // bad text.
    bool ReadFromText(const std::string& text);
    // Every entity's dump, in index order.
    void Dump(std::vector<std::string>& lines) const;
};

} // namespace sy
