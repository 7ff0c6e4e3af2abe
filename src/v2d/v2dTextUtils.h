#pragma once
// The service that turns text lines into vector-font text display objects
// for report tables. The annotation layer implements it and the program
// sets it at start; without it, report cells draw no text.

#include <memory>
#include <string>
#include <vector>

namespace sy
{

class Tv2dList;
class TgeoTransform2D;

class Iv2dTextLayout
{
public:
    virtual ~Iv2dTextLayout() = default;
    // Stores the settings the next calls use.
    virtual void SetFormat(int horizontal, int vertical, const std::string& textCrayon, double lineDistance,
                           double textHeight) = 0;
    // The text broken into lines that fit the width.
    virtual std::vector<std::string> WrapText(const std::string& text, double width) = 0;
    // One text per line, stacked against the sign of yDirection and moved
    // by the transformation; the caller owns the list and its texts.
    virtual std::unique_ptr<Tv2dList> BuildTexts(const std::vector<std::string>& lines,
                                                 const TgeoTransform2D& transformation, double yDirection) = 0;
};

// The program's instance (not owned); nullptr until the program sets one.
Iv2dTextLayout* v2dGetTextLayout() noexcept;
void v2dSetTextLayout(Iv2dTextLayout* service) noexcept;

} // namespace sy
