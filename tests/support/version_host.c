/* A host of one's own: built against the installed header and library, it
   prints the library's version and name. */
#include <stdio.h>
#include <zvext.h>
int main(void) {
    char name[64];
    uint16_t version = 0;
    ZVGETVERSION(&version, name, sizeof name);
    printf("%u %s\n", version, name);
    return 0;
}
