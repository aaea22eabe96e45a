/*
 * Builds the exceptions' messages, keeping a UTF-8 copy that what() returns.
 */
#include "common/Exceptions.h"

#include <utility>

Exception::Exception(QString message) : message_(std::move(message)), utf8_(message_.toUtf8()) {}

EReadPastEnd::EReadPastEnd() : EInOutError(QStringLiteral("Read beyond end of file")) {}
