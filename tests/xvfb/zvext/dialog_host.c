/* A host that loads the library by the name it is given, then moves to
   another folder, as a host may, and asks for FILEOPENBOX twice:
     dialog_host LIBRARY FOLDER [--unload]
   prints each answer ("str PATH" or "int N"). With --unload it then unloads
   the library, says "unloaded", and lives on until a line arrives on its
   input and a second after it, so that anything the library left running
   has its chance to fail. */
#include <dlfcn.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include <zvext.h>

enum { FILEOPENBOX = 17 };

static intptr_t CALLBACK Service(uint16_t op, void *target, const char *name, uint16_t type, uint16_t aux,
                                 intptr_t value) {
    (void)target, (void)name, (void)aux;
    if (op == HSVC_GET_VERSION) return ZV_MIN_HOST_VERSION;
    if (op != HSVC_SET_RESULT) return 0;
    if (type == TYPE_STRING)
        printf("str %s\n", (const char *)value);
    else
        printf("int %d\n", (int)(int32_t)value);
    fflush(stdout);
    return 0;
}

int main(int argc, char **argv) {
    int unload = argc == 4 && strcmp(argv[3], "--unload") == 0;
    if (argc != 3 && !unload) {
        fprintf(stderr, "usage: dialog_host LIBRARY FOLDER [--unload]\n");
        return 2;
    }
    void *library = dlopen(argv[1], RTLD_NOW);
    if (!library) {
        fprintf(stderr, "dialog_host: %s\n", dlerror());
        return 1;
    }
    ZvLibFuncProc call = (ZvLibFuncProc)dlsym(library, "ZVLIBFUNC");
    if (!call || chdir(argv[2]) != 0) return 1;
    char stack[64];
    memset(stack, 0, sizeof stack);
    CallBlock block;
    memset(&block, 0, sizeof block);
    block.itemCount = 1;
    block.argTop = stack + sizeof stack;
    for (int i = 0; i < 2; ++i) call(0, &block, FILEOPENBOX, Service, 0);
    if (unload) {
        dlclose(library);
        printf("unloaded\n");
        fflush(stdout);
        char line[16];
        if (!fgets(line, sizeof line, stdin)) return 1;
        sleep(1);
    }
    return 0;
}
