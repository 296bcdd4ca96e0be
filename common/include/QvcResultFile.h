// Result file of the FTPS and SFTP proxies: "%ld", then "||%s" for a non-empty text, then a new line.
#pragma once

void WriteResultFile(const char* path, long code, const char* text);
