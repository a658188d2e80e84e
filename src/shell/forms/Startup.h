#pragma once

// The start-up sequence of the program, from the single-copy lock to the main
// window; returns the program's exit code.
int RunProgram(int argc, char **argv);
