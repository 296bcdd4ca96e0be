// Entry points of the IIS configuration library qvvtiis32.dll, as this tool calls them. The library
// exports them undecorated with the C calling convention. Every one returns 0 for success.
#pragma once

// reserved: always ""; caller: the caller's name; *context receives the library's context.
typedef int(__cdecl* PFN_IisCfgInitialize)(const char* reserved, const char* caller, void** context);
typedef int(__cdecl* PFN_IisCfgShutdown)(void* context);
// host, then two texts that are always ""; error receives a text of at most errorSize characters.
typedef int(__cdecl* PFN_IisCfgConnect)(void* context, const char* host, const char* text2,
                                        const char* text3, char* error, int errorSize);
// Never called; bound only because a library without them is refused.
typedef int(__cdecl* PFN_IisCfgDisconnect)(void* context);
typedef int(__cdecl* PFN_IisCfgIsConnected)(void* context);
// One site per call: two texts and two numbers. Non-zero: no (more) sites.
typedef int(__cdecl* PFN_IisCfgGetFirstSite)(void* context, char* text1, int size1, char* text2,
                                             int size2, int* number1, int* number2);
typedef int(__cdecl* PFN_IisCfgGetNextSite)(void* context, char* text1, int size1, char* text2,
                                            int size2, int* number1, int* number2);
typedef int(__cdecl* PFN_IisCfgAddSite)(void* context, const char* text1, const char* text2, int flag,
                                        int number, char* error, int errorSize);
