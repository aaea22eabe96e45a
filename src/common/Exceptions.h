#pragma once

#include <QByteArray>
#include <QString>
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

// A file that is there but cannot be used for a reason outside its bytes: no
// right to read it, a folder in its place, a failing disk, a size no database
// can have. Its message names the file and the reason. It is no sign of damage:
// the user is told what is wrong, not to restore a backup.
class EFileUnusable : public EInOutError {
public:
    using EInOutError::EInOutError;
};

// Reading ran past the end of the bytes at hand.
class EReadPastEnd : public EInOutError {
public:
    EReadPastEnd();
};
