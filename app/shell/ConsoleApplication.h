#pragma once
// The console program: starts the render core without a window, runs one
// script file against it and writes the log to standard output.
//
//   mireostudio --script FILE    runs FILE; exit code 0 when every line
//                                succeeded, 1 when a line failed, 2 when the
//                                command line is wrong or FILE cannot be read,
//                                3 when the log could not be written
//   mireostudio --help           prints the usage

#include <cstdio>

namespace mireo {

class ConsoleApplication {
public:
    static constexpr int kSuccess = 0;
    static constexpr int kScriptFailed = 1;
    static constexpr int kUsageError = 2;
    static constexpr int kOutputFailed = 3;

    // The program's entry.
    static int Run(int argc, char** argv);
    // Writes the usage text.
    static void PrintUsage(FILE* out);
};

}  // namespace mireo
