#pragma once

#include <stdexcept>
#include <string>

// What can stop a render, and the exit status a script sees for it. Usage errors are mistakes on
// the command line (nothing was read or written yet, or the request would destroy something);
// I/O errors are files that cannot be read, used or written.
class RenderError : public std::runtime_error
{
public:
    enum class Kind
    {
        usage,
        io
    };

    RenderError (Kind errorKind, const std::string& message)
        : std::runtime_error (message), kind (errorKind)
    {
    }

    static RenderError usage (const std::string& message)   { return { Kind::usage, message }; }
    static RenderError io (const std::string& message)      { return { Kind::io, message }; }

    Kind getKind() const noexcept { return kind; }

    int exitStatus() const noexcept
    {
        return kind == Kind::usage ? 2 : 1;
    }

private:
    Kind kind;
};
