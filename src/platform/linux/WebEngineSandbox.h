#pragma once

namespace sorvel {

// The web engine refuses to start in a root process with its sandbox on, and the process is killed. Run as
// root (containers, test machines), this turns the sandbox off; for every other user it stays on. It sets an
// environment variable, so call it before the application object is built, while the process has no other
// threads; true when it turned the sandbox off (logWebEngineSandboxTurnedOff then says why, once the run's
// log is open).
bool turnOffWebEngineSandboxForRoot();
void logWebEngineSandboxTurnedOff();

}  // namespace sorvel
