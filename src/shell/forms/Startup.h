#pragma once

// The start-up sequence of the program, from the single-copy lock to the main
// window; returns the program's exit code.
int RunProgram(int argc, char **argv);

class QApplication;
// The program's own look, whatever the system's language: the Chinese locale
// (dates, month and day names) and Qt's Chinese texts, the program's icon on
// every window, and "*" for every password typed.
void ApplyProgramLook(QApplication &app);
