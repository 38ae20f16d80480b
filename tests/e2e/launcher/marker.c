/* Leaves a trace of having run: appends "start" to marker.log in its working
 * folder, sleeps for the milliseconds given as its argument (none: no
 * sleep), then appends "end". Lets the end-to-end tests see that a program
 * or script was started, where, and whether anybody waited for it. */
#include <stdio.h>
#include <stdlib.h>
#include <windows.h>

static void append(const char* text) {
  FILE* log = fopen("marker.log", "a");
  if (log) {
    fputs(text, log);
    fclose(log);
  }
}

int main(int argc, char** argv) {
  append("start\n");
  if (argc > 1) Sleep((DWORD)atoi(argv[1]));
  append("end\n");
  return 0;
}
