#pragma once
// The error of a network request: the program's one error type with the kind
// of failure, so a window can tell a refused login from a lost connection.
// Messages never hold a password.
#include "platform/core/Error.h"

namespace qx::net {

class NetError : public qx::Error {
public:
    enum class Kind {
        Connect,     // the server could not be reached
        Login,       // the server refused the user name or password
        Certificate, // the server's certificate is not trusted or names another host
        Protocol,    // the server answered with an error or broke off the exchange
        TooLarge,    // the data exceeded a limit of ours
        Cancelled,   // the user (or closing the window) cancelled the request
        Local,       // a local file or a setting failed us
        Refused,     // the request was refused before anything was sent
    };

    NetError(Kind AKind, const QString &AMessage) : qx::Error(AMessage), FKind(AKind) {}

    Kind kind() const { return FKind; }

private:
    Kind FKind;
};

} // namespace qx::net
