#pragma once

#include "common/Exceptions.h"

// Raised only when a caller misuses the library; stack failures are result codes.
class wlsException : public Exception {
public:
    using Exception::Exception;
};

class wlsEIndexOutOfBounds : public wlsException {
public:
    explicit wlsEIndexOutOfBounds(int index);
};

class wlsEInvalidArgument : public wlsException {
public:
    using wlsException::wlsException;
};

class wlsEInvalidAddress : public wlsException {
public:
    explicit wlsEInvalidAddress(const QString& address);
};

class wlsEConnectionActive : public wlsException {
public:
    wlsEConnectionActive();
};
