#pragma once
// Exceptions and the assertion macro. Assertions are never compiled out: a
// failed contract check raises EAssertionFailed carrying the text and the
// place, so that a damaged file or a broken caller shows an error instead of
// corrupting the model.

#include <exception>
#include <functional>
#include <string>

namespace sy
{

class Exception : public std::exception
{
public:
    explicit Exception(std::string message) : fMessage(std::move(message)) {}
    const char* what() const noexcept override { return fMessage.c_str(); }
    const std::string& Message() const noexcept { return fMessage; }

protected:
    std::string fMessage;
};

// A conversion of text to a value, or a format string, failed.
class EConvertError : public Exception
{
public:
    using Exception::Exception;
};

// An index outside a list's bounds.
class EListError : public Exception
{
public:
    using Exception::Exception;
};

// A value read through a kind it does not have.
class EInvalidCast : public Exception
{
public:
    using Exception::Exception;
};

class EAssertionFailed : public Exception
{
public:
    EAssertionFailed(std::string text, std::string file, int line);
    // The text the check was given ("Assertion failed" when it had none).
    const std::string& Text() const noexcept { return fText; }
    const std::string& File() const noexcept { return fFile; }
    int Line() const noexcept { return fLine; }

private:
    std::string fText;
    std::string fFile;
    int fLine;
};

[[noreturn]] void AssertionFailed(const std::string& text, const char* file, int line);

// Where a check cannot throw (destructors, noexcept paths) the failure is
// reported here instead. The default handler writes to stderr; tests install
// their own to see the report.
using TAssertionReportHandler = std::function<void(const EAssertionFailed&)>;
TAssertionReportHandler SetAssertionReportHandler(TAssertionReportHandler handler);
void ReportAssertion(const std::string& text, const char* file, int line) noexcept;

} // namespace sy

#define SY_ASSERT(cond, text)                                                                      \
    do                                                                                             \
    {                                                                                              \
        if (!(cond))                                                                               \
            ::sy::AssertionFailed((text), __FILE__, __LINE__);                                     \
    } while (0)

// For contexts that must not throw: reports the failure and carries on.
#define SY_ASSERT_NOTHROW(cond, text)                                                              \
    do                                                                                             \
    {                                                                                              \
        if (!(cond))                                                                               \
            ::sy::ReportAssertion((text), __FILE__, __LINE__);                                     \
    } while (0)
