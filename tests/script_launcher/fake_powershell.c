/* Stand-in for powershell.exe, also planted under other names: records its command line and current
   folder in "<own name>.record" next to itself (powershell.record, cmd.record), then exits. The record
   appears whole (written aside, then renamed). */
#include <windows.h>
#include <string.h>

int main(void) {
  char record[MAX_PATH + 32] = {0};
  char temp[MAX_PATH + 32];
  char cwd[MAX_PATH] = {0};
  char* slash;
  char* dot;
  const char* line = GetCommandLineA();
  DWORD written = 0;
  HANDLE f;
  GetModuleFileNameA(NULL, record, MAX_PATH);
  slash = strrchr(record, '\\');
  dot = strrchr(record, '.');
  if (dot != NULL && (slash == NULL || dot > slash)) *dot = '\0';
  lstrcatA(record, ".record");
  lstrcpyA(temp, record);
  lstrcatA(temp, ".tmp");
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
