// ovxmenu: the menu program of the tape-archive suite, started by the suite's
// shell as "ovxmenu //".
#include <new>

#include "program/program.h"
#include "shell/far_heap.h"
#include "shell/program_end.h"

int main(int argc, char** argv)
{
    try {
        if (const int code = program_start(argc, argv)) return code;
        main_loop();
    } catch (const std::bad_alloc&) {
        call_shut_down(far_heap_exhausted);
    }
}
