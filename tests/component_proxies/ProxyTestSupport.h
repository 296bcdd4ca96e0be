// Helpers for the component proxy tests: stand-in registration and configuration, the call record's
// quoting, job log lines without their time stamps, and the password scrambler.
#pragma once

#include <windows.h>

#include <string>
#include <utility>
#include <vector>

namespace proxytest {

// Registers dllPath as the in-process server of clsid (HKCR\CLSID in this process's registry view).
bool RegisterServer(const CLSID& clsid, const std::string& dllPath);
void UnregisterServer(const CLSID& clsid);

// The stand-in's config.txt for these settings (values are raw ANSI bytes).
std::string ConfigText(const std::vector<std::pair<std::string, std::string>>& settings);

// ANSI text as the stand-in records a BSTR made from it with the ANSI code page.
std::string Quoted(const std::string& ansi);
// Wide text as the stand-in records it.
std::string QuotedWide(const std::wstring& wide);

// Fields joined with "||".
std::string Join(const std::vector<std::string>& fields);

// The messages of a job log: each line must be "[HH:MM:SS] message" and end in CR LF; on a line that
// does not, the whole line is returned with "BAD: " in front.
std::vector<std::string> LogMessages(const std::string& bytes);

// A scrambled password for plain with the key bytes k0, k1, k2 (uppercase hexadecimal).
std::string Scramble(const std::string& plain, unsigned char k0, unsigned char k1, unsigned char k2);

// Line i of a log or call record (0: the first), or a text that fails a comparison readably when the
// record is shorter.
std::string LineAt(const std::vector<std::string>& lines, size_t i);
// Line n counted from the end (1: the last), the same way.
std::string LineFromEnd(const std::vector<std::string>& lines, size_t n);

// "  %-20.20s: [%s]" as the SFTP proxy logs its fields.
std::string FieldLine(const char* label, const std::string& value);

}  // namespace proxytest
