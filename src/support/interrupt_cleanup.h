#pragma once

namespace brickweave {

// On SIGINT, SIGTERM and SIGHUP, removes every temporary file that an
// OutputFile has open and then ends the process with the signal's usual
// status (the default action, re-raised), so that an interrupted run leaves
// no hidden partial file beside its target and every earlier file whole. A
// signal that was ignored when the process started (nohup, a background job)
// stays ignored. Called once, by a program's main.
void RemoveTemporariesOnSignals();

// The names the signal handler removes. A name is registered before the file
// is created and forgotten after it is renamed or removed, so that the handler
// never misses a file that exists; it only reads names prepared beforehand.
// Register returns a slot for Forget, or -1 when every slot is taken (the file
// is then left to the destructor alone). Safe from any thread.
int RegisterTemporary(const char* path);
void ForgetTemporary(int slot);

}  // namespace brickweave
