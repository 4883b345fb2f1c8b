#pragma once

#include <QString>

namespace sorvel {

// localhost, ::1 and 127.0.0.0/8: host names and addresses that never leave the machine (the only hosts
// for which plain http or ws is accepted where the program otherwise asks for encryption).
bool isLoopbackHost(const QString& host);

}  // namespace sorvel
