#pragma once
// The program's entry: gathers the launch configuration (launch_configuration.h) and hands it to the
// framework's desktop launcher, which returns when the program ends. Its result is the exit code.
// The process's main thread, before any other thread of the program exists.

namespace tolvex::root {

[[nodiscard]] int run(int argc, char** argv);

}  // namespace tolvex::root
