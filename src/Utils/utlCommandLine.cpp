/*
 * Splits program arguments into classified parameters and looks them up by name and kind. The
 * shared instance is built on first use from the process's own arguments, while other lists can be
 * made from any vector. Each argument is parsed once into an object the list owns, and lookups
 * scan these in command-line order.
 */
#include "Utils/utlCommandLine.h"

#include "Utils/utlAssert.h"

#include <fstream>
#include <iterator>

namespace sy
{

namespace
{

std::unique_ptr<TCommandLineParams>& CommandLineInstanceSlot()
{
    static std::unique_ptr<TCommandLineParams> instance;
    return instance;
}

// Set only while ReleaseInstance runs, for the check in the destructor.
bool gCommandLineReleasing = false;

std::string CommandLineUpper(std::string s)
{
    for (char& c : s)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return s;
}

} // namespace

// Only the first separator splits, so "/opt:a=b" has the name "opt" and the value "a=b". A lone
// "-" is a switch with an empty name, and an empty argument is a plain value.
TCommandLineParam::TCommandLineParam(const std::string& text) : fText(text)
{
    if (text.empty() || (text[0] != '-' && text[0] != '/'))
    {
        fKind = cpkValue;
        fValue = text;
        return;
    }
    const std::string rest = text.substr(1);
    // A separator in the last position has nothing after it and stays part
    // of the name ("/optsave=").
    size_t sep = std::string::npos;
    // Written as i + 1 < size() because size() - 1 would wrap around for an empty rest.
    for (size_t i = 0; i + 1 < rest.size(); ++i)
        if (rest[i] == ':' || rest[i] == '=')
        {
            sep = i;
            break;
        }
    if (sep == std::string::npos)
    {
        fKind = cpkSwitch;
        fName = rest;
    }
    else
    {
        fKind = cpkSwitchWithValue;
        fName = rest.substr(0, sep);
        fValue = rest.substr(sep + 1);
    }
}

TCommandLineParams& TCommandLineParams::Instance()
{
    auto& slot = CommandLineInstanceSlot();
    if (!slot)
        slot = std::make_unique<TCommandLineParams>(ProcessArguments());
    return *slot;
}

// References obtained from Instance are invalid afterwards; the next Instance call reads the
// arguments again.
void TCommandLineParams::ReleaseInstance()
{
    gCommandLineReleasing = true;
    CommandLineInstanceSlot().reset();
    gCommandLineReleasing = false;
}

TCommandLineParams::TCommandLineParams(std::vector<std::string> arguments) : fArguments(std::move(arguments))
{
    Parse();
}

TCommandLineParams::~TCommandLineParams()
{
    // The singleton is destroyed only by ReleaseInstance.
    SY_ASSERT_NOTHROW(this != CommandLineInstanceSlot().get() || gCommandLineReleasing, "");
}

// Rebuilds every parameter, so pointers and references from Find and Items do not survive a call.
void TCommandLineParams::Parse()
{
    fParameters.clear();
    for (const auto& a : fArguments)
        fParameters.push_back(std::make_unique<TCommandLineParam>(a));
}

// Folds ASCII letters only. CaseInsensitive is read at each comparison, so changing it needs no
// new Parse.
bool TCommandLineParams::SameName(const std::string& a, const std::string& b) const
{
    if (CaseInsensitive)
        return CommandLineUpper(a) == CommandLineUpper(b);
    return a == b;
}

// The first match wins when a name is repeated.
const TCommandLineParam* TCommandLineParams::Find(const std::string& name, TCommandLineParamKinds kinds) const
{
    for (const auto& p : fParameters)
        if (kinds.Contains(p->Kind()) && SameName(p->Name(), name))
            return p.get();
    return nullptr;
}

// An empty result means no such parameter, since a switch only counts as having a value when
// something follows the separator.
std::string TCommandLineParams::GetValue(const std::string& name) const
{
    const TCommandLineParam* p = Find(name, {cpkSwitchWithValue});
    return p ? p->Value() : std::string();
}

const TCommandLineParam& TCommandLineParams::Items(int index) const
{
    if (index < 0 || index >= Count())
        throw EListError("List index out of bounds (" + std::to_string(index) + ")");
    return *fParameters[static_cast<size_t>(index)];
}

std::vector<std::string> ProcessArguments()
{
    std::vector<std::string> args;
    std::ifstream in("/proc/self/cmdline", std::ios::binary);
    if (!in)
        return args;
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    size_t start = 0;
    while (start < all.size())
    {
        size_t end = all.find('\0', start);
        // The kernel ends each argument with a NUL; this covers a last one without it. Two NULs in
        // a row yield an empty argument, which is kept.
        if (end == std::string::npos)
            end = all.size();
        args.push_back(all.substr(start, end - start));
        start = end + 1;
    }
    if (!args.empty())
        args.erase(args.begin()); // the program itself
    return args;
}

} // namespace sy
