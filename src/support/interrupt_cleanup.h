#pragma once

namespace brickweave {

// On SIGINT, SIGTERM and SIGHUP, and on SIGPIPE and SIGXFSZ (a closed pipe or
// the file size limit met while writing), removes every temporary file that
// an OutputFile has open and then ends the process with the signal's usual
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

// While one exists, the signals above are held: the handler notes one that
// arrives, on any thread, and the process ends of it (as above) when the
// last holder is destroyed. For the copy of a complete output over its
// target in place, which once begun must end, or the target would be left
// half old, half new. Holding() is false when a signal came first and the
// process is already ending: the caller must then leave its target alone.
// Holders may overlap (on several threads); the signal waits for the last.
class HeldSignals {
 public:
  HeldSignals();
  HeldSignals(const HeldSignals&) = delete;
  HeldSignals& operator=(const HeldSignals&) = delete;
  ~HeldSignals();
  bool Holding() const { return holding_; }

 private:
  bool holding_ = false;
};

}  // namespace brickweave
