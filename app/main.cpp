// The program's entry: hands the command line to the application's registration and returns its
// exit code. Everything else lives in src/.

#include "root/entry.h"

int main(int argc, char** argv) {
    return tolvex::root::run(argc, argv);
}
