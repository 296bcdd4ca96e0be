/* Stand-in for powershell.exe: records its command line and current folder in "powershell.record"
   next to itself, then exits. The record appears whole (written aside, then renamed). */
#include <windows.h>
#include <string.h>

int main(void) {
  char dir[MAX_PATH + 32] = {0};
  char temp[MAX_PATH + 64];
  char record[MAX_PATH + 64];
  char cwd[MAX_PATH] = {0};
  char* slash;
  const char* line = GetCommandLineA();
  DWORD written = 0;
  HANDLE f;
  GetModuleFileNameA(NULL, dir, MAX_PATH);
  slash = strrchr(dir, '\\');
  if (slash != NULL) slash[1] = '\0';
  lstrcpyA(temp, dir);
  lstrcatA(temp, "powershell.record.tmp");
  lstrcpyA(record, dir);
  lstrcatA(record, "powershell.record");
  GetCurrentDirectoryA(MAX_PATH, cwd);
  f = CreateFileA(temp, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
  if (f == INVALID_HANDLE_VALUE) return 1;
  WriteFile(f, line, (DWORD)strlen(line), &written, NULL);
  WriteFile(f, "\n", 1, &written, NULL);
  WriteFile(f, cwd, (DWORD)strlen(cwd), &written, NULL);
  CloseHandle(f);
  MoveFileExA(temp, record, MOVEFILE_REPLACE_EXISTING);
  return 0;
}
