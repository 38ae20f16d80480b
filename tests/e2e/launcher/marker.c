/* Leaves a trace of having run: appends "start" to marker.log in its working
 * folder, waits, then appends "end". Its argument says how long it waits:
 * a number of milliseconds, or the name of a file that the test creates
 * when the marker may end (given up after two minutes); none: no wait. Lets
 * the end-to-end tests see that a program or script was started, where, and
 * whether anybody waited for it. */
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

static int is_number(const char* text) {
  if (*text == '\0') return 0;
  for (; *text != '\0'; ++text) {
    if (*text < '0' || *text > '9') return 0;
  }
  return 1;
}

int main(int argc, char** argv) {
  append("start\n");
  if (argc > 1 && is_number(argv[1])) {
    Sleep((DWORD)atoi(argv[1]));
  } else if (argc > 1) {
    for (int waited = 0; waited < 120000 && GetFileAttributesA(argv[1]) == INVALID_FILE_ATTRIBUTES; waited += 50) {
      Sleep(50);
    }
  }
  append("end\n");
  return 0;
}
