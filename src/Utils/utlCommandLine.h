#pragma once
// The program's command line as a list of parameters: switches ("-name",
// "/name"), switches with a value ("-name:value", "/name=value") and plain
// values. The option root asks it for "optload" and "optsave".

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace sy
{

enum TCommandLineParamKind
{
    cpkSwitch = 0,          // switch without value
    cpkSwitchWithValue = 1, // switch with value
    cpkValue = 2            // plain value
};

// A set of parameter kinds.
class TCommandLineParamKinds
{
public:
    TCommandLineParamKinds(std::initializer_list<TCommandLineParamKind> kinds)
    {
        for (auto k : kinds)
            fBits |= 1u << k;
    }
    bool Contains(TCommandLineParamKind kind) const noexcept { return (fBits & (1u << kind)) != 0; }

private:
    unsigned fBits = 0;
};

class TCommandLineParam
{
public:
    explicit TCommandLineParam(const std::string& text);

    const std::string& Text() const noexcept { return fText; }
    const std::string& Name() const noexcept { return fName; }
    const std::string& Value() const noexcept { return fValue; }
    TCommandLineParamKind Kind() const noexcept { return fKind; }

private:
    std::string fText;
    std::string fName;
    std::string fValue;
    TCommandLineParamKind fKind = cpkValue;
};

class TCommandLineParams
{
public:
    // The parameters of the running program, read once on first use.
    static TCommandLineParams& Instance();
    static void ReleaseInstance();

    // A parameter list over the given arguments (argument 0, the program,
    // is not among them). The singleton uses the process's own arguments.
    explicit TCommandLineParams(std::vector<std::string> arguments);
    ~TCommandLineParams();
    TCommandLineParams(const TCommandLineParams&) = delete;
    TCommandLineParams& operator=(const TCommandLineParams&) = delete;

    void Parse();
    const TCommandLineParam* Find(const std::string& name, TCommandLineParamKinds kinds) const;
    bool HasParam(const std::string& name, TCommandLineParamKinds kinds) const
    {
        return Find(name, kinds) != nullptr;
    }
    std::string GetValue(const std::string& name) const;

    int Count() const noexcept { return static_cast<int>(fParameters.size()); }
    const TCommandLineParam& Items(int index) const;

    bool CaseInsensitive = true;

private:
    bool SameName(const std::string& a, const std::string& b) const;

    std::vector<std::string> fArguments;
    std::vector<std::unique_ptr<TCommandLineParam>> fParameters;
};

// The arguments of the running process after the program name (read from
// /proc/self/cmdline; empty when that cannot be read).
std::vector<std::string> ProcessArguments();

} // namespace sy
