#pragma once

namespace sorvel {

// The web engine refuses to start in a root process with its sandbox on, and the process is killed. Run as
// root (containers, test machines), this turns the sandbox off and logs why; for every other user it stays
// on. Call before the first web view exists.
void turnOffWebEngineSandboxForRoot();

}  // namespace sorvel
