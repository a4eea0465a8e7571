#pragma once
// The signal: one BEL character written to standard output, for the terminal the program was
// started from to sound. A standard output that is gone or fails the write gives no signal and
// never ends the program; on Windows, a program without standard output beeps the system's way.
void RingBell();
