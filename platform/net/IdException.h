#pragma once
// The error the network clients raise. Its message is the server's reply line
// when the server refused a command ("530 Authentication failed."), otherwise
// the transfer library's own description of what went wrong.

#include "platform/rtl/SysUtils.h"

class EIdException : public Exception {
    HLV_CLASS(EIdException, Exception)
public:
    explicit EIdException(const std::string& message) : Exception(message) {}
};

// The server answered with an error reply; ReplyCode is its three-digit code.
class EIdReplyError : public EIdException {
    HLV_CLASS(EIdReplyError, EIdException)
public:
    EIdReplyError(int replyCode, const std::string& message)
        : EIdException(message), ReplyCode(replyCode) {}
    int ReplyCode;
};

// The request ended because the program was asked to stop (a stop signal
// noted): the line is closed and what the request was doing is undone or
// unknown, but neither the server nor the file is at fault.
class EIdStopped : public EIdException {
    HLV_CLASS(EIdStopped, EIdException)
public:
    using EIdException::EIdException;
};

// libcurl needs one process-wide initialisation before the first handle.
void IdInitTransferLibrary();
