#pragma once

#include <QString>
#include <QByteArray>
#include <exception>

// The program's exception: carries one of its fixed English messages. Event
// handlers let it through to the application, which shows the message and goes on.
class Exception : public std::exception {
public:
    explicit Exception(QString message);
    const QString& message() const noexcept { return message_; }
    const char* what() const noexcept override { return utf8_.constData(); }

private:
    QString message_;
    QByteArray utf8_;
};

// A failed read or write of a file or device. The message names what failed.
class EInOutError : public Exception {
public:
    using Exception::Exception;
};

// Reading ran past the end of the bytes at hand.
class EReadPastEnd : public EInOutError {
public:
    EReadPastEnd();
};
