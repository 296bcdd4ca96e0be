// The init string that a job gets: the process command line without the program's own name.
#pragma once

// What follows the program's name (quoted or not) and the spaces and tabs after it; every other byte
// stays as given. Never null.
const char* SkipProgramName(const char* commandLine);

// SkipProgramName of GetCommandLineA. The run time's own WinMain argument is not used: its start-up
// code reads bytes as signed and drops a first byte above 0x7F as if it were a blank.
const char* GetJobCommandLine();
