#pragma once

#include <QString>

#include <exception>
#include <string>

namespace zet {

// Base of every error the project's layers throw. The message is the text a
// user sees in the error box, so it is written as a complete sentence (or as
// the fixed text the program must show).
class Error : public std::exception {
public:
    explicit Error(QString message);
    const QString& message() const noexcept { return message_; }
    const char* what() const noexcept override { return utf8_.c_str(); }

private:
    QString message_;
    std::string utf8_;
};

// A text that does not hold a number (the class library's EConvertError).
class ConvertError : public Error {
public:
    using Error::Error;
};

} // namespace zet
